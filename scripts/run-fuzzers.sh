#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each on its seed corpus.
# Usage: scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-60}
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built"
  exit 0
fi
per=$(( seconds / ${#targets[@]} ))
[ "$per" -lt 10 ] && per=10
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$root/fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  # The converter reads sources of any size as streams: inputs of a few MB, too.
  extra=()
  [ "$name" = grid_conversion_fuzz ] && extra=(-max_len=4194304)
  echo "fuzzing $name for ${per}s"
  "$t" "${extra[@]}" -max_total_time="$per" -rss_limit_mb=512 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "${seeds[@]}"
  rm -rf "$work"
done
