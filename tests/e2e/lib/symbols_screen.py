#!/usr/bin/env python3
"""Reads a terminal screen captured with its colours (tmux capture-pane -p -e) from standard input
and checks the symbols view's frame: the green cells (the frame and tick crosses, colour 2) must
form a box whose four corners and four sides are all on the screen.

symbols_screen.py frame    prints "top left bottom right" (0-based cells) of the frame, or fails
"""
import re
import sys

GREEN = {"32", "2"}  # ANSI green; 38;2;0;170;0 in 24-bit colour
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text):
    """Rows of (character, foreground) pairs."""
    rows = []
    foreground = None  # the colours go on from one line to the next
    for line in text.split("\n"):
        row = []
        at = 0
        while at < len(line):
            match = SGR.match(line, at)
            if match:
                params = [p for p in match.group(1).split(";")] or ["0"]
                i = 0
                while i < len(params):
                    p = params[i] or "0"
                    if p == "0" or p == "39":
                        foreground = None
                    elif p in ("38", "48") and i + 1 < len(params):
                        if params[i + 1] == "2" and i + 4 < len(params):
                            if p == "38":
                                rgb = tuple(params[i + 2:i + 5])
                                foreground = "2" if rgb == ("0", "170", "0") else "rgb"
                            i += 4
                        elif params[i + 1] == "5" and i + 2 < len(params):
                            if p == "38":
                                foreground = params[i + 2] if params[i + 2] in ("2",) else "idx"
                            i += 2
                    elif len(p) == 2 and p[0] in "39" and p[1] in "01234567":
                        foreground = p
                    i += 1
                at = match.end()
                continue
            if line[at] == "\x1b":  # another sequence: skip its introducer
                at += 1
                continue
            row.append((line[at], foreground))
            at += 1
        rows.append(row)
    return rows


def frame(rows):
    green = [(r, c) for r, row in enumerate(rows) for c, (ch, fg) in enumerate(row)
             if fg in GREEN and ch != " "]
    if not green:
        sys.exit("no green cells: no frame on the screen")
    top = min(r for r, _ in green)
    bottom = max(r for r, _ in green)
    left = min(c for _, c in green)
    right = max(c for _, c in green)
    found = set(green)
    for corner in ((top, left), (top, right), (bottom, left), (bottom, right)):
        if corner not in found:
            sys.exit(f"frame corner {corner} missing (box {top},{left} to {bottom},{right})")
    sides = {
        "top": [(top, c) for c in range(left, right + 1)],
        "bottom": [(bottom, c) for c in range(left, right + 1)],
        "left": [(r, left) for r in range(top, bottom + 1)],
        "right": [(r, right) for r in range(top, bottom + 1)],
    }
    for name, side in sides.items():
        share = sum(cell in found for cell in side) / len(side)
        if share < 0.9:
            sys.exit(f"the frame's {name} side is not whole ({share:.0%} of its cells green)")
    print(top, left, bottom, right)


if __name__ == "__main__":
    if sys.argv[1:] != ["frame"]:
        sys.exit(__doc__)
    frame(cells(sys.stdin.read()))
