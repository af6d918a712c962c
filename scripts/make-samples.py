#!/usr/bin/env python3
"""Writes the sample grid files of samples/ (run from anywhere; the output is reproducible).

Each file: the header rows, cols, levelHigh, levelLow, 0, 0 on the first line, then one line per
grid row, the top row of the map first, values separated by commas, CR LF line ends.
"""
import math
import os

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")


def write_grid(name, rows, cols, level_high, level_low, value):
    """value(x, y) with x = column 0 .. cols-1 and y = row 0 (bottom) .. rows-1 (top)."""
    lines = [f"{rows},{cols},{level_high},{level_low},0,0"]
    for y in range(rows - 1, -1, -1):
        lines.append(",".join(format_value(value(x, y)) for x in range(cols)))
    with open(os.path.join(SAMPLES, name), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def format_value(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def bump(x, y, cx, cy, spread):
    return math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * spread * spread))


def hills(x, y):
    # Two hills of different height and a valley between them, on a gently tilted plain.
    v = 20 + 0.15 * x
    v += 72 * bump(x, y, 16, 25, 7.0)
    v += 55 * bump(x, y, 44, 13, 6.0)
    v -= 18 * bump(x, y, 31, 30, 5.0)
    return min(100.0, max(0.0, v))


def saddle(x, y):
    # A horse saddle: up along one diagonal, down along the other.
    u = (x - 15) / 15
    w = (y - 15) / 15
    return 50 + 25 * (u * u - w * w)


def field(x, y):
    # Ripples of two sources interfering, on the largest grid the program takes.
    r1 = math.hypot(x - 40, y - 50)
    r2 = math.hypot(x - 90, y - 80)
    return 50 + 20 * math.cos(r1 / 5) * math.exp(-r1 / 90) + 20 * math.cos(r2 / 6) * math.exp(-r2 / 90)


def main():
    os.makedirs(SAMPLES, exist_ok=True)
    write_grid("TEST.CSV", 40, 60, 94, 12, hills)
    write_grid("SADDLE.CSV", 31, 31, 74, 26, saddle)
    write_grid("FIELD128.CSV", 128, 128, 76, 22, field)


if __name__ == "__main__":
    main()
