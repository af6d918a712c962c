# In a real terminal: every way out gives the terminal back as it was (stty -g before and after):
# SIGTERM and SIGHUP at the prompt end the program by the signal, after the restore; SIGTSTP
# stops it with the terminal restored, and fg takes it up again where it was, screen redrawn.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

for signal in TERM HUP INT QUIT; do
  start_program 80 25
  wait_for_text '^ENTER FILE NAME \? ?$'
  literal "ab"
  wait_for_text '^ENTER FILE NAME \? ab$'
  kill -s "$signal" "$(program_pid)"
  wait_for_signal_end "$signal"
  [ "$(t display -p -t main '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden after $signal"
  t kill-server
done

# Stop and continue under an interactive shell with job control.
start_shell 80 25
keys "stty -g >$TMUX_WORK_Q/stty.before; clear" Enter
wait_for_file "$TMUX_WORK/stty.before"
keys "$GRIDLEVS_Q" Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "ab"
wait_for_text '^ENTER FILE NAME \? ab$'  # read by the program, not left for the shell
stop_shell_job
keys "stty -g >$TMUX_WORK_Q/stty.stopped" Enter
wait_for_file "$TMUX_WORK/stty.stopped"
cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.stopped" || fail "terminal modes not restored while stopped"
keys "clear; fg" Enter
wait_for_text '^ENTER FILE NAME \? ab$'
literal "c"
keys Enter
wait_for_text '^ENTER FILE NAME \? abc$'
wait_for_text '^Hit any key to return to system$'
keys Space
wait_for_text 'shell\$ ?$'
keys "stty -g >$TMUX_WORK_Q/stty.after" Enter
wait_for_file "$TMUX_WORK/stty.after"
cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
  fail "terminal modes changed after stop and fg: $(cat "$TMUX_WORK/stty.before") -> $(cat "$TMUX_WORK/stty.after")"
echo "ok"
