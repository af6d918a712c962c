#!/usr/bin/env bash
# What the command line adds around the program, with redirected streams: a grid file named on
# the command line as the first answer (exact transcript), --batch over good and missing files
# (lines, status, pictures equal to a single run's), --dump=-, the hint for LF line ends, and
# the exit status of a snapshot that could not be written.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
cp "$src"/samples/*.CSV "$work/"
cd "$work" || exit 1

# The file name typed as if by the user; the dialogue goes on from the keyboard.
out=$(printf 'E\n' | "$GRIDLEVS" --screen=none TEST.CSV 2>&1; echo "|$?")
expect_eq "first answer" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\n|0' "$out"
out=$("$GRIDLEVS" --screen none nofile </dev/null 2>&1 | mask_address; echo "|$?")
expect_eq "first answer missing" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? nofile\n\nFile not found in module GRIDLEVS at address HHHH:HHHH\n|0' "$out"
# A comma is refused by the console as if typed, and the next answer is asked for.
out=$(printf 'TEST.CSV\nE\n' | "$GRIDLEVS" --screen=none 'a,b' 2>&1; echo "|$?")
expect_eq "first answer refused" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? a,b\n\nRedo from start\nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\n|0' "$out"

# Batch: three good files and a missing one.
out=$("$GRIDLEVS" --batch=pictures TEST.CSV SADDLE.CSV nofile.csv ./FIELD128.CSV 2>err; echo "|$?")
expect_eq "batch stdout" $'TEST.CSV: pictures/TEST.png\nSADDLE.CSV: pictures/SADDLE.png\n./FIELD128.CSV: pictures/FIELD128.png\n|1' "$out"
expect_eq "batch stderr" "nofile.csv: File not found in module GRIDLEVS at address HHHH:HHHH
3 drawn, 1 failed" "$(mask_address <err)"
[ ! -e pictures/nofile.png ] || fail "a picture for the missing file"
for name in TEST SADDLE FIELD128; do
  printf '%s.CSV\nE\n' "$name" | "$GRIDLEVS" --screen=none --snapshot="single-$name.png" >/dev/null
  cmp -s "single-$name.png" "pictures/$name.png" ||
    fail "the batch picture of $name is not the single run's"
done
out=$("$GRIDLEVS" --batch pictures TEST.CSV SADDLE.CSV 2>&1; echo "|$?")
expect_eq "batch all good" $'TEST.CSV: pictures/TEST.png\nSADDLE.CSV: pictures/SADDLE.png\n2 drawn, 0 failed\n|0' "$out"

# --dump=- reads standard input.
expect_eq "dump stdin" "$("$GRIDLEVS" --dump=TEST.CSV)" "$("$GRIDLEVS" --dump=- <TEST.CSV)"

# A file with LF line ends: the report, then one line naming the converter.
printf '3,4,5,1,0,0\n0,2,4,6\n1,2,3,4\n5,6,7,8\n' >lf.csv
out=$("$GRIDLEVS" --dump=lf.csv 2>&1 | mask_address; echo "|${PIPESTATUS[0]}")
expect_eq "LF hint" "Input past end of file in module GRIDLEVS at address HHHH:HHHH
gridlevs: the lines of this file end in LF alone, which joins the numbers around it; grid files end lines in CR LF: gridlevs --convert=lf.csv NEW.CSV writes one
|1" "$out"
# ... whose advice works: the converter reads its own grid files, whatever their line ends.
"$GRIDLEVS" --convert=lf.csv NEW.CSV 2>/dev/null || fail "the LF hint's advice fails"
expect_eq "LF hint's advice" $'3 4 8 0 1 0\n0 2 4 6\n1 2 3 4\n5 6 7 8' "$("$GRIDLEVS" --dump=NEW.CSV)"
# No hint for CR LF files, whatever their error.
printf '3,4,5,1,0,0\r\n0,2\r\n' >short.csv
expect_eq "no hint" 1 "$("$GRIDLEVS" --dump=short.csv 2>&1 | wc -l)"

# A snapshot that cannot be written: the report stays, the exit status is 1.
mkdir locked && chmod a-w locked
if [ "$(id -u)" -ne 0 ]; then
  out=$(printf 'TEST.CSV\nE\n' | "$GRIDLEVS" --screen=none --snapshot=locked/x.png 2>&1 >/dev/null; echo "|$?")
else
  out=$(printf 'TEST.CSV\nE\n' | "$GRIDLEVS" --screen=none --snapshot=nodir/x.png 2>&1 >/dev/null; echo "|$?")
fi
case "$out" in "gridlevs: snapshot "*" not written: "*"|1") ;; *) fail "snapshot status: $out" ;; esac

finish "command-line files"
