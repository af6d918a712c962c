#!/usr/bin/env bash
# gridlevs --dump on real files: the samples, the name rules (case, separators) and every
# refusal the host can give, with the report on standard error and nothing on standard output.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"

# expect_error NAME TEXT: the dump of NAME fails with the report line of TEXT.
expect_error() {
  local name=$1 text=$2 out err status
  out=$("$GRIDLEVS" --dump="$name" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  if [ "$status" -ne 1 ] || [ -n "$out" ] ||
    ! [[ "$err" =~ ^"$text in module GRIDLEVS at address "[0-9A-F]{4}:[0-9A-F]{4}$ ]]; then
    fail "--dump=$name: status $status, stdout '${out:0:60}', stderr '$err'; expected $text"
  fi
}

# expect_dump NAME FIRST_LINE LINES: the dump of NAME succeeds with that header and line count.
expect_dump() {
  local name=$1 header=$2 lines=$3 out status
  out=$("$GRIDLEVS" --dump="$name" 2>"$work/err")
  status=$?
  if [ "$status" -ne 0 ] || [ "$(head -n 1 <<<"$out")" != "$header" ] ||
    [ "$(wc -l <<<"$out")" -ne "$lines" ] || [ -s "$work/err" ]; then
    fail "--dump=$name: status $status, header '$(head -n 1 <<<"$out")', $(wc -l <<<"$out") lines"
  fi
}

samples=$GRIDLEVS_SOURCE_DIR/samples
expect_dump "$samples/TEST.CSV" "40 60 94 12 0 0" 41
expect_dump "$samples/SADDLE.CSV" "31 31 74 26 0 0" 32
expect_dump "$samples/FIELD128.CSV" "128 128 76 22 0 0" 129

# The values of a small grid exactly, top row of the file first.
printf '2,3,5,1,0,0\r\n1,2.5,-0\r\n&HFF,1E-3,.5\r\n' >"$work/SMALL.CSV"
expected=$'2 3 5 1 0 0\n1 2.5 -0\n255 0.00100000005 0.5'
got=$("$GRIDLEVS" --dump="$work/SMALL.CSV")
[ "$got" == "$expected" ] || fail "small grid dumped as: $got"

# Names: letter case ignored where the exact name does not exist, both separators.
mkdir -p "$work/Maps"
cp "$samples/TEST.CSV" "$work/Maps/TEST.CSV"
expect_dump "$work/maps/test.csv" "40 60 94 12 0 0" 41
expect_dump "$work\\MAPS\\Test.Csv" "40 60 94 12 0 0" 41
(cd "$work" && "$GRIDLEVS" --dump='maps\test.csv' >/dev/null) || fail "relative name"

expect_error "$work/NOFILE.CSV" "File not found"
expect_error "$work/NODIR/TEST.CSV" "Path not found"
expect_error "$work/Maps/TEST.CSV/X" "Path not found"
expect_error "$work/Maps" "Path/File access error"
expect_error "$work/*.CSV" "Bad file name"
expect_error "$work/A.B.C" "Bad file name"
expect_error "$work/$(printf 'A%.0s' {1..300})" "Bad file name"
expect_error "KYBD:" "Device unavailable"
expect_error "lpt1:data" "Device unavailable"
expect_error "C:TEST.CSV" "Device unavailable"
expect_error "/dev/null" "Input past end of file"

# Loader errors reach the report the same way.
printf '128,129,0,0,0,0\r\n' >"$work/BIG.CSV"
expect_error "$work/BIG.CSV" "Subscript out of range"
printf '1,2,0,0,0,0\r\n5\x1a,6\r\n' >"$work/CTRLZ.CSV"
expect_error "$work/CTRLZ.CSV" "Input past end of file"
printf '1,1,0,0,0,0\r\n1.5%%\r\n' >"$work/TYPE.CSV"
expect_error "$work/TYPE.CSV" "Type mismatch"
printf '32769,1,0,0,0,0\r\n' >"$work/ROWS.CSV"
expect_error "$work/ROWS.CSV" "Overflow"

# A FIFO is read as its writer writes it; the open waits for the writer.
mkfifo "$work/PIPE.CSV"
(printf '1,2,0,0,0,0\r\n' ; sleep 0.2; printf '7,8\r\n') >"$work/PIPE.CSV" &
got=$("$GRIDLEVS" --dump="$work/PIPE.CSV")
wait
[ "$got" == $'1 2 0 0 0 0\n7 8' ] || fail "FIFO dumped as: $got"
# One that nothing is written to is given up after 5 seconds, with the reason.
mkfifo "$work/SILENT.CSV"
out=$(timeout 20 "$GRIDLEVS" --dump="$work/SILENT.CSV" 2>"$work/err")
expect_eq "silent FIFO: status" 1 "$?"
expect_eq "silent FIFO: stdout" "" "$out"
expect_eq "silent FIFO: stderr" "gridlevs: $work/SILENT.CSV: nothing writes to the FIFO (waited 5 s)" \
  "$(cat "$work/err")"

# A file the user may not read. Root reads a mode-000 file: try as an unprivileged user, with a
# copy of the program in the test's folder (the build may lie where only root may go, as in
# root's home).
printf '1,1,0,0,0,0,1\r\n' >"$work/LOCKED.CSV"
chmod 000 "$work/LOCKED.CSV"
if [ "$(id -u)" -ne 0 ]; then
  expect_error "$work/LOCKED.CSV" "Path/File access error"
elif command -v setpriv >/dev/null; then
  chmod 755 "$work"
  cp "${GRIDLEVS_BINARY:-$GRIDLEVS}" "$work/gridlevs"
  chmod 755 "$work/gridlevs"
  err=$(cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups ${GRIDLEVS_EMULATOR:-} \
    "$work/gridlevs" --dump="$work/LOCKED.CSV" 2>&1 >/dev/null)
  [[ "$err" == "Path/File access error in module GRIDLEVS at address "* ]] ||
    fail "unreadable file as an unprivileged user: $err"
else
  echo "note: running as root without setpriv: the unreadable-file case is not checked"
fi

finish "dump files"
