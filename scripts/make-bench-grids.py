#!/usr/bin/env python3
"""Writes the grid files the whole-run benchmark uses into a directory.

FLOOR.CSV      2 x 2, no level crosses it: the run draws a frame only
SMOOTH100.CSV  128 x 128 smooth field, 100 levels, every one crossing it
NOISY2000.CSV  128 x 128 uniform noise, 2000 levels, nearly every one crossing nearly every cell
SAMPLE100.CSV  samples/FIELD128.CSV with 100 levels, SAMPLE2000.CSV with 2000 levels, each series
               centred on the sample's values (the levels outside them cross nothing)
"""
import os
import math
import random
import sys


def write(path, rows, cols, high, low, value):
    with open(path, "w", newline="") as f:
        f.write(f"{rows},{cols},{high},{low},0,0\r\n")
        for r in range(rows - 1, -1, -1):
            f.write(",".join(f"{value(r, c):.3f}" for c in range(cols)) + "\r\n")


def main():
    out = sys.argv[1]
    write(f"{out}/FLOOR.CSV", 2, 2, 100, 50, lambda r, c: 0.0)
    write(f"{out}/SMOOTH100.CSV", 128, 128, 199, 1,
          lambda r, c: 100 + 99 * math.sin(r / 20.0) * math.cos(c / 17.0))
    rng = random.Random(7)
    noise = [[rng.uniform(0, 4000) for _ in range(128)] for _ in range(128)]
    write(f"{out}/NOISY2000.CSV", 128, 128, 3999, 1, lambda r, c: noise[r][c])

    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "FIELD128.CSV")
    with open(sample, newline="") as f:
        header, rest = f.read().split("\r\n", 1)
    rows, cols, high, low = header.split(",")[:4]
    middle = (float(high) + float(low)) / 2
    for levels in (100, 2000):
        first = int(middle) - (levels - 1)
        with open(f"{out}/SAMPLE{levels}.CSV", "w", newline="") as f:
            f.write(f"{rows},{cols},{first + 2 * (levels - 1)},{first},0,0\r\n{rest}")


if __name__ == "__main__":
    main()
