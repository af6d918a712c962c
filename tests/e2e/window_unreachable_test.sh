# A window asked for where no display can be reached: the libraries under the window print
# nothing over the dialogue; one line on standard error says why, after the run's own report,
# and one what would work.
set -euo pipefail
[ -n "${GRIDLEVS:-}" ] && [ -x "$GRIDLEVS" ] || { echo "skipped: GRIDLEVS is not set"; exit 77; }
[ -f "$(dirname "$GRIDLEVS")/gridlevs-window.so" ] || { echo "skipped: no window support"; exit 77; }
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # SDL's libraries leak
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$0")/../../samples"
printf 'TEST.CSV\n' | env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=:4242 \
  "$GRIDLEVS" --screen=window >"$work/out" 2>"$work/err" || { echo "FAIL: status $?"; exit 1; }
grep -q '^Illegal function call in module GRIDLEVS' "$work/out" || { echo "FAIL: no report"; exit 1; }
[ "$(wc -l <"$work/err")" = 2 ] || { echo "FAIL: standard error: $(cat "$work/err")"; exit 1; }
[ "$(sed -n 1p "$work/err" | cut -c1-20)" = 'gridlevs: no window:' ] || { echo "FAIL: $(cat "$work/err")"; exit 1; }
[ "$(sed -n 2p "$work/err")" = "gridlevs: plot mode cannot be shown: no window could open here; --snapshot=FILE.png writes the map to a file" ] ||
  { echo "FAIL: $(cat "$work/err")"; exit 1; }
echo "ok: $(cat "$work/err")"
