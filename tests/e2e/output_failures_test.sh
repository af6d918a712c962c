#!/usr/bin/env bash
# Output that cannot be written is a failure, never a silent success: --dump, --help and
# --version to a full device, to a closed standard output and past the file size limit report
# why on standard error and exit 1. Messages show control bytes from the command line and from
# a snapshot name as visible characters, never raw.
set -u
source "$(dirname "$0")/lib/common.sh"
cd "$src/samples"

# name | command (run by bash with a file size limit of 1 KB where it says so) | reason on stderr
while IFS='|' read -r name command reason; do
  err=$(bash -c "$command" 2>&1 >/dev/null)
  status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status"
  [ "$err" = "gridlevs: cannot write standard output: $reason" ] || fail "$name: stderr '$err'"
done <<CASES
dump to a full device|"$bin" --dump=TEST.CSV >/dev/full|No space left on device
help to a full device|"$bin" --help >/dev/full|No space left on device
version to a full device|"$bin" --version >/dev/full|No space left on device
dump with output closed|"$bin" --dump=TEST.CSV >&-|Bad file descriptor
version with output closed|"$bin" --version >&-|Bad file descriptor
dump past the size limit|ulimit -f 1; "$bin" --dump=TEST.CSV >"$work/dump"|File too large
CASES
"$bin" --dump=TEST.CSV >/dev/null 2>"$work/err" || fail "dump to /dev/null: status $?"
[ ! -s "$work/err" ] || fail "dump to /dev/null: stderr $(cat "$work/err")"

# Control bytes shown, not sent.
err=$("$bin" $'--\e[2J\x9b\x07' 2>&1 >/dev/null)
[ "$err" = $'gridlevs: unknown option \'--\\e[2J\\x9b^G\'\nTry \'gridlevs --help\'.' ] ||
  fail "usage error: $(printf '%s' "$err" | od -c | head -3)"
err=$(printf 'TEST.CSV\nE\n' | "$bin" --screen=none --snapshot="$work/no/such/"$'\e]2;x\a.png' 2>&1 >/dev/null)
case $err in
  *$'\e'* | *$'\a'*) fail "snapshot message holds raw control bytes" ;;
  "gridlevs: snapshot $work/no/such/\\e]2;x^G.png not written: "*) ;;
  *) fail "snapshot message: $err" ;;
esac

finish "output failures"
