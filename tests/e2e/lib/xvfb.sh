# Helpers for the tests that show plot mode on an X display: a private Xvfb, a terminal emulator
# or the window running gridlevs, typed keys, screenshots, and the comparison of a screenshot with
# the --snapshot picture. Exits 77 (skipped, with the reason) when something needed is missing.

skip() {
  echo "skipped: $*" >&2
  exit 77
}
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"; }
need Xvfb
need xdotool
need import
need python3
if [ -z "${GRIDLEVS:-}" ] || [ ! -x "$GRIDLEVS" ]; then
  skip "GRIDLEVS does not name the built binary"
fi
GRIDLEVS_SOURCE_DIR=${GRIDLEVS_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
XVFB_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XVFB_WORK=$(mktemp -d)
# The terminals take their settings from the home folder (xterm its X resources from
# ~/.Xdefaults-HOST, mlterm ~/.mlterm, which it will not start without a HOME): a new empty one, so
# that neither a user's settings nor a missing or read-only HOME changes what they show.
export HOME="$XVFB_WORK/home" XDG_CONFIG_HOME="$XVFB_WORK/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
XVFB_RUN="$XVFB_WORK/run.sh"  # the script write_runner writes
XVFB_PID=""
XVFB_CHILDREN=()
unset TMUX STY WAYLAND_DISPLAY

xvfb_cleanup() {
  local pid
  for pid in "${XVFB_CHILDREN[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$XVFB_WORK"
}
trap xvfb_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$XVFB_WORK/program.log" ] && sed 's/^/program: /' "$XVFB_WORK/program.log" | tail -20
  exit 1
}

# start_xvfb: a display of its own (Xvfb picks a free number and tells it), 1400 x 1000, 24 bits.
start_xvfb() {
  local i number=""
  Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$XVFB_WORK/display" \
    >"$XVFB_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 200; i++)); do
    # The file is made by the background shell, which may not have run yet.
    number=$(head -1 "$XVFB_WORK/display" 2>/dev/null | tr -dc 0-9 || true)
    if [ -n "$number" ] && DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
      export DISPLAY=":$number"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  skip "no X display could be started (Xvfb: $(tail -1 "$XVFB_WORK/xvfb.log" 2>/dev/null))"
}

# The font the terminals that take one are started with (fonts-dejavu-core), whatever
# fontconfig's "monospace" is here; the picture's size is measured all the same (picture_fit).
XVFB_FONT=${XVFB_FONT:-DejaVu Sans Mono}

# write_runner ARGS...: a script that measures the terminal (picture_fit.py: the picture's size
# there, in $XVFB_WORK/fit), then runs gridlevs in samples/ with ARGS and a snapshot, and
# records its pid and exit status. Standard input and output are the caller's.
write_runner() {
  cat >"$XVFB_WORK/run.sh" <<SCRIPT
cd "$GRIDLEVS_SOURCE_DIR/samples"
python3 -B "$XVFB_LIB/picture_fit.py" "$XVFB_WORK/fit" --ask 2>>"$XVFB_WORK/program.log"
sh -c 'echo \$\$ >"$XVFB_WORK/pid"; exec "\$0" "\$@"' "$GRIDLEVS" --snapshot="$XVFB_WORK/snap.png" $* 2>>"$XVFB_WORK/program.log"
echo \$? >"$XVFB_WORK/status"
exec sleep 600
SCRIPT
}

# run_in_background COMMAND...: started now, ended by the cleanup.
run_in_background() {
  "$@" >>"$XVFB_WORK/terminal.log" 2>&1 &
  LAST_CHILD=$!
  XVFB_CHILDREN+=($!)
}

