#!/usr/bin/env bash
# Times the converter on a 4000 x 4000 GeoTIFF (16 million single-precision values, reduced to
# 128 x 128 by block averages) and on the same grid as an ESRI ASCII grid; and the start of the
# program (--version), which never loads GDAL: the raster module is loaded only by --convert.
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

median_ms() {  # command... -> median wall time of $runs runs in milliseconds
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

echo "files: field.tif $(du -h field.tif | cut -f1), field.asc $(du -h field.asc | cut -f1)"
"$bin" --convert=field.tif OUT.CSV
echo "convert 4000 x 4000 GeoTIFF:        $(median_ms "$bin" --convert=field.tif OUT.CSV) ms (median of $runs)"
echo "convert 4000 x 4000 ESRI ASCII grid: $(median_ms "$bin" --convert=field.asc OUT.CSV) ms (median of $runs)"
echo "gridlevs --version:                  $(median_ms "$bin" --version) ms"
