#!/usr/bin/env bash
# Times the converter on a 4000 x 4000 GeoTIFF (16 million single-precision values, reduced to
# 128 x 128 by block averages), in strips and in compressed tiles, each beside gdal_translate's
# own averaging of it to 128 x 128 (the two run in turn, so that the machine's load falls on both
# alike), on the same grid as an ESRI ASCII grid, and on a 100 MB CSV; with the peak resident
# memory of each (GNU time, a run of its own); and the start of the program (--version),
# which never loads GDAL: the raster module is loaded only by --convert.
# Usage: scripts/bench-convert.sh path/to/gridlevs [runs]
set -euo pipefail
bin=$(realpath "$1")
runs=${2:-5}
command -v gdal_translate >/dev/null || { echo "gdal_translate (gdal-bin) is needed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A smooth field with a hole of no data, as raw single-precision values with an ENVI header.
python3 - <<'PY'
import array, math
n = 4000
with open("field.raw", "wb") as f:
    for r in range(n):
        y = r / n
        row = array.array("f", (
            -9999.0 if (x / n - 0.5) ** 2 + (y - 0.5) ** 2 < 0.01 else
            1000 * math.sin(6 * x / n) * math.cos(5 * y) for x in range(n)))
        f.write(row.tobytes())
with open("field.hdr", "w") as f:
    f.write("ENVI\nsamples = 4000\nlines = 4000\nbands = 1\nheader offset = 0\n"
            "data type = 4\ninterleave = bsq\nbyte order = 0\ndata ignore value = -9999\n")
PY
gdal_translate -q -of GTiff -a_nodata -9999 field.raw field.tif
gdal_translate -q -of AAIGrid field.tif field.asc
gdal_translate -q -co TILED=YES -co COMPRESS=DEFLATE field.tif tiled.tif

run_ms() {  # command... -> its wall time in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() {  # numbers... -> their median
  printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
median_ms() {  # command... -> median wall time of $runs runs in milliseconds
  local times=()
  for _ in $(seq "$runs"); do times+=("$(run_ms "$@")"); done
  median "${times[@]}"
}

# 100 MB of comma-separated values, 1000 to a line.
awk 'BEGIN { srand(1); while (size < 100000000) { l = ""; for (i = 0; i < 1000; i++) l = l (i ? "," : "") sprintf("%.4f", rand() * 1000); print l; size += length(l) + 1 } }' >big.csv

peak_mb() {  # command... -> peak resident memory in MB
  command -v /usr/bin/time >/dev/null || { echo "?"; return; }
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'
}

echo "files: field.tif $(du -h field.tif | cut -f1), tiled.tif $(du -h tiled.tif | cut -f1), field.asc $(du -h field.asc | cut -f1), big.csv $(du -h big.csv | cut -f1)"
"$bin" --convert=field.tif OUT.CSV
row() {  # label command...
  local label=$1
  shift
  printf '%-60s %6s ms %5s MB\n' "$label" "$(median_ms "$@")" "$(peak_mb "$@")"
}
pair() {  # file label: ours and gdal_translate's on it, in turn
  local ours=() theirs=()
  for _ in $(seq "$runs"); do
    ours+=("$(run_ms "$bin" --convert="$1" OUT.CSV)")
    theirs+=("$(run_ms gdal_translate -q -outsize 128 128 -r average "$1" small.tif)")
  done
  printf '%-60s %6s ms %5s MB\n' "gridlevs --convert 4000 x 4000 GeoTIFF$2" "$(median "${ours[@]}")" \
    "$(peak_mb "$bin" --convert="$1" OUT.CSV)"
  printf '%-60s %6s ms %5s MB\n' "gdal_translate -outsize 128 128 -r average$2" \
    "$(median "${theirs[@]}")" "$(peak_mb gdal_translate -q -outsize 128 128 -r average "$1" small.tif)"
}
pair field.tif ""
pair tiled.tif ", tiled DEFLATE"
row "gridlevs --convert 4000 x 4000 ESRI grid" "$bin" --convert=field.asc OUT.CSV
row "gridlevs --convert 100 MB CSV" "$bin" --convert=big.csv OUT.CSV
row "gridlevs --version" "$bin" --version
