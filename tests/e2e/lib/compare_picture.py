#!/usr/bin/env python3
"""Whether a screenshot shows a 640 x 480 picture (a --snapshot PNG), scaled by a whole factor.

compare_picture.py SHOT PICTURE [--scale N | --size WxH] [--tolerance T] [--search R] [--at X,Y]
                   [--bars]

The picture's place in the shot is searched among the offsets 0..R in each direction (or given
with --at); every pixel of the picture must then match its N x N block in the shot within T per
colour component. --bars: everything of the shot outside the picture is black. Exit status 0 when
it all holds; the first differences are printed otherwise. --size: the picture is first scaled
down to W x H as the program scales it for a small screen: each pixel takes the colour that
matters most in its block (white text, then the green frame, then blue contours, then the other
colours by number, black least), blocks starting at floor(x * 640 / W).
"""
import argparse
import os
import shutil
import subprocess
import sys


def convert_program():
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("compare_picture: ImageMagick's convert is missing")


def load(path):
    """(width, height, RGB bytes) of an image file, through ImageMagick."""
    ppm = subprocess.run([convert_program(), path, "-depth", "8", "ppm:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    fields = []
    at = 0
    while len(fields) < 4:  # P6 width height maxval, with blanks and comments between
        while ppm[at:at + 1].isspace():
            at += 1
        if ppm[at:at + 1] == b"#":
            at = ppm.index(b"\n", at) + 1
            continue
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("compare_picture: unexpected image format from convert")
    width, height = int(fields[1]), int(fields[2])
    return width, height, ppm[at + 1:at + 1 + width * height * 3]


PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
BY_WEIGHT = [0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 15]


def scale_down(picture, width, height):
    """The 640 x 480 RGB picture at width x height, by the rule of the program's small screens."""
    weight = {bytes(PALETTE[c]): w for w, c in enumerate(BY_WEIGHT)}
    weights = [weight[picture[i:i + 3]] for i in range(0, 640 * 480 * 3, 3)]
    columns = [x * 640 // width for x in range(width + 1)]
    rows = [y * 480 // height for y in range(height + 1)]
    out = bytearray()
    for y in range(height):
        top, bottom = rows[y], max(rows[y + 1], rows[y] + 1)
        for x in range(width):
            left, right = columns[x], max(columns[x + 1], columns[x] + 1)
            best = max(weights[sy * 640 + sx] for sy in range(top, bottom)
                       for sx in range(left, right))
            out += bytes(PALETTE[BY_WEIGHT[best]])
    return bytes(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shot")
    parser.add_argument("picture")
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--size")
    parser.add_argument("--tolerance", type=int, default=0)
    parser.add_argument("--search", type=int, default=12)
    parser.add_argument("--at")
    parser.add_argument("--bars", action="store_true")
    args = parser.parse_args()

    sw, sh, shot = load(args.shot)
    pw, ph, picture = load(args.picture)
    s = args.scale
    if (pw, ph) != (640, 480):
        sys.exit(f"compare_picture: the picture is {pw} x {ph}, not 640 x 480")
    if args.size:
        pw, ph = (int(v) for v in args.size.split("x"))
        picture = scale_down(picture, pw, ph)

    def shot_pixel(x, y):
        i = (y * sw + x) * 3
        return shot[i:i + 3]

    def close(a, b):
        return all(abs(a[k] - b[k]) <= args.tolerance for k in range(3))

    if args.at:
        offsets = [tuple(int(v) for v in args.at.split(","))]
    else:
        offsets = [(x, y) for y in range(args.search + 1) for x in range(args.search + 1)]
    offsets = [(x, y) for x, y in offsets if x + pw * s <= sw and y + ph * s <= sh]
    if not offsets:
        print(f"the shot ({sw} x {sh}) cannot hold the picture at scale {s}")
        return 1

    samples = [(x, y) for y in range(0, ph, 5) for x in range(0, pw, 7)]

    def sample_misses(ox, oy, limit):
        misses = 0
        for x, y in samples:
            i = (y * pw + x) * 3
            if not close(picture[i:i + 3], shot_pixel(ox + x * s, oy + y * s)):
                misses += 1
                if misses > limit:
                    break
        return misses

    best = None
    for ox, oy in offsets:
        misses = sample_misses(ox, oy, best[0] if best else len(samples))
        if best is None or misses < best[0]:
            best = (misses, ox, oy)
        if misses == 0:
            break
    _, ox, oy = best

    wrong = []
    for y in range(ph):
        row = picture[y * pw * 3:(y + 1) * pw * 3]
        scaled = b"".join(row[x * 3:x * 3 + 3] * s for x in range(pw)) if s > 1 else row
        for dy in range(s):
            start = ((oy + y * s + dy) * sw + ox) * 3
            got = shot[start:start + pw * s * 3]
            if got == scaled:
                continue
            for x in range(pw * s):
                a, b = scaled[x * 3:x * 3 + 3], got[x * 3:x * 3 + 3]
                if not close(a, b):
                    wrong.append((x // s, y, tuple(a), tuple(b)))
    bars_wrong = 0
    if args.bars:
        for y in range(sh):
            for x in range(sw):
                inside = ox <= x < ox + pw * s and oy <= y < oy + ph * s
                if not inside and shot_pixel(x, y) != b"\0\0\0":
                    bars_wrong += 1
    print(f"picture at ({ox}, {oy}), scale {s}, in a {sw} x {sh} shot: "
          f"{len(wrong)} pixel blocks differ by more than {args.tolerance}"
          + (f", {bars_wrong} pixels round it are not black" if args.bars else ""))
    # A short summary, never the pixels themselves: where the differences lie, the commonest
    # pairs of colours, the first few pixels.
    if wrong:
        xs = [w[0] for w in wrong]
        ys = [w[1] for w in wrong]
        print(f"  differences within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)} of the picture")
        pairs = {}
        for _, _, want, got in wrong:
            pairs[(want, got)] = pairs.get((want, got), 0) + 1
        for (want, got), count in sorted(pairs.items(), key=lambda p: -p[1])[:3]:
            print(f"  {count} x picture {want}, screen {got}")
    for x, y, want, got in wrong[:5]:
        print(f"  pixel ({x}, {y}): picture {want}, screen {got}")
    return 0 if not wrong and bars_wrong == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
