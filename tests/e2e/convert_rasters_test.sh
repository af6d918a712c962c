#!/usr/bin/env bash
# Rasters through GDAL: a GeoTIFF and a NetCDF file made from an ESRI ASCII grid with GDAL's own
# gdal_translate convert to the same grid file as the text grid; and a real dataset, R's volcano
# (Maunga Whau), and matplotlib's sample DEM of the Jacksboro fault (344 x 403, reduced), each as
# a GeoTIFF through the converter and --batch to the expected picture.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
command -v gdal_translate >/dev/null || skip "gdal_translate (gdal-bin) is missing"
cd "$work" || exit 1

printf 'ncols 4\nnrows 3\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n1 2 3 4\n5 -9999 7 8\n9 10 11 12.5\n' >small.asc
gdal_translate -q -of GTiff small.asc small.tif || exit 1
without=$("$GRIDLEVS" --convert=small.tif - 2>&1)  # not through a pipe: its status counts
[[ "$without" != *"built without GDAL"* ]] || skip "this gridlevs was built without GDAL"
"$GRIDLEVS" --convert=small.asc TEXT.CSV 2>/dev/null
expected=$("$GRIDLEVS" --dump=TEXT.CSV)
[ "$expected" = $'3 4 12.5 1 1 0\n1 2 3 4\n5 -1 7 8\n9 10 11 12.5' ] || fail "text grid dump '$expected'"

