#!/usr/bin/env bash
# Times gridlevs against its peers from Debian and ends with one table of the figures and their
# targets. First, whole runs (a grid file in, the 640 x 480 PNG out, answer E) against gnuplot
# (gnuplot-nox) and matplotlib (python3-matplotlib) drawing the same maps (bench/peers/); the
# real grids come from R's datasets (r-base-core) and matplotlib's sample data
# (python-matplotlib-data), and a grid whose source is missing is left out. Then the tracer, on
# one thread (GRIDLEVS_THREADS=1) and on all, as the whole run less the 2 x 2 run, against
# contourpy's serial line generation, warm (python3-contourpy; bench/peers/contourpy_lines.py);
# the 2 x 2 run against /bin/true (beside the least run that leaves its PNG, in C:
# bench/peers/least_run.c) and VOLCANO's whole run against the 2 x 2 run; the converter
# against gdal_translate (gdal-bin; scripts/bench-convert.sh); and the page's Enter to the map
# in headless Chromium against the native whole run (bench/web_page_times.js).
#
# The process timings are paired and interleaved (bench/peers/paired_runs.py): every round runs
# each command once, all started the same way (one fork and exec, input from a file), and a
# ratio or difference is the median of the rounds' own. A figure whose tools are missing is
# skipped, saying why.
#
# Usage: scripts/bench-peers.sh [options] path/to/gridlevs [runs] [grid ...]
#   runs       rounds of the paired runs (default 15; its medians are shown)
#   grids      VOLCANO SMOOTH100 TOPOBATH NOISY2000 by default
#   --quick    5 rounds, the peers once, the converter and the page 3 times each, and no gnuplot
#              on NOISY2000 (it needs minutes there)
#   --peer-runs N     rounds of the whole runs against gnuplot and matplotlib (default 3)
#   --no-gnuplot-noisy   gnuplot left out on NOISY2000
#   --no-convert, --no-page   those rows skipped
#   --page-dir DIR    the built page (default build-web/page)
set -euo pipefail
export LC_NUMERIC=C
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=15
peer_runs=3
other_runs=5  # the converter's and the page's
gnuplot_noisy=yes
convert=yes
page=yes
page_dir=$root/build-web/page
positional=()
while [ $# -gt 0 ]; do
  case $1 in
    --quick) runs=5 peer_runs=1 other_runs=3 gnuplot_noisy=no ;;
    --peer-runs) peer_runs=$2; shift ;;
    --no-gnuplot-noisy) gnuplot_noisy=no ;;
    --no-convert) convert=no ;;
    --no-page) page=no ;;
    --page-dir) page_dir=$(realpath "$2"); shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench-peers: unknown option $1" >&2; exit 2 ;;
    *) positional+=("$1") ;;
  esac
  shift
