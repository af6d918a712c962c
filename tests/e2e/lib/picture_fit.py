#!/usr/bin/env python3
"""The size a pixel-capable terminal shows the picture at, measured inside that terminal.

picture_fit.py OUT [--ask]
picture_fit.py --pixels COLUMNS ROWS WIDTH HEIGHT

Run on the terminal (standard input) before the program: its size in cells and pixels
(TIOCGWINSZ) and, with --ask, its cell size as it answers CSI 16 t, give the picture's size by
the program's rule: the cell is the answer's, else the pixels over the cells; the area is that
cell times the columns and the rows less the last; 1280 x 960 where the area holds it, 640 x 480
where it holds that, else the largest 4 : 3 size that fits (the limiting side sets the other,
rounded down). --pixels: the same for a terminal of that size that answers no CSI 16 t, on
standard output. OUT gets one line: "WIDTHxHEIGHT FACTOR COLUMNS ROWS CELL_W CELL_H" (FACTOR 2 or 1
at whole sizes, 0 scaled down). The measurement is the test's own, so that any font holds.
"""
import fcntl
import os
import re
import select
import struct
import sys
import termios
import time


def window_size(fd):
    rows, columns, xpixels, ypixels = struct.unpack(
        "HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))
    return columns, rows, xpixels, ypixels


def asked_cell(fd):
    """The cell's (width, height) as the terminal answers CSI 16 t; None without an answer.
    A device attributes query follows as the sentinel, as the program's probe has it."""
    saved = termios.tcgetattr(fd)
    raw = termios.tcgetattr(fd)
    raw[3] &= ~(termios.ICANON | termios.ECHO)
    raw[6][termios.VMIN] = 0
    raw[6][termios.VTIME] = 0
    termios.tcsetattr(fd, termios.TCSANOW, raw)
    try:
        os.write(1, b"\x1b[16t\x1b[c")
        answer = b""
        end = time.monotonic() + 5
        while not re.search(rb"\x1b\[\?[0-9;]*c", answer) and time.monotonic() < end:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                answer += os.read(fd, 256)
    finally:
        termios.tcsetattr(fd, termios.TCSANOW, saved)
    found = re.search(rb"\x1b\[6;([0-9]+);([0-9]+)t", answer)
    if not found or int(found.group(1)) <= 0 or int(found.group(2)) <= 0:
        return None
    return int(found.group(2)), int(found.group(1))


def fit(width, height):
    if width >= 1280 and height >= 960:
        return 1280, 960, 2
    if width >= 640 and height >= 480:
        return 640, 480, 1
    if width * 3 <= height * 4:
        return width, max(width * 3 // 4, 1), 0
    return max(height * 4 // 3, 1), height, 0


def describe(columns, rows, xpixels, ypixels, cell=None):
    if cell is None and columns > 0 and rows > 0 and xpixels > 0 and ypixels > 0:
        cell = (xpixels // columns, ypixels // rows)
    if cell is None or rows < 2:
        sys.exit("picture_fit: the terminal tells no pixel size")
    width, height, factor = fit(cell[0] * columns, cell[1] * (rows - 1))
    return f"{width}x{height} {factor} {columns} {rows} {cell[0]} {cell[1]}\n"


def main():
    if sys.argv[1] == "--pixels":
        sys.stdout.write(describe(*(int(v) for v in sys.argv[2:6])))
        return
    columns, rows, xpixels, ypixels = window_size(0)
    cell = asked_cell(0) if "--ask" in sys.argv[2:] else None
    line = describe(columns, rows, xpixels, ypixels, cell)
    with open(sys.argv[1] + ".part", "w") as out:
        out.write(line)
    os.rename(sys.argv[1] + ".part", sys.argv[1])


if __name__ == "__main__":
    main()
