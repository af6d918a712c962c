#!/usr/bin/env bash
# Rasters through GDAL: a GeoTIFF and a NetCDF file made from an ESRI ASCII grid with GDAL's own
# gdal_translate convert to the same grid file as the text grid; and a real dataset, R's volcano
# (Maunga Whau), as a GeoTIFF through the converter and --batch to the expected picture.
set -uo pipefail
: "${GRIDLEVS:?}" "${GRIDLEVS_SOURCE_DIR:?}"
command -v gdal_translate >/dev/null || { echo "skipped: gdal_translate (gdal-bin) is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0

printf 'ncols 4\nnrows 3\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n1 2 3 4\n5 -9999 7 8\n9 10 11 12.5\n' >small.asc
gdal_translate -q -of GTiff small.asc small.tif || exit 1
if "$GRIDLEVS" --convert=small.tif - 2>&1 | grep -q "built without GDAL"; then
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

[ "$fail" -eq 0 ] && echo "convert rasters: all passed"
exit "$fail"
