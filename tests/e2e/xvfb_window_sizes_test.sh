# The window at other sizes and its close button, run from tmux under Xvfb (auto opens a window
# there: no graphics inside a multiplexer). Made 320 x 240 the window shows the whole picture
# scaled down (every pixel that is not background kept), 1300 x 970 doubled with black bars.
# The close button ends the run as a break: the report is in the last snapshot, there is no key
# wait, and the terminal's text is as it was before plot mode.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
need tmux
[ -f "$(dirname "$GRIDLEVS")/gridlevs-window.so" ] ||
  skip "this build has no window support (no gridlevs-window.so beside the binary: SDL2 missing)"
start_xvfb
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # SDL's libraries leak
fi
socket="gridlevs-e2e-window-$$"
t() { tmux -L "$socket" "$@"; }
trap 't kill-server >/dev/null 2>&1; xvfb_cleanup' EXIT
write_runner
t -f /dev/null new-session -d -s main -x 80 -y 24 \
  "echo 'text before the map'; bash --norc --noprofile $(printf %q "$XVFB_RUN")"
for ((i = 0; i < 100; i++)); do
  t capture-pane -p -t main | grep -q '^ENTER FILE NAME' && break
  sleep 0.05
done
t send-keys -t main -l "TEST.CSV"
t send-keys -t main Enter
wait_for_window gridlevs >/dev/null
wait_for_snapshot 1
WINDOW=$(wait_for_window gridlevs)  # asked again: SDL may have made its window anew meanwhile
before=$(t capture-pane -p -t main)
grep -q '^text before the map$' <<<"$before" || fail "the terminal's text: $before"
grep -q '^ENTER FILE NAME ? TEST.CSV$' <<<"$before" || fail "no dialogue in the terminal"

# resized_shows WIDTH HEIGHT NAME [compare_picture.py options]: the window made that size shows
# the picture within some seconds (the program redraws at its next look at the window).
resized_shows() {
  local width=$1 height=$2 name=$3
  shift 3
  xdotool windowsize "$WINDOW" "$width" "$height"
  wait_for_picture "$WINDOW" "$XVFB_WORK/$name.png" "$@"
}
xdotool windowmove "$WINDOW" 0 0
resized_shows 320 240 window-small --size 320x240 --at 0,0 --bars
resized_shows 1300 970 window-large --scale 2 --at 10,5 --bars
echo "window at 320 x 240 and 1300 x 970: the whole picture"

cp "$XVFB_WORK/snap.png" "$XVFB_WORK/before-close.png"
python3 "$XVFB_LIB/close_window.py" "$WINDOW" || fail "could not ask the window to close"
wait_for_status  # no key is typed: the run ends by itself
after=$(t capture-pane -p -t main)
[ "$(head -3 <<<"$after")" = "$(head -3 <<<"$before")" ] ||
  fail "the terminal's text changed: $after"
grep -Eq 'Break|Hit any key' <<<"$after" && fail "the report went to the terminal"
# The report "*Break*" stands after the prompt's answer: cells 69.. of row 5 in the picture.
white() { convert "$1" -crop 64x16+544+64 -format '%[fx:maxima.r]' info:; }
[ "$(white "$XVFB_WORK/before-close.png")" = 0 ] || fail "text where the report should come"
[ "$(white "$XVFB_WORK/snap.png")" = 1 ] || fail "no break report in the last snapshot"
xdotool search --onlyvisible --class '^gridlevs$' >/dev/null 2>&1 && fail "the window is still open"
echo "ok"