check_raster() {  # FILE FORMAT_NAME
  local err
  if ! "$GRIDLEVS" --convert="$1" RASTER.CSV 2>err; then
    fail "--convert=$1: $(cat err)"
    return
  fi
  grep -q "^gridlevs: $1: $2, 3 x 4 values$" err || fail "$1 summary: $(cat err)"
  local dump
  dump=$("$GRIDLEVS" --dump=RASTER.CSV)
  [ "$dump" = "$expected" ] || fail "$1 dumps as '$dump'"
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
[ "$dump" = $'3 4 12.5 1 1 0\n9 10 11 12.5\n5 -1 7 8\n1 2 3 4' ] || fail "south-first raster dumps as '$dump'"

# A raster large enough for several threads, in compressed tiles of 16-bit whole numbers stored
# south first, with a hole of no data: the same grid file as its ESRI grid (north row first),
# which the text reader averages a value at a time, whatever the number of threads.
python3 - <<'PY' || exit 1
rows, cols = 2000, 2100
lines = [" ".join("-9999" if (c - 700) ** 2 + (r - 900) ** 2 < 40000 else
                  str((r * 7 + c * 13) % 20011 - 10000) for c in range(cols)) for r in range(rows)]
head = f"ncols {cols}\nnrows {rows}\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
open("tiles.asc", "w").write(head + "\n".join(lines) + "\n")
open("north.asc", "w").write(head + "\n".join(reversed(lines)) + "\n")
PY
gdal_translate -q -ot Int16 -co TILED=YES -co COMPRESS=DEFLATE -a_ullr 0 0 2100 2000 tiles.asc \
  tiles.tif || exit 1
"$GRIDLEVS" --convert=north.asc NORTH.CSV 2>/dev/null || fail "north.asc"
for threads in 1 4; do
  GRIDLEVS_THREADS=$threads "$GRIDLEVS" --convert=tiles.tif TILES.CSV 2>err || fail "tiles.tif: $(cat err)"
  cmp -s TILES.CSV NORTH.CSV || fail "tiles.tif with $threads threads differs from its ESRI grid"
done

# Values in double precision; sparse rasters refused in bounded memory or read window by window;
# raw VRT bands refused; XYZ points laid out; NetCDF variables named.
expect_line() {  # NAME STATUS LINE COMMAND...
  local name=$1 status=$2 line=$3
  shift 3
  "$@" >out 2>err
  local got=$?
  [ "$got" = "$status" ] && grep -qxF -- "$line" err || fail "$name: status $got: $(cat err)"
}
printf 'ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1e300 2e300\n3e300 1e300\n' >f64.asc
gdal_translate -q -oo DATATYPE=Float64 -ot Float64 f64.asc f64.tif || exit 1
expect_line "Float64" 0 "gridlevs: levels every 2 from 1 to 5: 3 contour levels" \
  "$GRIDLEVS" --convert=f64.tif --levels=3 F64.CSV
[ "$("$GRIDLEVS" --dump=F64.CSV | tr '\n' '|')" = "2 2 5 1 1 0|0 3|6 0|" ] || fail "Float64 values"
gdal_create -q -of GTiff -ot Float32 -outsize 2000000000 1 -co SPARSE_OK=YES wide.tif || exit 1
expect_line "one row of 2e9" 1 \
  "gridlevs: wide.tif: its blocks of 2000000000 x 1 values make a row of blocks of 7629 MB, more than the converter reads at once (1024 MB)" \
  "$GRIDLEVS" --convert=wide.tif W.CSV
gdal_create -q -of GTiff -ot Float32 -outsize 3 20000000 -co SPARSE_OK=YES tall.tif || exit 1
expect_line "20 million rows" 0 "gridlevs: reduced to 8192 x 2 by block averages" "$GRIDLEVS" --convert=tall.tif T.CSV
printf '<VRTDataset rasterXSize="10" rasterYSize="10"><VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand"><SourceFilename>/etc/passwd</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>10</LineOffset></VRTRasterBand></VRTDataset>' >raw.vrt
expect_line "raw VRT" 1 \
  "gridlevs: raw.vrt: a virtual raster (VRT) with a raw band, which would read another file's bytes as values: refused" \
  "$GRIDLEVS" --convert=raw.vrt R.CSV
for y in 30 20 10; do for x in 1 2 3 4; do echo "$x $y $((x * y))"; done; done >points.xyz
expect_line "XYZ" 0 "gridlevs: points.xyz: ASCII Gridded XYZ, 3 x 4 values" "$GRIDLEVS" --convert=points.xyz P.CSV
cat >two.vrt <<'VRT'
<VRTDataset><Group name="/"><Dimension name="y" size="2"/><Dimension name="x" size="2"/>
<Array name="temp"><DataType>Float32</DataType><DimensionRef ref="y"/><DimensionRef ref="x"/><InlineValuesWithValueElement><Value>1</Value><Value>2</Value><Value>3</Value><Value>4</Value></InlineValuesWithValueElement></Array>
<Array name="pres"><DataType>Float32</DataType><DimensionRef ref="y"/><DimensionRef ref="x"/><InlineValuesWithValueElement><Value>5</Value><Value>6</Value><Value>7</Value><Value>8</Value></InlineValuesWithValueElement></Array>
</Group></VRTDataset>
VRT
if gdalmdimtranslate -q two.vrt vol.nc 2>/dev/null; then
  expect_line "two variables" 1 "gridlevs: vol.nc: it has 2 variables (pres, temp): name one, as NETCDF:vol.nc:pres" \
    "$GRIDLEVS" --convert=vol.nc V.CSV
  expect_line "no such variable" 1 "gridlevs: NETCDF:vol.nc:nosuch: no variable 'nosuch' in vol.nc (it has: pres, temp)" \
    "$GRIDLEVS" --convert=NETCDF:vol.nc:nosuch V.CSV
  expect_line "a variable named" 0 "gridlevs: NETCDF:vol.nc:temp: Network Common Data Format, 2 x 2 values" \
    "$GRIDLEVS" --convert=NETCDF:vol.nc:temp V.CSV
fi

# A text grid of a format the converter reads is refused as it, not read again by GDAL (which
# takes what it cannot read for 0); complex values refused; signed bytes of a Byte band marked
# so; a band's scale and offset applied.
printf 'ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 x\n3 inf\n' >bad.asc
expect_line "bad ESRI value" 1 "gridlevs: bad.asc: ESRI ASCII grid: row 1, column 2: 'x' is not a number" \
  "$GRIDLEVS" --convert=bad.asc B.CSV
# GRASS grids are read by the converter itself (GDAL took 'x' for 0 and ignored the multiplier):
# a valid one gives the grid file of the same ESRI grid; text formats only GDAL reads have their
# values checked (GDAL took '1,5' for 1.5 in XYZ, 'x' for 0 in ZMap).
printf 'north: 230\nsouth: 200\neast: 140\nwest: 100\nrows: 3\ncols: 4\nnull: -9999\n1 2 3 4\n5 -9999 7 8\n9 10 11 12.5\n' >small.grass
"$GRIDLEVS" --convert=small.grass GRASS.CSV 2>/dev/null || fail "small.grass"
cmp -s GRASS.CSV TEXT.CSV || fail "a GRASS grid differs from its ESRI grid"
printf 'north: 1\nsouth: 0\neast: 2\nwest: 0\nrows: 1\ncols: 2\n1 x\n' >bad.grass
expect_line "bad GRASS value" 1 "gridlevs: bad.grass: GRASS ASCII grid: row 1, column 2: 'x' is not a number" \
  "$GRIDLEVS" --convert=bad.grass B.CSV
printf '0 1 1\n1 1 2\n0 0 3\n1 0 1,5\n' >comma.xyz
expect_line "XYZ decimal comma" 1 "gridlevs: comma.xyz: line 4, field 3: '1,5' is not a number" \
  "$GRIDLEVS" --convert=comma.xyz B.CSV
gdal_translate -q -of ZMap small.asc small.zmap || exit 1
sed 's/ 7\.0000000/         x/' small.zmap >bad.zmap
expect_line "bad ZMap value" 1 "gridlevs: bad.zmap: ZMap Plus Grid: line 11, field 2: 'x' is not a number" \
  "$GRIDLEVS" --convert=bad.zmap B.CSV
# R objects in ASCII, USGS DEMs and composite theme grids too: GDAL took '0x10' for 16 in R, '1x'
# for 1 at the end of a DEM's profile, 'x' for no data in a theme grid.
gdal_translate -q -of R -co ASCII=YES small.asc small.r || exit 1
check_raster small.r "R Object Data Store"
sed '14s/.*/0x10/' small.r >bad.r
expect_line "bad R value" 1 "gridlevs: bad.r: R Object Data Store: line 14, field 1: '0x10' is not a number" \
  "$GRIDLEVS" --convert=bad.r B.CSV
printf 'ncols 4\nnrows 3\nxllcorner -100\nyllcorner 40\ncellsize 0.001\n1 2 3 4\n5 6 7 8\n9 10 11 12\n' >geo.asc
gdal_translate -q -of USGSDEM -a_srs EPSG:4267 geo.asc geo.dem || exit 1
expect_line "USGS DEM" 0 "gridlevs: geo.dem: USGS Optional ASCII DEM (and CDED), 3 x 4 values" \
  "$GRIDLEVS" --convert=geo.dem D.CSV
[ "$("$GRIDLEVS" --dump=D.CSV | tr '\n' '|')" = "3 4 12 1 1 0|1 2 3 4|5 6 7 8|9 10 11 12|" ] || fail "USGS DEM values"
python3 -c 'import sys; d = open("geo.dem").read(); sys.stdout.write(d[:1180] + "    1x" + d[1186:])' >bad.dem
expect_line "bad DEM value" 1 \
  "gridlevs: bad.dem: USGS Optional ASCII DEM (and CDED): profile 1, value 3: '1x' is not a whole number" \
  "$GRIDLEVS" --convert=bad.dem B.CSV
python3 - <<'PY' || exit 1
head = ["%10d%10d%10d%5d%5d%10d%5d" % (1, 0, 2, 0, 200, 0, 17), "%5d%5d%5d%5d" % (1, 1, 2, 1), "",
        " " * 40 + "%10d%10d" % (500000, 4000000), "T"]
cells = [" 17  500100 3999900        10", " 17  500300 3999900         x"]
open("bad.ctg", "w").write("".join(r.ljust(80) for r in head + [c + "%10d" % 1 * 5 for c in cells]))
PY
expect_line "bad theme grid code" 1 \
  "gridlevs: bad.ctg: USGS LULC Composite Theme Grid: record 7, field 4: 'x' is not a whole number" \
  "$GRIDLEVS" --convert=bad.ctg B.CSV
printf 'ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n128 255 0 127\n' >bytes.asc
gdal_translate -q -ot Byte -of XPM bytes.asc bytes.xpm || exit 1
rows=$(grep -c '' bytes.xpm)  # the one row of pixels is the last line but one
sed "$((rows - 1))s/.\",\$/~\",/" bytes.xpm >bad.xpm
expect_line "bad pixmap colour" 1 \
  "gridlevs: bad.xpm: X11 PixMap Format: line $((rows - 1)), pixel 4: '~' is not one of its colours" \
  "$GRIDLEVS" --convert=bad.xpm B.CSV
gdal_create -q -of GTiff -ot CFloat32 -outsize 3 2 -burn 1 complex.tif || exit 1
expect_line "complex" 1 "gridlevs: complex.tif: its band holds complex numbers (CFloat32), which have no one value to draw" \
  "$GRIDLEVS" --convert=complex.tif C.CSV
gdal_translate -q -ot Byte -co PIXELTYPE=SIGNEDBYTE bytes.asc signed.tif || exit 1
[ "$("$GRIDLEVS" --convert=signed.tif - 2>/dev/null | tr '\r\n' '|:')" = "1,4,127,-128,1,0|:-128,-1,0,127|:" ] ||
  fail "signed bytes: $("$GRIDLEVS" --convert=signed.tif - 2>&1)"
gdal_translate -q -a_scale 0.5 -a_offset 10 small.asc scaled.tif || exit 1
dump=$("$GRIDLEVS" --convert=scaled.tif - 2>/dev/null | "$GRIDLEVS" --dump=-)
[ "$dump" = $'3 4 16.25 10.5 1 0\n10.5 11 11.5 12\n12.5 8.5 13.5 14\n14.5 15 15.5 16.25' ] ||
  fail "scale and offset: '$dump'"

# Neither text nor a raster GDAL knows.
head -c 2000 /dev/urandom >noise.bin
if "$GRIDLEVS" --convert=noise.bin - 2>err >/dev/null || ! grep -q '^gridlevs: noise.bin: ' err; then
  fail "a file of noise converted: $(cat err)"
fi

if command -v Rscript >/dev/null && command -v compare >/dev/null; then
  Rscript -e '
    v <- datasets::volcano
    con <- file("volcano.asc", "w")
    cat("ncols ", ncol(v), "\nnrows ", nrow(v), "\nxllcorner 0\nyllcorner 0\ncellsize 10\n", sep = "", file = con)
    write.table(v, con, row.names = FALSE, col.names = FALSE)
    close(con)' || exit 1
  gdal_translate -q volcano.asc volcano.tif || exit 1
  "$GRIDLEVS" --convert=volcano.tif VOLCANO.CSV --levels=10 2>/dev/null || fail "volcano.tif"
  out=$("$GRIDLEVS" --batch=maps VOLCANO.CSV)
  [ "$out" = "VOLCANO.CSV: maps/VOLCANO.png" ] || fail "batch said '$out'"
  differing=$(compare -metric AE maps/VOLCANO.png "$src/tests/data/pictures/volcano-levels-10.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "the volcano: $differing pixels differ"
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
  "$GRIDLEVS" --convert=dem.tif DEM.CSV --levels=15 2>err || fail "dem.tif: $(cat err)"
  grep -q "reduced to 118 x 138 by block averages" err || fail "DEM reduction: $(cat err)"
  "$GRIDLEVS" --batch=maps DEM.CSV >/dev/null
  differing=$(compare -metric AE maps/DEM.png "$src/tests/data/pictures/jacksboro-dem-levels-15.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "the Jacksboro DEM: $differing pixels differ"
else
  echo "note: matplotlib's sample data (python-matplotlib-data) missing: the DEM is left out"
fi

finish "convert rasters"
