# A drawing sent to the background (stop, then bg in an interactive shell) draws nothing over
# the shell's screen: it finishes and waits for its input (its snapshot is written then) while
# the shell keeps the keys, and fg shows the map and the prompt again; the terminal modes after
# the end are those before.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

# About two seconds of drawing: 64 x 64 noise with some 8000 levels (800 in a sanitizer
# build, which draws ten times slower).
span=8000
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then span=800; fi
python3 - "$TMUX_WORK/BUSY.CSV" "$span" <<'PY'
import random, sys
random.seed(7)
span = int(sys.argv[2])
with open(sys.argv[1], "w") as f:
    f.write(f"64,64,{span},{-span},0,0\r\n")
    f.write(",".join(f"{random.uniform(-span, span):.0f}" for _ in range(64 * 64)) + "\r\n")
PY

start_shell 80 25
keys "set -b; stty -g >$TMUX_WORK/stty.before; clear" Enter
wait_for_file "$TMUX_WORK/stty.before"
keys "$GRIDLEVS --screen=symbols --snapshot=$TMUX_WORK/snap.png; stty -g >$TMUX_WORK/stty.after" Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "$TMUX_WORK/BUSY.CSV"
keys Enter
sleep 0.3
stop_shell_job
keys "clear; bg" Enter
wait_for_text ' &$'
for ((i = 0; i < 1200; i++)); do  # drawn to the end, and waiting for the answer
  [ -s "$TMUX_WORK/snap.png" ] && break
  sleep 0.05
done
[ -s "$TMUX_WORK/snap.png" ] || fail "the drawing did not end in the background"
sleep 0.3
if screen_text | grep -qF -e '(M)ore' -e '⣿' -e '⠛'; then
  fail "the background job drew over the shell's screen"
fi
# Keys typed meanwhile are the shell's: the waiting job neither takes them nor stops for them.
keys "echo still-the-shell" Enter
wait_for_text '^still-the-shell$'
if screen_text | grep -qF 'Stopped'; then fail "the waiting job stopped in the background"; fi
keys "fg" Enter
wait_for_text '\(M\)ore or \(E\)nd \?' 10
wait_for_text '⣿' 5
keys E Enter
wait_for_file "$TMUX_WORK/stty.after"
cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
  fail "terminal modes changed: $(cat "$TMUX_WORK/stty.before") -> $(cat "$TMUX_WORK/stty.after")"
echo "ok"
