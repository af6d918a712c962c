#!/usr/bin/env bash
# Whole-run cost of the portable extended type against the hardware's x87 type, on x86-64:
# builds the program both ways (build-bench-x87/ and build-bench-portable/, the default build
# type) and times whole runs of each, a grid file in and a PNG out as bench-whole-run.sh runs
# them, interleaved so that both meet the same load. The grids are the bench grids and
# WIDE128.CSV, 128 x 128 values spread over 60 decimal orders with 100 levels, whose formulas
# leave the double shortcuts for extended precision far more often than a plain field does.
# Also checks that both builds write the same PNG for every grid.
# Usage: scripts/bench-extended.sh [runs]
set -euo pipefail
runs=${1:-15}
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for kind in x87 portable; do
  flag=OFF
  [ "$kind" = portable ] && flag=ON
  cmake -S "$root" -B "$root/build-bench-$kind" -DGRIDLEVS_PORTABLE_EXTENDED=$flag \
    -DGRIDLEVS_TESTS=OFF -DGRIDLEVS_BENCHMARKS=OFF >/dev/null
  cmake --build "$root/build-bench-$kind" -j "${JOBS:-8}" --target gridlevs >/dev/null
done

python3 "$root/scripts/make-bench-grids.py" "$work"
python3 - "$work/WIDE128.CSV" <<'EOF'
import random, sys
rng = random.Random(11)
with open(sys.argv[1], "w", newline="") as f:
    f.write("128,128,199,1,0,0\r\n")
    for r in range(128):
        row = []
        for c in range(128):
            v = rng.uniform(-1, 1) * 10.0 ** rng.uniform(-30, 30)
            row.append(f"{v:.6e}" if rng.random() < 0.7 else f"{rng.uniform(-50, 250):.3f}")
        f.write(",".join(row) + "\r\n")
EOF

run_once() {  # binary grid png -> microseconds
  local start end
  start=$(date +%s%N)
  printf '%s\nE\n' "$2" | (cd "$work" && "$1" --screen=none --snapshot="$3" >/dev/null)
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'; }

x87="$root/build-bench-x87/gridlevs"
portable="$root/build-bench-portable/gridlevs"
printf '%-16s %12s %14s %8s\n' grid "x87 ms" "portable ms" ratio
for grid in FLOOR.CSV SAMPLE100.CSV SAMPLE2000.CSV SMOOTH100.CSV NOISY2000.CSV WIDE128.CSV; do
  a=() b=()
  for _ in $(seq "$runs"); do
    a+=("$(run_once "$x87" "$grid" "$work/x87.png")")
    b+=("$(run_once "$portable" "$grid" "$work/portable.png")")
  done
  cmp -s "$work/x87.png" "$work/portable.png" || { echo "$grid: the pictures differ" >&2; exit 1; }
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '%-16s %12s %14s %8s\n' "$grid" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN {printf "%.3f", b / a}')"
done
