# Helpers for the tests that run gridlevs in a real terminal: a private tmux server, a pane of a
# chosen size, typing, reading the screen, and the terminal modes before and after a run.
# Source it after setting nothing; it exits 77 (skipped) when tmux or the binary is missing.

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 77
fi
if [ -z "${GRIDLEVS:-}" ] || [ ! -x "$GRIDLEVS" ]; then
  echo "skipped: GRIDLEVS does not name the built binary"
  exit 77
fi
unset TMUX
GRIDLEVS_SOURCE_DIR=${GRIDLEVS_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
TMUX_WORK=$(mktemp -d)
# The program's and the work folder's paths as the shell reads them, for command lines typed
# into a pane or given to tmux (TMPDIR or the checkout may hold blanks).
GRIDLEVS_Q=$(printf %q "$GRIDLEVS")
TMUX_WORK_Q=$(printf %q "$TMUX_WORK")
# Each new session has a server of its own, on a socket name not used before: a server a test
# has just killed may still be going away, and a new client that reached it would fail ("server
# exited unexpectedly").
TMUX_SOCKET_BASE="gridlevs-e2e-$$-$RANDOM"
TMUX_SERVERS=0
TMUX_SOCKET="$TMUX_SOCKET_BASE-0"
kill_servers() {
  local i
  for ((i = 0; i <= TMUX_SERVERS; i++)); do
    tmux -L "$TMUX_SOCKET_BASE-$i" kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$TMUX_SOCKET_BASE-$i"
  done
}
trap 'kill_servers; rm -rf "$TMUX_WORK"' EXIT

t() { tmux -L "$TMUX_SOCKET" "$@"; }

# new_session ARGS...: tmux new-session, on a new server.
new_session() {
  TMUX_SERVERS=$((TMUX_SERVERS + 1))
  TMUX_SOCKET="$TMUX_SOCKET_BASE-$TMUX_SERVERS"
  t -f /dev/null new-session "$@"
}

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  t capture-pane -p -t main 2>/dev/null
  echo "--------------"
  exit 1
}

# start_program COLUMNS ROWS [ARGS...]: runs gridlevs in samples/ in a new pane, from a small
# script that records the terminal modes before and after, the program's pid and exit status.
# With PROGRAM_INPUT set, standard input is that file instead of the terminal.
start_program() {
  local columns=$1 rows=$2
  shift 2
  local words=""
  [ $# -eq 0 ] || words=$(printf ' %q' "$@")
  [ -z "${PROGRAM_INPUT:-}" ] || words+=" <$(printf %q "$PROGRAM_INPUT")"
  rm -f "$TMUX_WORK/pid" "$TMUX_WORK/status" "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after"
  cat >"$TMUX_WORK/run.sh" <<SCRIPT
ulimit -c 0
cd "$GRIDLEVS_SOURCE_DIR/samples"
stty -g >"$TMUX_WORK/stty.before"
sh -c 'echo \$\$ >"$TMUX_WORK/pid"; exec "\$0" "\$@"' $GRIDLEVS_Q$words
echo \$? >"$TMUX_WORK/status"
stty -g >"$TMUX_WORK/stty.after"
exec sleep 600
SCRIPT
  new_session -d -s main -x "$columns" -y "$rows" "bash --norc --noprofile $TMUX_WORK_Q/run.sh"
  wait_for_file "$TMUX_WORK/pid"
}

# start_shell COLUMNS ROWS: an interactive shell with job control in samples/.
start_shell() {
  rm -f "$TMUX_WORK"/stty.* "$TMUX_WORK/status" "$TMUX_WORK/pid"
  new_session -d -s main -x "$1" -y "$2" \
    "cd $(printf %q "$GRIDLEVS_SOURCE_DIR/samples") && PS1='shell\$ ' exec bash --norc --noprofile -i"
  wait_for_text 'shell\$'
}

screen_text() { t capture-pane -p -t main; }

# Sends a stop (SIGTSTP) to the program the shell of start_shell runs, and waits for the shell
# to report it stopped.
stop_shell_job() {
  local shell_pid program
  shell_pid=$(t display -p -t main '#{pane_pid}')
  program=$(pgrep -P "$shell_pid")
  [ -n "$program" ] || fail "no program under the shell"
  kill -s TSTP "$program"
  wait_for_text 'Stopped'
}

# wait_for_text PATTERN [SECONDS]: until the screen matches the extended regular expression.
wait_for_text() {
  local pattern=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen_text | grep -Eq -- "$pattern" && return 0
    sleep 0.05
  done
  fail "the screen never showed /$pattern/"
}

wait_for_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    if [ -s "$1" ]; then
      sleep 0.05  # the writer may not be done
      return 0
    fi
    sleep 0.05
  done
  fail "$1 never appeared"
}

program_pid() { cat "$TMUX_WORK/pid"; }

# wait_for_end: the program has ended; checks status 0 and identical terminal modes.
wait_for_end() {
  wait_for_file "$TMUX_WORK/stty.after"
  local status
  status=$(cat "$TMUX_WORK/status")
  [ "$status" = 0 ] || fail "exit status $status, expected 0"
  cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
    fail "terminal modes changed: $(cat "$TMUX_WORK/stty.before") -> $(cat "$TMUX_WORK/stty.after")"
}

# wait_for_signal_end SIGNAL: the program was ended by SIGNAL; the terminal modes are back.
wait_for_signal_end() {
  wait_for_file "$TMUX_WORK/stty.after"
  local status expected
  status=$(cat "$TMUX_WORK/status")
  expected=$((128 + $(kill -l "$1")))
  [ "$status" = "$expected" ] || fail "exit status $status, expected $expected ($1)"
  cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
    fail "terminal modes changed after $1"
}

keys() { t send-keys -t main "$@"; }
# literal TEXT: types the text as it stands.
literal() { t send-keys -t main -l -- "$1"; }

# The row of the screen (1-based) that holds PATTERN first, or nothing.
row_of() { screen_text | grep -nE -- "$1" | head -1 | cut -d: -f1; }