wait_for_file() {
  local i limit=${2:-15}
  for ((i = 0; i < limit * 20; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "$(basename "$1") never appeared"
}

# wait_for_window NAME [PID]: the id of the first window with that name or class (SDL's window
# names are UTF-8 properties that a search by name does not see). When PID (the terminal
# emulator) ends before its window shows, it cannot run here: the test is skipped.
wait_for_window() {
  local id="" i
  # Up to a minute: a program under the arm64 emulator on a busy machine opens its window late.
  for ((i = 0; i < 600; i++)); do
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then
      # A terminal that cannot run on this display is a skip; the display itself gone is not.
      xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "the display $DISPLAY went away (Xvfb $(kill -0 "$XVFB_PID" 2>/dev/null && echo "still running" || echo ended)) before $1's window appeared: $(tail -2 "$XVFB_WORK/terminal.log" | tr '\n' ' ')"
      skip "the terminal ended before its window appeared, the display $DISPLAY still answering: $(tail -2 "$XVFB_WORK/terminal.log" | tr '\n' ' ')"
    fi
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] || id=$(xdotool search --onlyvisible --class "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window named $1 appeared"
  echo "$id"
}

# focus WINDOW: keys typed with xdotool (XTEST) go to it; there is no window manager.
focus() {
  xdotool mousemove --window "$1" 20 20 >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1" >/dev/null 2>&1 || true
}

type_text() { xdotool type --delay 30 -- "$1"; }
press() { xdotool key --delay 30 "$@"; }

# wait_for_snapshot: the picture of the first input wait in plot mode is written; a moment more
# for the screen to show it.
wait_for_snapshot() {
  wait_for_file "$XVFB_WORK/snap.png" 20
  sleep "${1:-1}"
}

# screenshot WINDOW FILE
screenshot() { import -window "$1" "$2" 2>>"$XVFB_WORK/terminal.log" || fail "no screenshot of $1"; }

# same_picture SHOT [compare_picture.py options]: the snapshot's picture is in the screenshot.
same_picture() {
  local shot=$1
  shift
  python3 "$XVFB_LIB/compare_picture.py" "$shot" "$XVFB_WORK/snap.png" "$@" ||
    { cp "$shot" "${TMPDIR:-/tmp}/" 2>/dev/null; fail "the screen does not show the picture (shot kept as ${TMPDIR:-/tmp}/$(basename "$shot"))"; }
}

# wait_for_status: the program ended with status 0.
wait_for_status() {
  wait_for_file "$XVFB_WORK/status" 15
  [ "$(cat "$XVFB_WORK/status")" = 0 ] || fail "exit status $(cat "$XVFB_WORK/status")"
}

# wait_for_raw_mode: the program has put its terminal into raw mode; keys typed from then on are
# its own, not a line the terminal echoes before the program has even started.
wait_for_raw_mode() {
  local tty i
  tty=$(readlink "/proc/$(cat "$XVFB_WORK/pid")/fd/0") || fail "the program's terminal is gone"
  for ((i = 0; i < 300; i++)); do
    stty -F "$tty" -a 2>/dev/null | grep -qw -- -icanon && return 0
    sleep 0.05
  done
  fail "the program never put $tty into raw mode"
}

# run_terminal NAME COMMAND...: starts the terminal (COMMAND runs "$XVFB_RUN" in a window named
# NAME), answers TEST.CSV and waits for the plot's first input wait. WINDOW is its window.
run_terminal() {
  local name=$1
  shift
  rm -f "$XVFB_WORK/snap.png" "$XVFB_WORK/status" "$XVFB_WORK/pid" "$XVFB_WORK/fit"
  write_runner "${RUNNER_ARGS:-}"
  run_in_background "$@"
  WINDOW=$(wait_for_window "$name" "$LAST_CHILD")
  wait_for_file "$XVFB_WORK/pid"
  wait_for_raw_mode
  focus "$WINDOW"
  type_text "TEST.CSV"
  press Return
  wait_for_snapshot 1.5
}

# expect_fit FACTOR: the terminal, as measured, shows the picture at FACTOR (2 or 1 at whole
# sizes, 0 scaled down), so the run shows the case it is meant to. FIT_OPTIONS: compare_picture's
# options for that size.
expect_fit() {
  local size factor columns rows cell_width cell_height
  wait_for_file "$XVFB_WORK/fit"
  read -r size factor columns rows cell_width cell_height <"$XVFB_WORK/fit"
  echo "$columns x $rows cells of $cell_width x $cell_height pixels: the picture at $size"
  [ "$factor" = "$1" ] || fail "the terminal's cells give the picture at $size, not factor $1"
  case $factor in
    2) FIT_OPTIONS=(--scale 2) ;;
    1) FIT_OPTIONS=() ;;
    *) FIT_OPTIONS=(--size "$size") ;;
  esac
}

# wait_for_picture WINDOW SHOT [compare_picture.py options]: screenshots of WINDOW into SHOT
# until one shows the snapshot's picture; a terminal on a loaded machine can take some seconds
# to draw it. The last one is reported when none does.
wait_for_picture() {
  local window=$1 shot=$2 i
  shift 2
  for ((i = 0; i < 40; i++)); do
    screenshot "$window" "$shot"
    python3 "$XVFB_LIB/compare_picture.py" "$shot" "$XVFB_WORK/snap.png" "$@" >/dev/null 2>&1 &&
      return 0
    sleep 0.25
  done
  same_picture "$shot" "$@"
}

# shows_picture NAME [compare_picture.py options]: the terminal's window shows the picture.
shows_picture() {
  local name=$1
  shift
  wait_for_picture "$WINDOW" "$XVFB_WORK/$name.png" "$@"
  echo "$name: the picture is on the screen"
}

# end_run: E and Enter end the program normally.
end_run() {
  focus "$WINDOW"
  press E Return
  wait_for_status
}
