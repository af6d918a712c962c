#!/usr/bin/env bash
# The start-up dialogue with redirected streams: for each way the grid file can fail, the exact
# transcript (banner, prompt with the answer, the report line) and exit status 0.
set -u
source "$(dirname "$0")/lib/common.sh"
cd "$work"
cp "$src/samples/TEST.CSV" .
mkdir SUB
printf '128,129,0,0,0,0\r\n' >BIG.CSV
printf '2,2,0,0,0,0\r\n1,2\r\n3\r\n' >SHORT.CSV
printf '2,2,0,0,0,0\r\n1,2\r\n3,\x1a4\r\n' >CTRLZ.CSV
printf '1,1,0,0,0,0\r\n1E39\r\n' >HUGE.CSV

# expect ANSWER ERROR_TEXT: the dialogue fails after ANSWER with that report.
expect() {
  local answer=$1 text=$2 out
  out=$(printf '%s\n' "$answer" | "$bin" --screen=none 2>&1; echo "|$?")
  expect_eq "answer '$answer'" \
    "SAMPLE DATA IS ' TEST.CSV ' "$'\n'"ENTER FILE NAME ? $answer"$'\n\n'"$text in module GRIDLEVS at address HHHH:HHHH"$'\n|0' \
    "$(printf '%s' "$out" | mask_address)"
}

expect "" "Bad file name or number"
expect "   " "Bad file name or number"
expect "nofile" "File not found"
expect "*.CSV" "Bad file name"
expect '"A,B"' "Bad file name"
expect "KYBD:" "Device unavailable"
expect "lpt1:data" "Device unavailable"
expect "C:TEST.CSV" "Device unavailable"
expect 'NODIR\TEST.CSV' "Path not found"
expect "SUB" "Path/File access error"
expect ".HIDDEN" "Bad file name"
expect "BIG.CSV" "Subscript out of range"
expect "SHORT.CSV" "Input past end of file"
expect "CTRLZ.CSV" "Input past end of file"
expect "HUGE.CSV" "Overflow"

# The name as a user types it in another case still finds the file.
out=$(printf 'test.csv\nE\n' | "$bin" --screen=none 2>&1; echo "|$?")
expect_eq "lower-case name" \
  "SAMPLE DATA IS ' TEST.CSV ' "$'\n'"ENTER FILE NAME ? test.csv"$'\n'"(M)ore or (E)nd ? E"$'\n|0' "$out"

finish "dialogue errors"
