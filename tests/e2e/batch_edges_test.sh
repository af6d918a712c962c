#!/usr/bin/env bash
# A batch always finishes: files that are not regular (a FIFO nobody writes, a device, a
# folder), result lines that cannot be written (their reader gone too), two files with one
# picture name, a picture that would replace a given file, control bytes in the folder's name,
# few open files, INT, TERM and HUP while a grid of millions of levels is drawn, and threads
# that cannot be started. Each case:
# the lines on standard output, standard error, the exit status and what is left in the folder.
set -uo pipefail
set -m  # background jobs get INT as a foreground job would
source "$(dirname "$0")/lib/common.sh"
cp "$src"/samples/*.CSV "$work/"
cd "$work" || exit 1
mask() { mask_address | sed -E 's/d{100,}/LONG/g'; }  # and the long folder names as LONG
mkfifo fifo
mkdir sub
cp SADDLE.CSV sub/
# Names the dialogue would not take as they stand (a blank at an end, a comma, a quote), and a
# path longer than an answer holds.
cp TEST.CSV ' lead.CSV'
cp TEST.CSV 'comma,x.CSV'
long=$(printf 'd%.0s' $(seq 200))
mkdir -p "$long/$long"
cp TEST.CSV "$long/$long/LONG.CSV"
export long
# 128 x 128 values rising from 0 to 6E7 and levels 0, 2, ... up to 6E7: millions of levels, each
# crossing a row of cells.
awk 'BEGIN { printf "128,128,6E7,0,0,0\r\n";
  for (i = 0; i < 128; ++i) { for (j = 0; j < 128; ++j) printf "%s%d", (j ? "," : ""), (i * 128 + j) * 3662; printf "\r\n" } }' >HUGE.CSV

# name | arguments after --batch=D (run by bash) | stdout | stderr | status | files left in D
while IFS='|' read -r name command out err status left; do
  rm -rf D
  actual_out=$(timeout 20 bash -c "\"\$GRIDLEVS\" --batch=D $command" 2>"$work/err")
  actual_status=$?
  expect_eq "$name: stdout" "$(printf "$out")" "$actual_out"
  expect_eq "$name: stderr" "$(printf "$err")" "$(mask <"$work/err")"
  expect_eq "$name: status" "$status" "$actual_status"
  expect_eq "$name: left" "$left" "$(ls D 2>/dev/null | tr '\n' ' ')"
done <<'CASES'
fifo|fifo TEST.CSV|TEST.CSV: D/TEST.png|fifo: not a regular file\n1 drawn, 1 failed|1|TEST.png 
device|/dev/zero TEST.CSV|TEST.CSV: D/TEST.png|/dev/zero: not a regular file\n1 drawn, 1 failed|1|TEST.png 
folder|sub TEST.CSV|TEST.CSV: D/TEST.png|sub: not a regular file\n1 drawn, 1 failed|1|TEST.png 
full device|TEST.CSV >/dev/full||1 drawn, 0 failed\ngridlevs: cannot write standard output: No space left on device|1|TEST.png 
closed output|TEST.CSV >&-||1 drawn, 0 failed\ngridlevs: cannot write standard output: Bad file descriptor|1|TEST.png 
duplicate name|SADDLE.CSV sub/SADDLE.CSV|SADDLE.CSV: D/SADDLE.png|sub/SADDLE.CSV: skipped: SADDLE.png is already SADDLE.CSV's picture\n1 drawn, 1 failed|1|SADDLE.png 
blank, comma, quote|' lead.CSV' comma,x.CSV '"q".CSV'| lead.CSV: D/ lead.png|comma,x.CSV: Bad file name in module GRIDLEVS at address HHHH:HHHH\n"q".CSV: the name holds a double quote: it cannot be typed as it stands\n1 drawn, 2 failed|1| lead.png 
longer than an answer|"$long/$long/LONG.CSV"||LONG/LONG/LONG.CSV: the name is longer than the 255 characters an answer holds\n0 drawn, 1 failed|1|
missing and good|nofile TEST.CSV|TEST.CSV: D/TEST.png|nofile: File not found in module GRIDLEVS at address HHHH:HHHH\n1 drawn, 1 failed|1|TEST.png 
CASES

# A picture never replaces a file given to draw: a grid file named as its own picture, or a
# picture's name that is a link to another grid file of the batch.
rm -rf D && mkdir D
cp TEST.CSV D/GRID.png
ln -s ../SADDLE.CSV D/TEST.png
"$GRIDLEVS" --batch=D D/GRID.png TEST.CSV SADDLE.CSV >out 2>err
expect_eq "given files: status" 1 "$?"
expect_eq "given files: stdout" "SADDLE.CSV: D/SADDLE.png" "$(cat out)"
expect_eq "given files: stderr" "D/GRID.png: skipped: D/GRID.png would replace the grid file D/GRID.png
TEST.CSV: skipped: D/TEST.png would replace the grid file SADDLE.CSV
1 drawn, 2 failed" "$(cat err)"
cmp -s TEST.CSV D/GRID.png || fail "given files: D/GRID.png was replaced"
expect_eq "given files: link" "../SADDLE.CSV" "$(readlink D/TEST.png)"
head -c 6 SADDLE.CSV | grep -q '^[0-9]' || fail "given files: SADDLE.CSV was replaced"
# A picture's name kept from a grid file is not taken by it: the other file of that name is
# refused for what it is.
rm -rf D && mkdir D
cp TEST.CSV D/TEST.png
"$GRIDLEVS" --batch=D TEST.CSV D/TEST.png >out 2>err
expect_eq "given file first: stderr" "TEST.CSV: skipped: D/TEST.png would replace the grid file D/TEST.png
D/TEST.png: skipped: D/TEST.png would replace the grid file D/TEST.png
0 drawn, 2 failed" "$(cat err)"

# A folder's control bytes are shown on the picture's line, not sent.
rm -rf D*
"$GRIDLEVS" --batch=$'D\e]2;x\a\n' TEST.CSV >out 2>err
expect_eq "folder with control bytes: stdout" 'TEST.CSV: D\e]2;x^G^J/TEST.png' "$(cat out)"
rm -rf D*

# A reader of the result lines that is gone: the batch still draws every file, then says so.
rm -rf D
python3 - "$GRIDLEVS" >out 2>err <<'PY'
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
run = subprocess.run([sys.argv[1], "--batch=D", "TEST.CSV", "SADDLE.CSV"], stdout=write,
                     stderr=subprocess.PIPE)
sys.stderr.buffer.write(run.stderr)
print(run.returncode)
PY
expect_eq "reader gone: status" 1 "$(cat out)"
expect_eq "reader gone: stderr" "2 drawn, 0 failed
gridlevs: cannot write standard output: Broken pipe" "$(cat err)"
expect_eq "reader gone: pictures" "SADDLE.png TEST.png " "$(ls D | tr '\n' ' ')"

# A small limit of open files: fewer files at once, none refused for it. (Not with the
# sanitizers, whose checks open a pipe of their own for each look at memory, nor under a
# user-mode emulator, which cannot start with so few.)
if [ -n "${GRIDLEVS_EMULATOR:-}" ]; then
  echo "skipped: the small limit of open files (the program runs under an emulator)"
elif [ "$sanitized" = 0 ]; then
  for i in $(seq 12); do cp TEST.CSV "N$i.CSV"; done
  rm -rf D
  (ulimit -n 8 && GRIDLEVS_THREADS=8 "$GRIDLEVS" --batch=D N*.CSV >out 2>err)
  expect_eq "few open files: status" 0 "$?"
  expect_eq "few open files: stderr" "12 drawn, 0 failed" "$(cat err)"
  rm -f N*.CSV
fi

# INT, TERM or HUP a second into drawing millions of levels: the file being drawn is abandoned,
# the next is not started, the first one's line and the summary are written; no partial picture.
for signal in INT TERM HUP; do
  rm -rf D
  GRIDLEVS_THREADS=1 "$GRIDLEVS" --batch=D TEST.CSV HUGE.CSV SADDLE.CSV >out 2>err &
  job=$!
  sleep 1
  kill -s "$signal" "$job"
  for _ in $(seq 100); do kill -0 "$job" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$job" 2>/dev/null; then
    fail "$signal: the batch still runs 10 s after the signal"
    kill -9 "$job"
  fi
  wait "$job"
  status=$?
  case $signal in INT) expected=130 ;; TERM) expected=143 ;; HUP) expected=129 ;; esac
  expect_eq "$signal: status" "$expected" "$status"
  expect_eq "$signal: stdout" "TEST.CSV: D/TEST.png" "$(cat out)"
  expect_eq "$signal: stderr" "1 drawn, 0 failed, 2 not drawn (stopped)" "$(cat err)"
  expect_eq "$signal: left" "TEST.png" "$(ls -A D)"
done

# Threads refused by a small address space (six runs at once do not fit): the batch still
# finishes with one line per file and the summary; what does not fit says so.
if address_limits; then
  for i in 1 2 3 4 5 6; do cp TEST.CSV "T$i.CSV"; done
  for limit in 30000 40000 50000; do
    rm -rf D
    bash -c "ulimit -v $limit; GRIDLEVS_THREADS=6 \"\$GRIDLEVS\" --batch=D T1.CSV T2.CSV T3.CSV T4.CSV T5.CSV T6.CSV" >out 2>err
    status=$?
    [ "$status" = 0 ] || [ "$status" = 1 ] || { fail "limit $limit: status $status"; cat err; }
    drawn=$(grep -c '^T[1-6].CSV: D/T[1-6].png$' out)
    refused=$(grep -c -E '^T[1-6].CSV: (not enough memory to draw it|picture not written: .*|Out of memory in module GRIDLEVS at address .*)$' err)
    expect_eq "limit $limit: lines" 6 "$((drawn + refused))"
    expect_eq "limit $limit: summary" "$drawn drawn, $refused failed" "$(tail -n 1 err)"
    expect_eq "limit $limit: pictures" "$drawn" "$(ls D | wc -l)"
  done
fi

finish "batch edges"
