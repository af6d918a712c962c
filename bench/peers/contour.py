#!/usr/bin/env python3
"""The same map drawn by matplotlib: contour lines of a grid at levels LOW, LOW + 2, ... HIGH
into a 640 x 480 PNG.

Usage: contour.py G.txt LOW HIGH G.png (G.txt holds the grid's rows, bottom row first, values
separated by blanks).
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def main():
    grid, low, high, out = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    z = np.loadtxt(grid)
    fig = plt.figure(figsize=(6.4, 4.8), dpi=100)
    ax = fig.add_axes([0.05, 0.05, 0.9, 0.9])
    ax.contour(z, levels=np.arange(low, high + 1, 2), colors="blue", linewidths=0.5)
    fig.savefig(out)


if __name__ == "__main__":
    main()
