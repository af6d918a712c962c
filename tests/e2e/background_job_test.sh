# The program as a job of an interactive shell. In the background it asks the terminal nothing,
# leaves its modes and its screen alone and reads none of its keys: where it needs the terminal
# (at start, to wait for a key) the job stops as one that reads its terminal does, and fg gives
# it raw mode, the questions, the picture and the keys. Checked for a job started with &, and
# for one stopped and sent to the background while drawing, over the map and at the prompt:
# the shell's line, the terminal modes before, meanwhile and after, and E ending the run.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

# About two seconds of drawing: 128 x 128 noise with some 32000 levels (3200 in a sanitizer
# build, which draws ten times slower).
span=32000
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then span=3200; fi
python3 - "$TMUX_WORK/BUSY.CSV" "$span" <<'PY'
import random, sys
random.seed(7)
span = int(sys.argv[2])
with open(sys.argv[1], "w") as f:
    f.write(f"128,128,{span},{-span},0,0\r\n")
    f.write(",".join(f"{random.uniform(-span, span):.0f}" for _ in range(128 * 128)) + "\r\n")
PY

pane_modes() { stty -g <"$(t display -p -t main '#{pane_tty}')"; }
pane_modes_long() { stty -a <"$(t display -p -t main '#{pane_tty}')"; }
# The modes are the shell's own while the job is in the background: those its line editor has
# at the prompt.
expect_shell_modes() {
  [ "$(pane_modes)" = "$prompt_modes" ] ||
    fail "$1: the terminal modes are not the shell's: $(pane_modes_long)"
}
# In raw mode while the program has the terminal.
expect_raw_modes() {
  local modes
  modes=$(pane_modes_long)
  for flag in -icanon -echo -isig; do
    grep -qw -- "$flag" <<<"$modes" || fail "$1: no raw mode ($flag missing): $modes"
  done
}
expect_stopped() {
  wait_for_text 'Stopped' 10
  expect_shell_modes "$1"
  # Keys typed meanwhile are the shell's; no answer of the terminal reached its line, and
  # nothing was drawn over its screen.
  sleep 0.3
  if screen_text | grep -qE '\^\[|\(M\)ore|⣿|⠛|ENTER FILE|not found'; then
    fail "$1: the job wrote on the shell's screen, or an answer reached the shell"
  fi
  keys "clear" Enter
  sleep 0.2
  keys "echo still-the-shell" Enter
  wait_for_text '^still-the-shell$'
  if ! screen_text | grep -qE '^shell\$ echo still-the-shell$' || screen_text | grep -q 'not found'; then
    fail "$1: an answer reached the shell's line"
  fi
  keys "clear" Enter
  sleep 0.2
}
# expect_end [stty]: E ends the run (then the modes are recorded, with "stty").
expect_end() {
  keys E Enter
  if [ "${1:-}" = stty ]; then
    wait_for_text '^shell\$ ?$'
    keys "stty -g >$TMUX_WORK_Q/stty.after" Enter
  fi
  wait_for_file "$TMUX_WORK/stty.after"
  cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
    fail "terminal modes changed: $(cat "$TMUX_WORK/stty.before") -> $(cat "$TMUX_WORK/stty.after")"
  rm -f "$TMUX_WORK/stty.after"
  keys "clear" Enter
  wait_for_text '^shell\$ ?$'
}

start_shell 80 25
keys "set -b; stty -g >$TMUX_WORK_Q/stty.before; clear" Enter
wait_for_file "$TMUX_WORK/stty.before"
wait_for_text '^shell\$ ?$'
prompt_modes=$(pane_modes)

# Started with &: stopped at once, nothing asked; fg draws the map and reads the keys.
keys "$GRIDLEVS_Q --screen=symbols TEST.CSV &" Enter
expect_stopped "started with &"
keys "fg" Enter
wait_for_text '\(M\)ore or \(E\)nd \?' 10
wait_for_text '⣿' 5
expect_raw_modes "brought to the foreground"
expect_end stty

# Stopped while drawing and sent on with bg: the drawing ends without a picture on the shell's
# screen (the snapshot is written), then the job stops at the wait for a key.
keys "$GRIDLEVS_Q --screen=symbols --snapshot=$TMUX_WORK_Q/snap.png; stty -g >$TMUX_WORK_Q/stty.after" Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "$TMUX_WORK/BUSY.CSV"
keys Enter
sleep 0.3
stop_shell_job
keys "clear; bg" Enter
for ((i = 0; i < 1200; i++)); do
  [ -s "$TMUX_WORK/snap.png" ] && break
  sleep 0.05
done
[ -s "$TMUX_WORK/snap.png" ] || fail "the drawing did not end in the background"
expect_stopped "at the key wait after drawing in the background"
keys "fg" Enter
wait_for_text '\(M\)ore or \(E\)nd \?' 10
wait_for_text '⣿' 5
expect_raw_modes "over the map after fg"

# Stopped over the map, continued in the background, then in the foreground.
stop_shell_job
expect_shell_modes "stopped over the map"
keys "clear; bg" Enter
expect_stopped "over the map in the background"
keys "fg" Enter
wait_for_text '\(M\)ore or \(E\)nd \?' 10
wait_for_text '⣿' 5
expect_raw_modes "over the map after the second fg"
expect_end

# Stopped at the prompt for a file name, continued in the background, then in the foreground.
keys "$GRIDLEVS_Q --screen=symbols; stty -g >$TMUX_WORK_Q/stty.after" Enter
wait_for_text '^ENTER FILE NAME \? ?$'
stop_shell_job
keys "clear; bg" Enter
expect_stopped "at the prompt in the background"
keys "fg" Enter
wait_for_text '^ENTER FILE NAME \? ?$' 10
expect_raw_modes "at the prompt after fg"
literal "TEST.CSV"
keys Enter
wait_for_text '\(M\)ore or \(E\)nd \?' 10
expect_end

# Started with & and standard input redirected: the run goes to its end in the background (the
# end of the input ends it) without a byte on the shell's screen, not even the restore of a
# screen it never drew on.
t pipe-pane -t main -o "cat >$TMUX_WORK/pane.bytes"
keys "$GRIDLEVS_Q --screen=symbols TEST.CSV </dev/null &" Enter
wait_for_text 'Done' 10
t pipe-pane -t main
if grep -qaF $'\e[?1049' "$TMUX_WORK/pane.bytes" || grep -qaF $'\e[r' "$TMUX_WORK/pane.bytes"; then
  fail "a job in the background wrote on the shell's screen: $(od -c "$TMUX_WORK/pane.bytes" | head -20)"
fi
keys "clear" Enter
echo "ok"
