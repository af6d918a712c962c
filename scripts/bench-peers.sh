#!/usr/bin/env bash
# Times whole runs of gridlevs against two other contour plotters from Debian on the same grids
# and levels: gnuplot (gnuplot-nox) and matplotlib (python3-matplotlib), each drawing a 640 x 480
# PNG (bench/peers/). The real grids come from R's datasets (r-base-core) and matplotlib's sample
# data (python-matplotlib-data); grids whose source is missing are left out. gridlevs runs as a
# script would use it: a grid file in, the PNG out, answer E.
#
# Usage: scripts/bench-peers.sh path/to/gridlevs [runs] [grid ...]
#   runs: runs of gridlevs per grid (its median is shown; default 9); the peers run once each.
#   grids: VOLCANO SMOOTH100 TOPOBATH NOISY2000 by default (gnuplot needs minutes for NOISY2000).
# Prints milliseconds per run and the ratios of one run of each peer to gridlevs' median; then
# the tracer on one thread (GRIDLEVS_THREADS=1, the whole run less the 2 x 2 floor run) against
# contourpy's serial line generation, warm (python3-contourpy; bench/peers/contourpy_lines.py),
# and the start-up floor: the 2 x 2 run against /bin/true and VOLCANO's whole run against it.
set -euo pipefail
export LC_NUMERIC=C  # a point in the clock's seconds
bin=$(realpath "$1")
runs=${2:-9}
shift $(( $# >= 2 ? 2 : $# ))
grids=("$@")
[ ${#grids[@]} -gt 0 ] || grids=(VOLCANO SMOOTH100 TOPOBATH NOISY2000)
root="$(cd "$(dirname "$0")/.." && pwd)"
python=/usr/bin/python3  # Debian's, which has matplotlib and numpy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v gnuplot >/dev/null || echo "gnuplot missing: apt-get install gnuplot-nox" >&2
"$python" -c "import matplotlib" 2>/dev/null ||
  echo "matplotlib missing: apt-get install python3-matplotlib" >&2
python3 "$root/scripts/make-bench-grids.py" "$work" --peers

elapsed_ms() {  # command ... -> milliseconds of one run (bash's clock: no process to read it)
  local start=$EPOCHREALTIME end
  "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.2f\n", (b - a) * 1000}'
}

gridlevs_run() {
  printf '%s.CSV\nE\n' "$1" | (cd "$work" && "$bin" --screen=none --snapshot="$work/$1.gridlevs.png")
}

gridlevs_one_thread() { GRIDLEVS_THREADS=1 gridlevs_run "$@"; }

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

printf '%-10s %6s %12s %12s %12s %9s %9s\n' grid levels "gridlevs ms" "gnuplot ms" \
  "matplotlib ms" "gnuplot/" "mpl/"
for grid in "${grids[@]}"; do
  line=$(grep "^$grid " "$work/PEERS" || true)
  if [ -z "$line" ]; then
    echo "$grid: no grid (its source is not installed)" >&2
    continue
  fi
  read -r _ low high <<<"$line"
  levels=$(awk -v l="$low" -v h="$high" 'BEGIN {print int((h - l) / 2) + 1}')
  ours=$(for _ in $(seq "$runs"); do elapsed_ms gridlevs_run "$grid"; done | median)
  gp=-
  mpl=-
  if command -v gnuplot >/dev/null; then
    gp=$(elapsed_ms gnuplot -e "grid='$work/$grid.txt'; low=$low; high=$high; \
out='$work/$grid.gnuplot.png'" "$root/bench/peers/contour.gp")
  fi
  if "$python" -c "import matplotlib" 2>/dev/null; then
    mpl=$(elapsed_ms "$python" "$root/bench/peers/contour.py" "$work/$grid.txt" "$low" "$high" \
      "$work/$grid.matplotlib.png")
  fi
  ratio() { [ "$1" = - ] && echo - || awk -v a="$1" -v b="$ours" 'BEGIN {printf "%.0fx", a / b}'; }
  printf '%-10s %6s %12s %12s %12s %9s %9s\n' "$grid" "$levels" "$ours" "$gp" "$mpl" \
    "$(ratio "$gp")" "$(ratio "$mpl")"
done

# One core: the tracer against contourpy's serial lines.
floor=$(for _ in $(seq "$runs"); do elapsed_ms gridlevs_run FLOOR; done | median)
if "$python" -c "import contourpy" 2>/dev/null; then
  printf '\n%-10s %6s %18s %14s %9s\n' grid levels "gridlevs 1-thread" "contourpy ms" "cpy/"
  for grid in "${grids[@]}"; do
    line=$(grep "^$grid " "$work/PEERS" || true)
    [ -n "$line" ] || continue
    read -r _ low high <<<"$line"
    levels=$(awk -v l="$low" -v h="$high" 'BEGIN {print int((h - l) / 2) + 1}')
    whole=$(for _ in $(seq "$runs"); do elapsed_ms gridlevs_one_thread "$grid"; done | median)
    ours=$(awk -v a="$whole" -v b="$floor" 'BEGIN {printf "%.1f", (a > b ? a - b : 0.1)}')
    cpy=$("$python" "$root/bench/peers/contourpy_lines.py" "$work/$grid.txt" "$low" "$high")
    printf '%-10s %6s %18s %14s %9s\n' "$grid" "$levels" "$ours" "$cpy" \
      "$(awk -v a="$cpy" -v b="$ours" 'BEGIN {printf "%.2f", a / b}')"
  done
else
  echo "contourpy missing: apt-get install python3-contourpy" >&2
fi

# The floor: a 2 x 2 map (a frame and a PNG) against a process that does nothing.
true_ms=$(for _ in $(seq "$runs"); do elapsed_ms /bin/true; done | median)
volcano=-
if grep -q "^VOLCANO " "$work/PEERS"; then
  volcano=$(for _ in $(seq "$runs"); do elapsed_ms gridlevs_run VOLCANO; done | median)
fi
echo
printf '%-28s %8s ms\n' "/bin/true" "$true_ms" "2 x 2 map, PNG out" "$floor" \
  "VOLCANO whole run" "$volcano"
awk -v f="$floor" -v t="$true_ms" -v v="$volcano" 'BEGIN {
  printf "2 x 2 / true: %.2fx", f / t
  if (v != "-") printf "   VOLCANO / 2 x 2: %.2fx", v / f
  printf "\n"
}'
