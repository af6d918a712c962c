# Inline images (OSC 1337) against a real client: xterm.js with its image addon, the terminal of
# VS Code (TERM_PROGRAM=vscode), in headless Chromium, fed by the program through a pty. auto
# picks inline images there; the screenshot holds the snapshot's picture pixel for pixel at the
# top left, and in a smaller terminal the picture scaled down by the program's rule. The page's
# terminal has the test's font (DejaVu Sans Mono); the expected size comes from the cell size it
# actually has (picture_fit.py on the pseudo-terminal's size).
set -euo pipefail
GRIDLEVS_SOURCE_DIR=${GRIDLEVS_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
lib="$GRIDLEVS_SOURCE_DIR/tests/e2e/lib"
browser="$GRIDLEVS_SOURCE_DIR/tests/browser"
skip() { echo "skipped: $*"; exit 77; }
[ -n "${GRIDLEVS:-}" ] && [ -x "$GRIDLEVS" ] || skip "GRIDLEVS does not name the built binary"
command -v node >/dev/null 2>&1 || skip "node is not installed"
command -v convert >/dev/null 2>&1 || skip "ImageMagick is not installed"
reason=$(cd "$browser" && node -e 'const r = require("./chromium.js").unavailable(); if (r) console.log(r)')
[ -z "$reason" ] || skip "$reason"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # COLUMNS ROWS: a run answered TEST.CSV and E, screenshot in $work/xtermjs.png
  rm -f "$work/snap.png" "$work/shown.png" "$work/xtermjs.png"
  timeout 90 node "$browser/run_in_xtermjs.js" "$GRIDLEVS" "$GRIDLEVS_SOURCE_DIR/samples" \
    "$work" "$1" "$2" || { echo "FAIL: the run in xterm.js at $1 x $2 did not go through"; exit 1; }
}
# expect_fit FACTOR: the run's terminal shows the picture at FACTOR (1 whole, 0 scaled down);
# FIT_OPTIONS: compare_picture's options for its size.
expect_fit() {
  local size factor rest
  read -r size factor rest < <(python3 -B "$lib/picture_fit.py" --pixels $(cat "$work/pty-size"))
  echo "xterm.js, $(cat "$work/pty-size") (columns rows width height): the picture at $size"
  [ "$factor" = "$1" ] || { echo "FAIL: the terminal's cells give the picture at $size, not factor $1"; exit 1; }
  FIT_OPTIONS=()
  [ "$factor" = 0 ] && FIT_OPTIONS=(--size "$size")
  return 0
}
compare() {
  python3 -B "$lib/compare_picture.py" "$work/xtermjs.png" "$work/shown.png" "$@" ||
    { cp "$work/xtermjs.png" "${TMPDIR:-/tmp}/xtermjs-shot.png"; echo "FAIL: the picture is not in the screenshot (kept as ${TMPDIR:-/tmp}/xtermjs-shot.png)"; exit 1; }
}

run 100 40  # about 903 x 702 pixels above the cursor's row: 1x
expect_fit 1
compare --at 0,0 --bars
run 60 20   # about 542 x 342: scaled down
expect_fit 0
compare "${FIT_OPTIONS[@]}" --at 0,0 --bars
