#!/usr/bin/env bash
# gridlevs --convert against hostile and awkward sources and destinations: a table of cases, each
# checking the exit status, the message, DEST's bytes before and after (a good KEEP.CSV must
# survive every failure) and, for a good source, the --dump of the result.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$work" || exit 1

printf '1,2\n3,4\n' >small.csv
"$GRIDLEVS" --convert=small.csv KEEP.CSV 2>/dev/null || exit 1
keep=$(cat KEEP.CSV)
awk 'BEGIN { for (j = 0; j < 300; j++) { l = ""; for (i = 0; i < 400; i++) l = l (i ? "," : "") (i + 1000 * j); print l } }' >big.txt

# check NAME STATUS MESSAGE DUMP COMMAND...: COMMAND (run by bash, $G the program) exits with
# STATUS and says MESSAGE (a line of its standard error, "" for none expected); KEEP.CSV is as
# it was unless the command writes it; DUMP ("" for none) is the --dump of OUT.CSV, lines
# separated by "|".
check() {
  local name=$1 status=$2 message=$3 dump=$4
  shift 4
  rm -f OUT.CSV
  G=$GRIDLEVS bash -c "$*" >stdout 2>err
  local got=$?
  [ "$got" = "$status" ] || fail "$name: status $got, expected $status: $(cat err)"
  if [ -n "$message" ] && ! grep -qxF -- "$message" err; then
    fail "$name: no line '$message' in: $(cat err)"
  fi
  if [[ "$*" != *KEEP.CSV* || "$status" != 0 ]] && [ "$(cat KEEP.CSV)" != "$keep" ]; then
    fail "$name: KEEP.CSV changed"
    printf '%s' "$keep" >KEEP.CSV
  fi
  if ls -a | grep -q '^\.gl'; then
    fail "$name: a temporary file was left: $(ls -a)"
  fi
  if [ -n "$dump" ]; then
    local out
    out=$("$GRIDLEVS" --dump=OUT.CSV 2>&1 | tr '\n' '|')
    [ "$out" = "$dump|" ] || fail "$name: dump '$out', expected '$dump|'"
  fi
}

# DEST: replaced atomically, or left alone with the reason.
check "file size limit" 1 "gridlevs: KEEP.CSV not written: write failed: File too large" "" \
  'ulimit -f 8; "$G" --convert=big.txt KEEP.CSV'
check "full device" 1 "gridlevs: /dev/full not written: write failed: No space left on device" "" \
  '"$G" --convert=small.csv /dev/full'
check "no folder" 1 \
  "gridlevs: nodir/V.CSV not written: cannot create the temporary file: No such file or directory" "" \
  '"$G" --convert=small.csv nodir/V.CSV'
# An empty name names no file: a command line the program cannot use.
check "empty name" 2 \
  "gridlevs: --convert=SOURCE needs one destination file (DEST.CSV, or - for standard output)" "" \
  '"$G" --convert=small.csv ""'
chmod 640 KEEP.CSV
check "replaced, mode kept" 0 "" "" '"$G" --convert=small.csv KEEP.CSV && [ "$(stat -c %a KEEP.CSV)" = 640 ]'
mkfifo unread.fifo
check "FIFO nobody reads" 1 "gridlevs: unread.fifo not written: nothing reads the FIFO" "" \
  'timeout 5 "$G" --convert=small.csv unread.fifo'
# A reader already there, with no wait on timing: the shell holds the FIFO open both ways (which
# never blocks), the grid goes into the pipe's buffer, and the shell then reads it to the end.
check "FIFO read" 0 "" "2 2 4 1 1 0|1 2|3 4" \
  'exec 3<>unread.fifo; "$G" --convert=small.csv unread.fifo; s=$?
   exec 4<unread.fifo 3>&-; cat <&4 >OUT.CSV; exec 4<&-; exit $s'


# Sources: missing, endless, silent, binary.
check "missing file" 1 "gridlevs: nope.tif: No such file or directory" "" '"$G" --convert=nope.tif OUT.CSV'
# Without the GDAL module the refusal says that instead of pointing at the raster reader.
if [[ "$("$GRIDLEVS" --convert=- OUT.CSV </dev/zero 2>&1)" == *"built without GDAL"* ]]; then
  zeros="gridlevs: -: not a text grid, and this gridlevs was built without GDAL, which reads rasters"
else
  zeros="gridlevs: -: not a text grid (a raster is read from a regular file: name it)"
fi
check "zeros on standard input" 1 "$zeros" "" '"$G" --convert=- OUT.CSV </dev/zero'
check "binary past a text start" 1 "gridlevs: late.csv: line 17501 holds the byte 0x00, which no text grid has" "" \
  'yes 1,2 | head -c 70000 >late.csv; head -c 10 /dev/zero >>late.csv; "$G" --convert=late.csv OUT.CSV'
