#!/usr/bin/env bash
# Times --batch over many copies of the 128 x 128 sample (FIELD128.CSV) on one core (taskset)
# and on every core the process may use, and reports the speed-up.
# Usage: scripts/bench-batch.sh path/to/gridlevs [copies]
set -euo pipefail
bin=$(realpath "$1")
copies=${2:-1000}
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/grids"
for i in $(seq -w 1 "$copies"); do cp "$root/samples/FIELD128.CSV" "$work/grids/F$i.CSV"; done
cd "$work/grids"

seconds() {  # command... -> wall seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }'
}

cores=$(nproc)
one=$(seconds taskset -c 0 "$bin" --batch="$work/one" ./*.CSV)
all=$(seconds "$bin" --batch="$work/all" ./*.CSV)
# Every picture the same in both runs: the runs are independent of one another.
diff -r "$work/one" "$work/all" >/dev/null || { echo "the pictures differ between the runs"; exit 1; }
echo "batch of $copies x FIELD128.CSV: one core ${one} s, $cores cores ${all} s," \
  "speed-up $(awk -v a="$one" -v b="$all" 'BEGIN { printf "%.1f", a / b }')"
