#!/usr/bin/env bash
# A window asked for where no display can be reached: the libraries under the window print
# nothing over the dialogue; one line on standard error says why, after the run's own report,
# and one what would work.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
[ -x "$bin" ] || skip "GRIDLEVS does not name the built binary"
[ -f "$(dirname "$bin")/gridlevs-window.so" ] || skip "no window support"
if [ "$sanitized" != 0 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # SDL's libraries leak
fi
cd "$src/samples" || exit 1
printf 'TEST.CSV\n' | env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=:4242 \
  "$bin" --screen=window >"$work/out" 2>"$work/err" || fail "status $?"
grep -q '^Illegal function call in module GRIDLEVS' "$work/out" || fail "no report"
[ "$(wc -l <"$work/err")" = 2 ] || fail "standard error: $(cat "$work/err")"
[ "$(sed -n 1p "$work/err" | cut -c1-20)" = 'gridlevs: no window:' ] || fail "$(cat "$work/err")"
[ "$(sed -n 2p "$work/err")" = "gridlevs: plot mode cannot be shown: no window could open here; --snapshot=FILE.png writes the map to a file" ] ||
  fail "$(cat "$work/err")"
echo "standard error: $(cat "$work/err")"
finish "window unreachable"
