# Plot mode in the SDL window under Xvfb. From xterm (no terminal graphics there) auto opens the
# window: 640 x 480, the snapshot's picture pixel for pixel; resized to 1300 x 1000 it shows the
# picture doubled, centred, with black bars; the answer is typed in the window. With standard
# input and output redirected the window's keys still reach the prompt, and Ctrl+Pause in the
# window is Ctrl-Break.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
need xterm
[ -f "$(dirname "$GRIDLEVS")/gridlevs-window.so" ] ||
  skip "this build has no window support (no gridlevs-window.so beside the binary: SDL2 missing)"
start_xvfb
# A sanitizer build: the X11 and D-Bus libraries that SDL loads and unloads leak a few hundred
# bytes that LeakSanitizer cannot even name; leaks are checked by every other test instead.
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi

# From a terminal: the terminal's keyboard and the window's keys feed one queue.
run_terminal xterm-plain xterm -b 0 -geometry 80x25 -fn fixed -T xterm-plain \
  -e bash --norc --noprofile "$XVFB_RUN"
TERMINAL_WINDOW=$WINDOW
WINDOW=$(wait_for_window gridlevs)
wait_for_picture "$WINDOW" "$XVFB_WORK/window-1x.png" --at 0,0 --bars
xdotool windowmove "$WINDOW" 0 0  # room on the 1400 x 1000 screen
xdotool windowsize "$WINDOW" 1300 1000
wait_for_picture "$WINDOW" "$XVFB_WORK/window-2x.png" --scale 2 --at 10,20 --bars
end_run  # typed into the window
echo "from a terminal: window at 1x and 2x, keys typed in it"

# Standard streams redirected: TEST.CSV comes from the pipe, which then stays open and silent.
rm -f "$XVFB_WORK/snap.png" "$XVFB_WORK/status"
mkfifo "$XVFB_WORK/answers"
(cd "$GRIDLEVS_SOURCE_DIR/samples" &&
  "$GRIDLEVS" --screen=window --snapshot="$XVFB_WORK/snap.png" <"$XVFB_WORK/answers" \
    >"$XVFB_WORK/transcript" 2>>"$XVFB_WORK/program.log"
  echo $? >"$XVFB_WORK/status") &
XVFB_CHILDREN+=($!)
exec 3>"$XVFB_WORK/answers" # kept open: the input never ends while the window is asked
printf 'TEST.CSV\n' >&3
WINDOW=$(wait_for_window gridlevs)
wait_for_snapshot 1
wait_for_picture "$WINDOW" "$XVFB_WORK/window-redirected.png" --at 0,0 --bars
focus "$WINDOW"
type_text "x"
press BackSpace E Return
wait_for_status
expected="SAMPLE DATA IS ' TEST.CSV ' \nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\n"
[ "$(cat "$XVFB_WORK/transcript")" = "$(printf "$expected")" ] ||
  fail "transcript: $(od -c "$XVFB_WORK/transcript" | head -5)"
echo "redirected: the window's keys answered the prompt"

# Ctrl+Pause in the window breaks.
exec 3>&-
rm -f "$XVFB_WORK/snap.png" "$XVFB_WORK/status"
(cd "$GRIDLEVS_SOURCE_DIR/samples" &&
  "$GRIDLEVS" --screen=window --snapshot="$XVFB_WORK/snap.png" <"$XVFB_WORK/answers" \
    >"$XVFB_WORK/transcript" 2>>"$XVFB_WORK/program.log"
  echo $? >"$XVFB_WORK/status") &
XVFB_CHILDREN+=($!)
exec 3>"$XVFB_WORK/answers"
printf 'TEST.CSV\n' >&3
WINDOW=$(wait_for_window gridlevs)
wait_for_snapshot 1
focus "$WINDOW"
press ctrl+Pause
wait_for_status
grep -q 'Break' "$XVFB_WORK/transcript" || fail "no break report: $(cat "$XVFB_WORK/transcript")"
exec 3>&-
echo "ok"
