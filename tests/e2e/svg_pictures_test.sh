#!/usr/bin/env bash
# Snapshots and batches as SVG and as the map alone, with the real program: each SVG valid
# against the SVG 1.1 DTD, rendered at 1x by rsvg-convert and compared pixel by pixel with the
# PNG of the same run; the map alone against the whole screen; a name of another kind refused.
set -u
source "$(dirname "$0")/lib/common.sh"
dtd=/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd
for tool in xmllint rsvg-convert convert python3; do
  command -v "$tool" >/dev/null || skip "$tool is needed (scripts/install-deps.sh test installs it)"
done
[ -f "$dtd" ] || skip "the SVG 1.1 DTD ($dtd, package w3c-sgml-lib) is needed"
cp "$src/samples/TEST.CSV" "$src/samples/SADDLE.CSV" "$work/"
cd "$work"

# A grid of 110 x 147 values: its frame reaches the prompt's row, which is then written over
# contours.
python3 - <<'PY'
with open("WIDE.CSV", "w", newline="") as f:
    rows, cols = 110, 147
    f.write(f"{rows},{cols},20,0,0,0\r\n")
    def value(r, c):
        dr, dc = (r - rows / 2) / rows, (c - cols / 2) / cols
        return str(int(20 * (1 - 2 * (dr * dr + dc * dc))))
    for r in range(rows - 1, -1, -1):
        f.write(",".join(value(r, c) for c in range(cols)) + "\r\n")
PY

# compare.py PNG SVG_RENDER [exact-outside-cells]: the agreement line; fails when a pixel
# differs in anything but the contour colour against black, or, for the map alone, when fewer
# than 95 % agree.
cat >compare.py <<'PY'
import subprocess, sys
def rgb(path):
    return subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
png, svg, mode = rgb(sys.argv[1]), rgb(sys.argv[2]), sys.argv[3]
assert len(png) == len(svg) == 640 * 480 * 3, (len(png), len(svg))
black, contour = b"\0\0\0", b"\0\0\xaa"
differ = wrong = 0
for i in range(0, len(png), 3):
    a, b = png[i:i + 3], svg[i:i + 3]
    if a == b:
        continue
    differ += 1
    y = i // 3 // 640
    in_text = mode == "whole" and y < 16 * 29
    if not in_text and {a, b} != {black, contour}:
        wrong += 1
print(f"{sys.argv[1]}: {307200 - differ} of 307200 pixels agree ({100 * (307200 - differ) / 307200:.2f} %),"
      f" {differ} differ")
if wrong:
    sys.exit(f"{wrong} pixels differ in another colour than the contours'")
if mode == "map" and differ > 0.05 * 307200:
    sys.exit("fewer than 95 % agree")
PY

# band.py A B: whether the two pictures are the same outside pixel rows 64-79 (the prompt's
# row), and whether B is black there.
cat >band.py <<'PY'
import subprocess, sys
def rgb(path):
    return subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
a, b = rgb(sys.argv[1]), rgb(sys.argv[2])
row = 640 * 3
outside = a[:64 * row] == b[:64 * row] and a[80 * row:] == b[80 * row:]
print("same-outside" if outside else "differ-outside", "black-band" if b[64 * row:80 * row].count(0) == 16 * row else "lit-band")
PY

for grid in TEST SADDLE WIDE; do
  for kind in "" "--map-only"; do
    name=$grid${kind:+-map}
    for ext in png svg; do
      printf '%s.CSV\nE\n' "$grid" | "$bin" --screen=none --snapshot="$name.$ext" $kind >/dev/null 2>err.txt
      status=$?
      [ $status -eq 0 ] || fail "$name.$ext: exit $status: $(cat err.txt)"
    done
    xmllint --noout --dtdvalid "$dtd" "$name.svg" 2>xmllint.txt || fail "$name.svg is not valid SVG 1.1: $(head -3 xmllint.txt)"
    rsvg-convert "$name.svg" -o "$name-svg.png" || fail "rsvg-convert $name.svg"
    python3 compare.py "$name.png" "$name-svg.png" "$([ -n "$kind" ] && echo map || echo whole)" || fail "$name: the SVG's rendering"
  done
  # The map alone is the screen without the prompt's row: TEST.CSV's prompt stands beside the
  # frame over black.
  result=$(python3 band.py "$grid.png" "$grid-map.png")
  case $grid in
    TEST) [ "$result" = "same-outside black-band" ] || fail "$grid: the map alone: $result" ;;
    SADDLE | WIDE) [ "${result%% *}" = same-outside ] || fail "$grid: the map alone: $result" ;;
  esac
  grep -q '<text' "$grid-map.svg" && fail "$grid-map.svg holds text"
  grep -q '<tspan x="392">(</tspan>' "$grid.svg" || fail "$grid.svg lacks the prompt"
done

# After More the map is drawn again over the answer; the map alone is as before.
printf 'TEST.CSV\nM\nE\n' | "$bin" --screen=none --snapshot=more-map.png --map-only >/dev/null
compare -metric AE TEST-map.png more-map.png null: 2>ae.txt || fail "after More the map alone differs: $(cat ae.txt)"

# Batches: SVG and the map alone, with the pixels of the single runs.
"$bin" --batch=svgs --format=svg --map-only TEST.CSV SADDLE.CSV >batch.txt 2>&1 || fail "svg batch: $(cat batch.txt)"
for grid in TEST SADDLE; do
  cmp -s "svgs/$grid.svg" "$grid-map.svg" || fail "batch $grid.svg differs from the single run's"
done
"$bin" --batch=maps --map-only TEST.CSV >batch.txt 2>&1 || fail "map batch: $(cat batch.txt)"
compare -metric AE maps/TEST.png TEST-map.png null: 2>ae.txt || fail "batch map alone: $(cat ae.txt)"

# Any other name is refused before anything runs, and nothing is written.
for target in map.gif map map.svg.bak; do
  out=$(printf 'TEST.CSV\nE\n' | "$bin" --screen=none --snapshot="$target" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 2 ] || fail "--snapshot=$target: exit $status"
  case $out in *"must be named .png"*) ;; *) fail "--snapshot=$target: $out" ;; esac
  [ -e "$target" ] && fail "--snapshot=$target wrote a file"
done

finish "svg pictures"
