#!/usr/bin/env bash
# Times whole runs of gridlevs as a script would use it: a grid file in, a PNG out, both streams
# redirected. Compares them with the floor any such run pays: starting a process that writes one
# 640x480 PNG (ImageMagick's convert is not that floor: it starts slowly; the floor is measured
# with gridlevs itself drawing nothing but the frame of a 2 x 2 grid). Also reports peak memory.
# Usage: scripts/bench-whole-run.sh path/to/gridlevs [runs]
set -euo pipefail
bin=$(realpath "$1")
runs=${2:-20}
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/scripts/make-bench-grids.py" "$work"

time_runs() {  # grid -> median milliseconds of $runs runs
  local grid=$1 times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    printf '%s\nE\n' "$grid" | (cd "$work" && "$bin" --screen=none --snapshot="$work/out.png" >/dev/null)
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'
}

peak_kb() {  # grid -> peak resident set in KiB
  printf '%s\nE\n' "$1" | (cd "$work" && /usr/bin/time -f '%M' "$bin" --screen=none \
    --snapshot="$work/out.png" 2>&1 >/dev/null | tail -1)
}

floor=$(time_runs FLOOR.CSV)
printf '%-28s %8s ms  peak %6s KiB\n' "floor (2x2, frame only)" "$floor" "$(peak_kb FLOOR.CSV)"
for grid in SAMPLE100.CSV SAMPLE2000.CSV SMOOTH100.CSV NOISY2000.CSV; do
  ms=$(time_runs "$grid")
  printf '%-28s %8s ms  peak %6s KiB  (%.2f x floor)\n' "$grid" "$ms" "$(peak_kb "$grid")" \
    "$(awk -v a="$ms" -v b="$floor" 'BEGIN {print a / b}')"
done
