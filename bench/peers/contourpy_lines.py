#!/usr/bin/env python3
"""contourpy's serial line generation for the levels LOW, LOW + 2, ... HIGH of a grid, warm:
the generator is made and every level's lines worked out once, then timed RUNS times; prints
the median in milliseconds.

Usage: contourpy_lines.py G.txt LOW HIGH [RUNS] (G.txt holds the grid's rows, blank-separated).
"""
import statistics
import sys
import time

import contourpy
import numpy as np


def main():
    grid, low, high = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    z = np.loadtxt(grid)
    levels = np.arange(low, high + 1, 2)
    generator = contourpy.contour_generator(z=z, name="serial")
    for level in levels:
        generator.lines(level)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        for level in levels:
            generator.lines(level)
        times.append(time.perf_counter() - start)
    print(f"{statistics.median(times) * 1000:.1f}")


if __name__ == "__main__":
    main()