done
[ ${#positional[@]} -ge 1 ] || { echo "usage: scripts/bench-peers.sh [options] path/to/gridlevs [runs] [grid ...]" >&2; exit 2; }
bin=$(realpath "${positional[0]}")
positional=("${positional[@]:1}")
if [ ${#positional[@]} -gt 0 ] && [[ ${positional[0]} =~ ^[0-9]+$ ]]; then
  runs=${positional[0]}
  positional=("${positional[@]:1}")
fi
grids=("${positional[@]}")
[ ${#grids[@]} -gt 0 ] || grids=(VOLCANO SMOOTH100 TOPOBATH NOISY2000)
python=/usr/bin/python3  # Debian's, which has matplotlib, contourpy and numpy
paired="$python $root/bench/peers/paired_runs.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

have_gnuplot=yes have_mpl=yes have_cpy=yes
command -v gnuplot >/dev/null || { have_gnuplot=no; echo "gnuplot missing: apt-get install gnuplot-nox" >&2; }
"$python" -c "import matplotlib" 2>/dev/null ||
  { have_mpl=no; echo "matplotlib missing: apt-get install python3-matplotlib" >&2; }
"$python" -c "import contourpy" 2>/dev/null ||
  { have_cpy=no; echo "contourpy missing: apt-get install python3-contourpy" >&2; }
"$python" "$root/scripts/make-bench-grids.py" "$work" --peers
# The yardstick under the floor: the least a process can do to leave that picture as a PNG.
have_least=yes
cc -O2 -o "$work/least_run" "$root/bench/peers/least_run.c" -lz 2>/dev/null ||
  { have_least=no; echo "bench/peers/least_run.c not built: apt-get install gcc zlib1g-dev" >&2; }

# The summary's rows: work|ours|peer|ratio|target|met, in the issue's order (filled as measured).
declare -A summary
row_names=(noisy topo-one topo-all volcano floor convert page-plain page-isolated)
declare -A row_work=(
  [noisy]="128 x 128 noise, 2 000 levels, one thread vs contourpy serial, warm, lines only"
  [topo-one]="topobathy 91 x 120, 1 821 levels, one thread vs contourpy serial, warm"
  [topo-all]="same, all threads vs contourpy serial"
  [volcano]="volcano whole process vs 2 x 2 grid whole process"
  [floor]="2 x 2 grid, PNG out vs /bin/true"
  [convert]="4 000 x 4 000 Float32 GeoTIFF -> 128 x 128 vs gdal_translate -outsize 128 128 -r average"
  [page-plain]="page, Enter to map, FIELD128.CSV vs the native whole run (one thread)"
  [page-isolated]="page, Enter to map, FIELD128.CSV vs the native whole run (cross-origin isolated)"
)
declare -A row_target=([noisy]=">= 1.5" [topo-one]=">= 1.5" [topo-all]=">= 10" [volcano]="<= 1.3x"
  [floor]="<= 1.8x" [convert]=">= 1.0, <= its memory" [page-plain]="<= 2x native"
  [page-isolated]="<= 2x native")

median() { sort -n | awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]; else print "-"}'; }
# The times of NAME from paired_runs' output FILE, one a line.
times_of() { awk -v n="$1" '$1 == n && $2 != "failed" {for (i = 2; i <= NF; ++i) print $i}' "$2"; }
# Per-round a OP b of two names' times (same rounds), one a line.
per_round() {  # FILE A OP B
  paste <(times_of "$2" "$1") <(times_of "$4" "$1") |
    awk -v op="$3" 'NF == 2 {if (op == "-") printf "%.3f\n", $1 - $2; else printf "%.4f\n", $1 / $2}'
}
num() { awk -v t="$1" -v f="${2:-%.1f}" 'BEGIN {if (t == "-" || t == "") print "-"; else printf f, t}'; }
ms() { awk -v t="$1" 'BEGIN {printf (t < 10 ? "%.2f ms" : "%.1f ms"), t}'; }  # a time as the summary shows it
grid_line() { grep "^$1 " "$work/PEERS" || true; }
levels_of() { awk -v l="$2" -v h="$3" 'BEGIN {print int((h - l) / 2) + 1}'; }
spec_line() {  # NAME HOW ENV INPUT ARGUMENT...
  local IFS=$'\t'
  echo "$*"
}
answers() {  # GRID: the file of answers for its whole run
  printf '%s.CSV\nE\n' "$1" >"$work/$1.answers"
  echo "$work/$1.answers"
}
ours_spec() {  # NAME ENV GRID: a whole run of gridlevs on GRID
  spec_line "$1" wall "$2" "$(answers "$3")" "$bin" --screen=none "--snapshot=$work/$3.gridlevs.png"
}

# --- Whole runs against gnuplot and matplotlib ---
echo "Whole runs (ms, medians of $peer_runs interleaved rounds):"
printf '%-10s %6s %12s %12s %13s %9s %9s\n' grid levels "gridlevs ms" "gnuplot ms" "matplotlib ms" \
  "gnuplot/" "mpl/"
for grid in "${grids[@]}"; do
  line=$(grid_line "$grid")
  if [ -z "$line" ]; then
    echo "$grid: no grid (its source is not installed)" >&2
    continue
  fi
  read -r _ low high <<<"$line"
  commands=$work/whole.commands
  {
    ours_spec gridlevs - "$grid"
    if [ $have_gnuplot = yes ] && { [ "$grid" != NOISY2000 ] || [ $gnuplot_noisy = yes ]; }; then
      spec_line gnuplot wall - /dev/null gnuplot -e "grid='$work/$grid.txt'; low=$low; high=$high; \
out='$work/$grid.gnuplot.png'" "$root/bench/peers/contour.gp"
    fi
    if [ $have_mpl = yes ]; then
      spec_line matplotlib wall - /dev/null "$python" "$root/bench/peers/contour.py" "$work/$grid.txt" \
        "$low" "$high" "$work/$grid.matplotlib.png"
    fi
  } >"$commands"
  $paired "$peer_runs" "$commands" >"$work/whole.out"
  ours=$(times_of gridlevs "$work/whole.out" | median)
  gp=$(times_of gnuplot "$work/whole.out" | median)
  mpl=$(times_of matplotlib "$work/whole.out" | median)
  ratio() { [ "$1" = - ] || [ "$ours" = - ] && echo - || awk -v a="$1" -v b="$ours" 'BEGIN {printf "%.0fx", a / b}'; }
  printf '%-10s %6s %12s %12s %13s %9s %9s\n' "$grid" "$(levels_of "$grid" "$low" "$high")" "$(num "$ours")" \
    "$(num "$gp")" "$(num "$mpl")" \
    "$(ratio "$gp")" "$(ratio "$mpl")"
done

# --- The tracer against contourpy, and the floor: one set of interleaved rounds ---
commands=$work/paired.commands
{
  spec_line true wall - "$(answers FLOOR)" /bin/true
  ours_spec FLOOR - FLOOR
  [ $have_least = no ] || spec_line least wall - /dev/null "$work/least_run" "$work/least.png"
  for grid in "${grids[@]}"; do
    line=$(grid_line "$grid")
    [ -n "$line" ] || continue
    read -r _ low high <<<"$line"
    ours_spec "$grid" - "$grid"
    ours_spec "$grid-1" GRIDLEVS_THREADS=1 "$grid"
    if [ $have_cpy = yes ]; then
      spec_line "$grid-cpy" printed - /dev/null "$python" "$root/bench/peers/contourpy_lines.py" \
        "$work/$grid.txt" "$low" "$high" 3
    fi
  done
} >"$commands"
$paired "$runs" "$commands" >"$work/paired.out"
if grep -q ' failed ' "$work/paired.out"; then
  echo "failed runs:" >&2
  grep ' failed ' "$work/paired.out" >&2
fi

echo
echo "The tracer: the whole run less the 2 x 2 run, per round (ms, medians of $runs rounds):"
printf '%-10s %6s %14s %14s %14s %9s %9s\n' grid levels "one thread" "all threads" "contourpy ms" \
  "cpy/one" "cpy/all"
for grid in "${grids[@]}"; do
  line=$(grid_line "$grid")
  [ -n "$line" ] || continue
  read -r _ low high <<<"$line"
  one=$(per_round "$work/paired.out" "$grid-1" - FLOOR | median)
  all=$(per_round "$work/paired.out" "$grid" - FLOOR | median)
  cpy=$(times_of "$grid-cpy" "$work/paired.out" | median)
  printf '%-10s %6s %14s %14s %14s %9s %9s\n' "$grid" "$(levels_of "$grid" "$low" "$high")" "$(num "$one")" "$(num "$all")" \
    "$cpy" "$(awk -v a="$cpy" -v b="$one" 'BEGIN {if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b}')" \
    "$(awk -v a="$cpy" -v b="$all" 'BEGIN {if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2f", a / b}')"
  if [ "$cpy" != - ] && [ "$one" != - ] && [ "$all" != - ]; then
    case $grid in
      NOISY2000) summary[noisy]="$(ms "$one")|$(ms "$cpy")|$(awk -v a="$cpy" -v b="$one" 'BEGIN {printf "%.2f", a / b}')" ;;
      TOPOBATH)
        summary[topo-one]="$(ms "$one")|$(ms "$cpy")|$(awk -v a="$cpy" -v b="$one" 'BEGIN {printf "%.2f", a / b}')"
        summary[topo-all]="$(ms "$all")|$(ms "$cpy")|$(awk -v a="$cpy" -v b="$all" 'BEGIN {printf "%.2f", a / b}')"
        ;;
    esac
  fi
done

true_ms=$(times_of true "$work/paired.out" | median)
floor_ms=$(times_of FLOOR "$work/paired.out" | median)
floor_ratio=$(per_round "$work/paired.out" FLOOR / true | median)
echo
echo "The start-up floor (ms, medians of $runs rounds; ratios: the median of each round's):"
printf '%-28s %8s ms\n' "/bin/true" "$(num "$true_ms" %.2f)" "2 x 2 map, PNG out" "$(num "$floor_ms" %.2f)"
[ "$floor_ratio" = - ] || summary[floor]="$(ms "$floor_ms")|$(ms "$true_ms")|$(num "$floor_ratio" %.2f)x"
if [ -n "$(times_of VOLCANO "$work/paired.out")" ]; then
  volcano_ms=$(times_of VOLCANO "$work/paired.out" | median)
  volcano_ratio=$(per_round "$work/paired.out" VOLCANO / FLOOR | median)
  printf '%-28s %8s ms\n' "VOLCANO whole run" "$(num "$volcano_ms" %.2f)"
  [ "$volcano_ratio" = - ] || summary[volcano]="$(ms "$volcano_ms")|$(ms "$floor_ms")|$(num "$volcano_ratio" %.2f)x"
fi
printf '2 x 2 / true: %sx%s\n' "$(num "$floor_ratio" %.2f)" \
  "$([ -n "${volcano_ratio:-}" ] && printf '   VOLCANO / 2 x 2: %sx' "$(num "$volcano_ratio" %.2f)")"
if [ -n "$(times_of least "$work/paired.out")" ]; then
  printf 'The least run that leaves that PNG (bench/peers/least_run.c): %s ms, %sx /bin/true\n' \
    "$(num "$(times_of least "$work/paired.out" | median)" %.2f)" \
    "$(num "$(per_round "$work/paired.out" least / true | median)" %.2f)"
fi

# --- The converter (scripts/bench-convert.sh) ---
skipped() { summary[$1]="skipped: $2"; echo "$3: skipped, $2" >&2; }
if [ $convert = no ]; then
  skipped convert "--no-convert" converter
elif ! command -v gdal_translate >/dev/null; then
  skipped convert "gdal_translate missing (apt-get install gdal-bin)" converter
else
  echo
  echo "The converter (scripts/bench-convert.sh, medians of $other_runs):"
  "$root/scripts/bench-convert.sh" "$bin" "$other_runs" | tee "$work/convert.out" ||
    echo "bench-convert.sh failed" >&2
  figures() {  # the line starting with $1 -> "ms MB"
    awk -v label="$1" 'index($0, label) == 1 {
      for (i = 1; i < NF; ++i) { if ($(i + 1) == "ms") ms = $i; if ($(i + 1) == "MB") mb = $i }
      print ms, mb; exit }' "$work/convert.out"
  }
  read -r ours_ms ours_mb <<<"$(figures "gridlevs --convert 4000 x 4000 GeoTIFF")"
  read -r gdal_ms gdal_mb <<<"$(figures "gdal_translate -outsize 128 128")"
  if [ -n "${ours_ms:-}" ] && [ -n "${gdal_ms:-}" ]; then
    summary[convert]="$ours_ms ms, $ours_mb MB|$gdal_ms ms, $gdal_mb MB|$(awk -v a="$gdal_ms" -v b="$ours_ms" \
      'BEGIN {printf "%.2f", a / b}')|$ours_mb|$gdal_mb"
  else
    summary[convert]="skipped: no figures in bench-convert.sh's output"
  fi
fi

# --- The page (bench/web_page_times.js) ---
page_why=
if [ $page = no ]; then
  page_why="--no-page"
elif ! command -v node >/dev/null; then
  page_why="node missing (make web; scripts/install-deps.sh test)"
elif [ ! -f "$page_dir/gridlevs.wasm" ]; then
  page_why="the page is not built in $page_dir (make web)"
else
  page_why=$(cd "$root/tests/browser" && node -e "process.stdout.write(require('./chromium.js').unavailable() || '')")
fi
if [ -n "$page_why" ]; then
  skipped page-plain "$page_why" page
  summary[page-isolated]=${summary[page-plain]}
else
  echo
  echo "The page (bench/web_page_times.js, medians of $other_runs fresh loads):"
  node "$root/bench/web_page_times.js" "$page_dir" "$other_runs" "$bin" | tee "$work/page.out" ||
    echo "bench/web_page_times.js failed" >&2
  value() { awk -v key="$1" '$1 == "summary" {for (i = 2; i <= NF; ++i) {split($i, kv, "="); if (kv[1] == key) print kv[2]}}' \
    "$work/page.out"; }
  native=$(value native)
  for way in plain isolated; do
    page_ms=$(value "$way")
    [ -n "$page_ms" ] && [ -n "$native" ] || { summary[page-$way]="skipped: no figures from the page's timings"; continue; }
    summary[page-$way]="$(ms "$page_ms")|$(ms "$native")|$(awk -v a="$page_ms" -v b="$native" 'BEGIN {printf "%.2f", a / b}')x"
  done
fi

# --- The summary ---
echo
echo "Summary (ratios: a peer's time over ours where the target is >=, ours over the peer's where it is <=):"
echo "| work | ours | peer | ratio | target | met |"
echo "|---|---|---|---|---|---|"
for name in "${row_names[@]}"; do
  entry=${summary[$name]:-skipped: not measured (its grid not asked for, or its source or peer missing)}
  target=${row_target[$name]}
  if [[ $entry == skipped:* ]]; then
    echo "| ${row_work[$name]} | ${entry} | | | $target | - |"
    continue
  fi
  IFS='|' read -r ours peer ratio extra_ours extra_peer <<<"$entry"
  met=$(awk -v r="${ratio%x}" -v t="$target" -v mo="${extra_ours:-}" -v mp="${extra_peer:-}" 'BEGIN {
    split(t, parts, " "); bound = parts[2] + 0; sub(/x.*/, "", bound)
    ok = (parts[1] == ">=") ? r >= bound : r <= bound
    if (mo != "" && mp != "" && mo + 0 > mp + 0) ok = 0
    print ok ? "met" : "not met" }')
  echo "| ${row_work[$name]} | $ours | $peer | $ratio | $target | $met |"
done
