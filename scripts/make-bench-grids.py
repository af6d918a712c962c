#!/usr/bin/env python3
"""Writes the grid files the whole-run benchmark uses into a directory.

FLOOR.CSV      2 x 2, no level crosses it: the run draws a frame only
SMOOTH100.CSV  128 x 128 smooth field, 100 levels, every one crossing it
NOISY2000.CSV  128 x 128 uniform noise, 2000 levels, nearly every one crossing nearly every cell
SAMPLE100.CSV  samples/FIELD128.CSV with 100 levels, SAMPLE2000.CSV with 2000 levels, each series
               centred on the sample's values (the levels outside them cross nothing)
VOLCANO.CSV    R's volcano (87 x 61 heights of Maunga Whau), levels 94 ... 194 (51), when R is there
TOPOBATH.CSV   matplotlib's topobathy sample (91 x 120, heights and depths in metres), levels
               -1437 ... 2203 (1821), when matplotlib's sample data is there

With --peers, each grid also gets NAME.txt (its rows, bottom row first, blank-separated) and a
line "NAME low high" in PEERS, for drawing the same maps with other programs.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile

TOPOBATHY = "/usr/share/matplotlib/mpl-data/sample_data/topobathy.npz"


PEERS = []


def write(path, rows, cols, high, low, value, form="{:.3f}"):
    with open(path, "w", newline="") as f:
        f.write(f"{rows},{cols},{high},{low},0,0\r\n")
        for r in range(rows - 1, -1, -1):
            f.write(",".join(form.format(value(r, c)) for c in range(cols)) + "\r\n")
    if "--peers" in sys.argv:
        with open(path[:-4] + ".txt", "w") as f:
            for r in range(rows):
                f.write(" ".join(form.format(value(r, c)) for c in range(cols)) + "\n")
        PEERS.append(f"{os.path.basename(path)[:-4]} {low} {high}")


def volcano():
    """R's volcano, rows of the map bottom up (R's first row at the bottom), or None."""
    if shutil.which("Rscript") is None:
        return None
    text = subprocess.run(["Rscript", "-e", "write.table(datasets::volcano, sep=',', "
                           "row.names=FALSE, col.names=FALSE)"],
                          capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in line.split(",")] for line in text.split()]


def topobathy():
    """The topo array of matplotlib's sample (float32, row 0 at the south), or None."""
    if not os.path.exists(TOPOBATHY):
        return None
    with zipfile.ZipFile(TOPOBATHY) as archive:
        data = archive.read("topo.npy")
    header_length = struct.unpack("<H", data[8:10])[0]
    header = data[10:10 + header_length].decode("latin1")
    shape = tuple(int(n) for n in header.split("'shape': (")[1].split(")")[0].split(",") if n.strip())
    assert "'<f4'" in header and "'fortran_order': False" in header, header
    values = struct.unpack(f"<{shape[0] * shape[1]}f", data[10 + header_length:])
    return [list(values[r * shape[1]:(r + 1) * shape[1]]) for r in range(shape[0])]


def main():
    out = sys.argv[1]
    write(f"{out}/FLOOR.CSV", 2, 2, 100, 50, lambda r, c: 0.0)
    write(f"{out}/SMOOTH100.CSV", 128, 128, 199, 1,
          lambda r, c: 100 + 99 * math.sin(r / 20.0) * math.cos(c / 17.0))
    rng = random.Random(7)
    noise = [[rng.uniform(0, 4000) for _ in range(128)] for _ in range(128)]
    write(f"{out}/NOISY2000.CSV", 128, 128, 3999, 1, lambda r, c: noise[r][c])

    heights = volcano()
    if heights is not None:
        write(f"{out}/VOLCANO.CSV", len(heights), len(heights[0]), 194, 94,
              lambda r, c: heights[r][c], "{:g}")
    depths = topobathy()
    if depths is not None:
        write(f"{out}/TOPOBATH.CSV", len(depths), len(depths[0]), 2203, -1437,
              lambda r, c: depths[r][c], "{:g}")

    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "FIELD128.CSV")
    with open(sample, newline="") as f:
        header, rest = f.read().split("\r\n", 1)
    rows, cols, high, low = header.split(",")[:4]
    middle = (float(high) + float(low)) / 2
    for levels in (100, 2000):
        first = int(middle) - (levels - 1)
        with open(f"{out}/SAMPLE{levels}.CSV", "w", newline="") as f:
            f.write(f"{rows},{cols},{first + 2 * (levels - 1)},{first},0,0\r\n{rest}")
    if "--peers" in sys.argv:
        with open(f"{out}/PEERS", "w") as f:
            f.write("\n".join(PEERS) + "\n")


if __name__ == "__main__":
    main()
