#!/usr/bin/env bash
# Regenerates the README's pictures of the symbols view: gridlevs --screen=symbols answering
# TEST.CSV in a terminal of 80 x 24 and of 160 x 50 cells (xterm.js in headless Chromium, as the
# browser tests run it), screenshots of the terminal at the prompt.
# Usage: scripts/make-symbols-pictures.sh [path/to/gridlevs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin=$(realpath "${1:-$root/build/gridlevs}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 80x24 160x50; do
  node "$root/tests/browser/run_in_xtermjs.js" "$bin" "$root/samples" "$work" \
    "${size%x*}" "${size#*x}" --screen=symbols >/dev/null
  cp "$work/xtermjs.png" "$root/docs/symbols-$size.png"
  echo "wrote docs/symbols-$size.png"
done