mkfifo silent.fifo
check "FIFO nobody writes" 1 "gridlevs: silent.fifo: nothing writes to the FIFO (waited 5 s)" "" \
  'timeout 20 "$G" --convert=silent.fifo OUT.CSV'
check "FIFO written" 0 "" "2 2 4 1 1 0|1 2|3 4" \
  '(cat small.csv >silent.fifo &); "$G" --convert=silent.fifo OUT.CSV'
check "standard input read twice" 0 "gridlevs: -: comma-separated values, 300 x 400 values" "" \
  'cat big.txt | "$G" --convert=- OUT.CSV'
check "names escaped" 1 'gridlevs: a\e]0;x^Gb^Jc: No such file or directory' "" \
  $'"$G" --convert=\'a\e]0;x\ab\nc\' OUT.CSV'
if address_limits; then
  # 30 MB of values through 20 MB of address space; and too little for even the buffers.
  awk 'BEGIN { for (j = 0; j < 3000; j++) { l = ""; for (i = 0; i < 1000; i++) l = l (i ? "," : "") ((i * j) % 977) / 8; print l } }' >wide.csv
  check "bounded memory" 0 "gridlevs: reduced to 221 x 74 by block averages" "" \
    'ulimit -v 20000; "$G" --convert=wide.csv OUT.CSV'
  check "out of memory" 1 "gridlevs: wide.csv: not enough memory to convert it" "" \
    'ulimit -v 6500; "$G" --convert=wide.csv OUT.CSV'
fi

# No wrong grid.
printf '1e308,-1e308\n1,2\n' >huge.csv
check "levels of huge values" 0 \
  "gridlevs: values rescaled: value = 2e+307 x written + -1e+308 (beyond single precision: header values 5 and 6 are 1 and 0)" \
  "2 2 9 1 1 0|10 0|5 5" '"$G" --convert=huge.csv --levels=5 OUT.CSV'
check "huge values unscaled" 1 \
  "gridlevs: huge.csv: row 1, column 2: -1e+308 is beyond half the single-precision range, which the levels around the data need (--levels=N rescales the values)" "" \
  '"$G" --convert=huge.csv OUT.CSV'
printf '1e400,1\n2,3\n' >over.csv
check "overflowing first row" 1 \
  "gridlevs: over.csv: line 1, field 1: '1e400' is beyond the range of double precision" "" \
  '"$G" --convert=over.csv OUT.CSV'
printf '1,inf\n2,3\n' >inf.csv
check "infinity" 1 "gridlevs: inf.csv: line 1, field 2: 'inf' is not a finite number" "" \
  '"$G" --convert=inf.csv OUT.CSV'
awk 'BEGIN { for (j = 0; j < 2; j++) { l = ""; for (i = 0; i < 100000; i++) l = l (i ? "," : "") 1; print l } }' >two.csv
check "two rows stay two" 0 "gridlevs: reduced to 2 x 8192 by block averages" "" '"$G" --convert=two.csv OUT.CSV'
printf '"","1990","1991","1992"\n"1",1.5,2,3\n"2",4,5,6\n' >r.csv
check "R's write.csv" 0 "gridlevs: r.csv: comma-separated values with a header row, 2 x 3 values" \
  "2 3 6 1.5 1 0|1.5 2 3|4 5 6" '"$G" --convert=r.csv OUT.CSV'
printf ',a,b\n0,1.5,2\n1,3,4\n' >pandas.csv
check "pandas' to_csv" 0 "" "2 2 4 1.5 1 0|1.5 2|3 4" '"$G" --convert=pandas.csv OUT.CSV'
# Every single comes back as itself, subnormals included.
printf '1e-44,1.401298464324817e-45\n1.7e38,-1.1754942106924411e-38\n' >singles.csv
check "singles come back" 0 "" \
  "2 2 1.69999998e+38 -1.17549421e-38 1 0|9.80908925e-45 1.40129846e-45|1.69999998e+38 -1.17549421e-38" \
  '"$G" --convert=singles.csv OUT.CSV'

# The program's own grid files, CR LF or LF: the values come through, --levels re-levels them.
values=$("$GRIDLEVS" --dump="$src/samples/TEST.CSV" | tail -n +2 | tr '\n' '|')
tr -d '\r' <"$src/samples/TEST.CSV" >lf.csv
for source in "$src/samples/TEST.CSV" lf.csv; do
  check "grid file $source" 0 "" "" "\"\$G\" --convert=$(printf %q "$source") OUT.CSV"
  [ "$("$GRIDLEVS" --dump=OUT.CSV | tail -n +2 | tr '\n' '|')" = "$values" ] ||
    fail "$source: values changed"
done
check "grid file re-levelled" 0 "gridlevs: levels every 2 from 1 to 9: 5 contour levels" "" \
  '"$G" --convert=lf.csv --levels=5 OUT.CSV'

finish "convert limits"
