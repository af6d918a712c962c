#!/usr/bin/env bash
# Rasters through GDAL: a GeoTIFF and a NetCDF file made from an ESRI ASCII grid with GDAL's own
# gdal_translate convert to the same grid file as the text grid; and a real dataset, R's volcano
# (Maunga Whau), and matplotlib's sample DEM of the Jacksboro fault (344 x 403, reduced), each as
# a GeoTIFF through the converter and --batch to the expected picture.
set -uo pipefail
: "${GRIDLEVS:?}" "${GRIDLEVS_SOURCE_DIR:?}"
command -v gdal_translate >/dev/null || { echo "skipped: gdal_translate (gdal-bin) is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

printf 'ncols 4\nnrows 3\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n1 2 3 4\n5 -9999 7 8\n9 10 11 12.5\n' >small.asc
gdal_translate -q -of GTiff small.asc small.tif || exit 1
without=$("$GRIDLEVS" --convert=small.tif - 2>&1)  # not through a pipe: its status counts
if [[ "$without" == *"built without GDAL"* ]]; then
  echo "skipped: this gridlevs was built without GDAL"
  exit 77
fi
"$GRIDLEVS" --convert=small.asc TEXT.CSV 2>/dev/null
expected=$("$GRIDLEVS" --dump=TEXT.CSV)
[ "$expected" = $'3 4 12.5 1 1 0\n1 2 3 4\n5 -1 7 8\n9 10 11 12.5' ] || { echo "FAIL: text grid dump '$expected'"; fail=1; }

check_raster() {  # FILE FORMAT_NAME
  local err
  if ! "$GRIDLEVS" --convert="$1" RASTER.CSV 2>err; then
    echo "FAIL: --convert=$1: $(cat err)"
    fail=1
    return
  fi
  grep -q "^gridlevs: $1: $2, 3 x 4 values$" err || { echo "FAIL: $1 summary: $(cat err)"; fail=1; }
  local dump
  dump=$("$GRIDLEVS" --dump=RASTER.CSV)
  [ "$dump" = "$expected" ] || { echo "FAIL: $1 dumps as '$dump'"; fail=1; }
}
check_raster small.tif GeoTIFF
if gdal_translate -q -of netCDF small.asc small.nc 2>/dev/null; then
  check_raster small.nc "Network Common Data Format"
else
  echo "note: this GDAL writes no NetCDF; that part is left out"
fi

# A raster stored south row first (a positive row step): the north row is still written first.
gdal_translate -q -a_ullr 100 200 140 230 small.asc south.tif || exit 1
dump=$("$GRIDLEVS" --convert=south.tif - 2>/dev/null | "$GRIDLEVS" --dump=-)
[ "$dump" = $'3 4 12.5 1 1 0\n9 10 11 12.5\n5 -1 7 8\n1 2 3 4' ] || { echo "FAIL: south-first raster dumps as '$dump'"; fail=1; }

# Neither text nor a raster GDAL knows.
head -c 2000 /dev/urandom >noise.bin
if "$GRIDLEVS" --convert=noise.bin - 2>err >/dev/null || ! grep -q '^gridlevs: noise.bin: ' err; then
  echo "FAIL: a file of noise converted: $(cat err)"
  fail=1
fi

if command -v Rscript >/dev/null && command -v compare >/dev/null; then
  Rscript -e '
    v <- datasets::volcano
    con <- file("volcano.asc", "w")
    cat("ncols ", ncol(v), "\nnrows ", nrow(v), "\nxllcorner 0\nyllcorner 0\ncellsize 10\n", sep = "", file = con)
    write.table(v, con, row.names = FALSE, col.names = FALSE)
    close(con)' || exit 1
  gdal_translate -q volcano.asc volcano.tif || exit 1
  "$GRIDLEVS" --convert=volcano.tif VOLCANO.CSV --levels=10 2>/dev/null || { echo "FAIL: volcano.tif"; fail=1; }
  out=$("$GRIDLEVS" --batch=maps VOLCANO.CSV)
  [ "$out" = "VOLCANO.CSV: maps/VOLCANO.png" ] || { echo "FAIL: batch said '$out'"; fail=1; }
  differing=$(compare -metric AE maps/VOLCANO.png "$GRIDLEVS_SOURCE_DIR/tests/data/pictures/volcano-levels-10.png" null: 2>&1)
  [ "$differing" = "0" ] || { echo "FAIL: the volcano: $differing pixels differ"; fail=1; }
else
  echo "note: Rscript or ImageMagick missing: the volcano is left out"
fi

dem=/usr/share/matplotlib/mpl-data/sample_data/jacksboro_fault_dem.npz
if [ -f "$dem" ] && command -v compare >/dev/null; then
  # The elevations (little-endian 16-bit, north row first) out of the NumPy archive, with an ENVI
  # header for GDAL.
  python3 - "$dem" <<'PY' || exit 1
import struct, sys, zipfile
data = zipfile.ZipFile(sys.argv[1]).read("elevation.npy")
header = struct.unpack("<H", data[8:10])[0]
assert b"'shape': (344, 403)" in data[10:10 + header] and b"<i2" in data[10:10 + header]
open("dem.raw", "wb").write(data[10 + header:])
open("dem.hdr", "w").write("ENVI\nsamples = 403\nlines = 344\nbands = 1\nheader offset = 0\n"
                           "data type = 2\ninterleave = bsq\nbyte order = 0\n")
PY
  gdal_translate -q -of GTiff dem.raw dem.tif || exit 1
  "$GRIDLEVS" --convert=dem.tif DEM.CSV --levels=15 2>err || { echo "FAIL: dem.tif: $(cat err)"; fail=1; }
  grep -q "reduced to 118 x 138 by block averages" err || { echo "FAIL: DEM reduction: $(cat err)"; fail=1; }
  "$GRIDLEVS" --batch=maps DEM.CSV >/dev/null
  differing=$(compare -metric AE maps/DEM.png "$GRIDLEVS_SOURCE_DIR/tests/data/pictures/jacksboro-dem-levels-15.png" null: 2>&1)
  [ "$differing" = "0" ] || { echo "FAIL: the Jacksboro DEM: $differing pixels differ"; fail=1; }
else
  echo "note: matplotlib's sample data (python-matplotlib-data) missing: the DEM is left out"
fi

[ "$fail" -eq 0 ] && echo "convert rasters: all passed"
exit "$fail"
