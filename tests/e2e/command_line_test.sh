#!/usr/bin/env bash
# The command-line contract with redirected streams: the exact transcript of a normal run and of
# a missing file, the exit statuses, --help, --version and usage errors.
set -u
source "$(dirname "$0")/lib/common.sh"
cp "$src/samples/TEST.CSV" "$work/"
cd "$work"

# The command substitutions below keep a trailing "|" so that final line ends are compared too.
out=$(printf 'TEST.CSV\r\nE\r\n' | "$bin" --screen=none 2>&1; echo "|$?")
expect_eq "normal run" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\n|0' "$out"

out=$(printf 'nofile\n' | "$bin" --screen=none 2>&1; echo "|$?")
masked=$(printf '%s' "$out" | mask_address)
expect_eq "missing file" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? nofile\n\nFile not found in module GRIDLEVS at address HHHH:HHHH\n|0' "$masked"

# M twice, then the end; an answer the console refuses is asked again.
out=$(printf 'test.csv\nm\n M \na,b\nx\n' | "$bin" --screen=none 2>&1; echo "|$?")
expect_eq "more, rejection and end" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? test.csv\n(M)ore or (E)nd ? m\n(M)ore or (E)nd ?  M \n(M)ore or (E)nd ? a,b\n\nRedo from start\n(M)ore or (E)nd ? x\n|0' "$out"

# Input that ends in the middle of an answer.
out=$(printf 'TEST.CSV\nM' | "$bin" --screen=none 2>&1; echo "|$?")
masked=$(printf '%s' "$out" | mask_address)
expect_eq "end of input" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? \nInput past end of file in module GRIDLEVS at address HHHH:HHHH\n|0' "$masked"

# A break typed as Ctrl-C in the redirected input.
out=$(printf 'TES\003T.CSV\n' | "$bin" --screen=none 2>&1; echo "|$?")
expect_eq "break" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? TES*Break*|0' "$out"

# No live view and no snapshot with a redirected output: plot mode cannot be shown, and a line
# after the report says what would.
out=$(printf 'TEST.CSV\nE\n' | DISPLAY= WAYLAND_DISPLAY= "$bin" 2>&1; echo "|$?")
masked=$(printf '%s' "$out" | mask_address)
expect_eq "auto without a view" $'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? TEST.CSV\n\nIllegal function call in module GRIDLEVS at address HHHH:HHHH\ngridlevs: plot mode cannot be shown: standard output is no terminal and no display is reachable; --snapshot=FILE.png writes the map to a file\n|0' "$masked"

out=$("$bin" --version; echo "|$?")
case "$out" in "gridlevs "[0-9]*"|0") ;; *) fail "--version: $out" ;; esac
out=$("$bin" --help; echo "|$?")
case "$out" in "Usage: gridlevs"*"|0") ;; *) fail "--help: $out" ;; esac

for args in "--screen=vga" "--frobnicate" "TEST.CSV TEST.CSV" "--snapshot=" "--snapshot" "--dump=TEST.CSV --screen=none" \
  "--s=x.png" "--convert=TEST.CSV x.CSV --levels=0" "--convert=TEST.CSV x.CSV --levels=10001" \
  "--batch=d --format=gif TEST.CSV"; do
  # shellcheck disable=SC2086
  stdout=$("$bin" $args 2>"$work/err" </dev/null); status=$?
  expect_eq "usage error status for $args" 2 "$status"
  expect_eq "usage error writes nothing to stdout for $args" "" "$stdout"
  grep -q "^gridlevs: " "$work/err" || fail "no message for $args"
done

finish "command line"
