#!/usr/bin/env bash
# gridlevs --convert on small files of each text format (LF, CR LF and CR line ends, no-data
# values, a header row, a grid over the size limit), each checked by loading its output with
# --dump; --levels; standard output as the destination; refusals.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$work" || exit 1

# expect_conversion NAME EXPECTED_DUMP [OPTIONS...]: NAME converts and its grid file dumps as
# EXPECTED_DUMP (lines separated by "|").
expect_conversion() {
  local name=$1 expected=$2
  shift 2
  rm -f OUT.CSV
  if ! "$GRIDLEVS" --convert="$name" OUT.CSV "$@" 2>err; then
    fail "--convert=$name: $(cat err)"
    return
  fi
  local dump
  dump=$("$GRIDLEVS" --dump=OUT.CSV 2>&1 | tr '\n' '|')
  if [ "$dump" != "$expected|" ]; then
    fail "--convert=$name $*: dump '$dump', expected '$expected|'"
  fi
  if grep -q $'[^\r]$' OUT.CSV; then
    fail "--convert=$name: a line of the grid file does not end in CR LF"
  fi
}

printf 'ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 5\nNODATA_value -9999\n1 2 3\n4 -9999 6.25\n' >lf.asc
printf 'ncols 3\r\nnrows 2\r\nxllcorner 10\r\nyllcorner 20\r\ncellsize 5\r\nNODATA_value -9999\r\n1 2 3\r\n4 -9999 6.25\r\n' >crlf.asc
printf 'ncols 3\rnrows 2\rxllcorner 10\ryllcorner 20\rcellsize 5\rNODATA_value -9999\r1 2 3\r4 -9999 6.25\r' >cr.asc
for f in lf.asc crlf.asc cr.asc; do
  expect_conversion "$f" "2 3 6.25 1 1 0|1 2 3|4 -1 6.25"
done
printf 'DSAA\n3 2\n0 2\n0 1\n1 6\n1 2 3\n4 5 1.70141e+38\n' >surfer.grd
expect_conversion surfer.grd "2 3 5 1 1 0|4 5 -1|1 2 3"
printf 'x,y,z\r\n0.1,0.2,0.3\r\n0.4,,0.6\r\n' >header.csv
expect_conversion header.csv "2 3 0.600000024 0.100000001 1 0|0.100000001 0.200000003 0.300000012|0.400000006 -1.89999998 0.600000024"
printf '7\t8\t9\n10\t11\t12\n' >matrix.tsv
expect_conversion matrix.tsv "2 3 12 7 1 0|7 8 9|10 11 12"
printf '1 2  3\n  4 5 6\n' >blanks.txt
expect_conversion blanks.txt "2 3 6 1 1 0|1 2 3|4 5 6"
# 0 ... 1: a step of 2 gives no contour; about 4 levels after rescaling (1, 3, 5, 7).
expect_conversion header.csv "2 3 7 1 0.0625 0.100000001|0 1.60000002 3.20000005|4.80000019 -1 8" --levels=4

# 300 x 400 values i + 1000 j reduced to 110 x 147 by block averages; the top row first.
awk 'BEGIN { for (j = 0; j < 300; j++) { line = ""; for (i = 0; i < 400; i++) line = line (i ? "," : "") (i + 1000 * j); print line } }' >big.csv
"$GRIDLEVS" --convert=big.csv BIG.CSV 2>err || fail "big.csv: $(cat err)"
grep -q "reduced to 110 x 147 by block averages" err || fail "no reduction reported: $(cat err)"
dump=$("$GRIDLEVS" --dump=BIG.CSV)
header=$(head -n 1 <<<"$dump")
[ "$header" = "110 147 298898.5 1001 1 0" ] || fail "reduced header '$header'"
# The first block holds rows 0..2 and columns 0..2: its mean is 1 + 1000 x 1.
first=$(sed -n 2p <<<"$dump" | cut -d' ' -f1)
[ "$first" = "1001" ] || fail "first reduced value '$first'"

# Standard output as the destination: the grid file and nothing else.
"$GRIDLEVS" --convert=matrix.tsv - 2>/dev/null >stdout.csv
printf '2,3,12,7,1,0\r\n7,8,9\r\n10,11,12\r\n' | cmp -s - stdout.csv || fail "stdout: $(od -c stdout.csv)"

# Standard input as the source: a pipe of text in, a grid file out.
out=$(printf '1 2\n3 4\n' | "$GRIDLEVS" --convert=- - 2>/dev/null | "$GRIDLEVS" --dump=-)
[ "$out" = $'2 2 4 1 1 0\n1 2\n3 4' ] || fail "stdin to stdout gives '$out'"

# A destination name the dialogue refuses is written, with a note saying what typing it gives.
"$GRIDLEVS" --convert=matrix.tsv my.data.csv 2>err || fail "my.data.csv not written"
grep -q "^gridlevs: note: my.data.csv was written, but typed as a file name it gives: Bad file name in module" err ||
  fail "no note for my.data.csv: $(cat err)"
"$GRIDLEVS" --convert=matrix.tsv GOOD.CSV 2>err && ! grep -q "note:" err || fail "a note for GOOD.CSV"

# Refusals: status 1, the reason on standard error, no file written.
printf '1,2\n3\n' >ragged.csv
for name in ragged.csv nosuchfile; do
  rm -f OUT.CSV
  if "$GRIDLEVS" --convert="$name" OUT.CSV 2>err || [ -e OUT.CSV ] || ! grep -q "^gridlevs: $name: " err; then
    fail "--convert=$name should fail: $(cat err)"
  fi
done
grep -q "line 2 has 1 values, line 1 has 2" <("$GRIDLEVS" --convert=ragged.csv - 2>&1) ||
  fail "ragged rows not explained"

finish "convert"
