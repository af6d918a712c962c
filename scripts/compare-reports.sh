#!/usr/bin/env bash
# Runs the same failing runs through several builds of the program (other compilers, other
# processors) and checks that every build writes exactly the same transcript, the error's address
# included: an address derives from the raising file and line, never from the compiler.
#
#   compare-reports.sh PROGRAM...
#
# Each PROGRAM is a command that starts a build of gridlevs (a binary, or a script that starts
# one through an emulator). One that does not exist is left out with a note; fewer than two left
# is a failure, since nothing would be compared.
set -euo pipefail

programs=()
for program in "$@"; do
  if [ -x "$program" ]; then
    programs+=("$(realpath "$program")")
  else
    echo "compare-reports: $program is not built; left out"
  fi
done
if [ ${#programs[@]} -lt 2 ]; then
  echo "compare-reports: FAIL: fewer than two builds to compare"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$(cd "$(dirname "$0")/.." && pwd)
cp "$src/samples/TEST.CSV" "$work/"
printf '128,129,0,0,0,0\r\n' >"$work/BIG.CSV"
printf '2,2,0,0,0,0\r\n1,2\r\n3\r\n' >"$work/SHORT.CSV"
printf '1,1,0,0,0,0\r\n1E39\r\n' >"$work/HUGE.CSV"
printf '1,1,0,0,0,0\r\n70000%%\r\n' >"$work/TYPE.CSV"
printf '1,3,0,0,0,0\r\n1,2,3\r\n' >"$work/ONEROW.CSV"
printf '2,2,0,0,0,0\r\n3E38,-3E38\r\n-3E38,3E38\r\n' >"$work/OVER.CSV"

# NAME|ANSWERS|OPTIONS: the answers go to standard input, the transcript and the status are
# compared. The cases raise their errors at different places of the program.
cases=(
  'missing file|nofile\n|--screen=none'
  'bad name|*.CSV\n|--screen=none'
  'too many values|BIG.CSV\n|--screen=none'
  'short file|SHORT.CSV\n|--screen=none'
  'type character|TYPE.CSV\n|--screen=none'
  'one row|ONEROW.CSV\n|--screen=none'
  'tracer overflow|OVER.CSV\nE\n|--screen=none'
  'end of the answers|TEST.CSV\n|--screen=none'
  'no view|TEST.CSV\n|'
  'dump of a bad file||--dump=HUGE.CSV'
)

status=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name answers options <<<"$entry"
  first=""
  for program in "${programs[@]}"; do
    # shellcheck disable=SC2086 # the options are words
    out=$(cd "$work" && printf '%b' "$answers" |
      env -u DISPLAY -u WAYLAND_DISPLAY "$program" $options 2>&1; echo "|$?")
    if [ -z "$first" ]; then
      first=$out
      address=$(printf '%s' "$out" | grep -o 'address [0-9A-F]\{4\}:[0-9A-F]\{4\}' || true)
      printf '%-20s %s\n' "$name" "${address:-no address: FAIL}"
      [ -n "$address" ] || status=1
    elif [ "$out" != "$first" ]; then
      echo "FAIL $name: $program writes"
      printf '%s\n' "$out" | sed 's/^/    /'
      echo "  where ${programs[0]} writes"
      printf '%s\n' "$first" | sed 's/^/    /'
      status=1
    fi
  done
done
if [ $status -eq 0 ]; then
  echo "compare-reports: the same reports from ${#programs[@]} builds: ${programs[*]}"
fi
exit $status
