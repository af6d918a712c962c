#!/usr/bin/env bash
# Runs every benchmark binary of a build, then times whole runs of the program as a user would
# script them (grid file in, PNG out, both streams redirected).
# Usage: scripts/run-benchmarks.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== whole runs"
"$root/scripts/bench-whole-run.sh" "$build/gridlevs"
echo "== converter (4000 x 4000 GeoTIFF) and program start"
if command -v gdal_translate >/dev/null; then
  "$root/scripts/bench-convert.sh" "$build/gridlevs"
else
  echo "skipped: gdal_translate (gdal-bin) is missing"
fi
echo "== batch"
"$root/scripts/bench-batch.sh" "$build/gridlevs" 1000
