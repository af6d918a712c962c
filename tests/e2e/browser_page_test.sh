#!/usr/bin/env bash
# The browser page (make web) in headless Chromium against the native program: pictures pixel
# for pixel, text cells, keys, the user's files. Skipped, saying why, where Chromium, the test
# packages or ImageMagick are missing, or the page was not built.
set -u
src=${GRIDLEVS_SOURCE_DIR:?source directory}
export GRIDLEVS=${GRIDLEVS:?path of the gridlevs binary}
export GRIDLEVS_SOURCE_DIR=$src
export GRIDLEVS_PAGE_DIR=${GRIDLEVS_PAGE_DIR:-$src/build-web/page}
if [ ! -f "$GRIDLEVS_PAGE_DIR/gridlevs.wasm" ]; then
  echo "skipped: the page is not built in $GRIDLEVS_PAGE_DIR (make web)"
  exit 77
fi
for tool in node convert tmux python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is needed"
    exit 77
  fi
done
why=$(cd "$src/tests/browser" && node -e "process.stdout.write(require('./chromium.js').unavailable() || '')")
if [ -n "$why" ]; then
  echo "skipped: $why"
  exit 77
fi
cd "$src/tests/browser" && exec node --test page_test.js
