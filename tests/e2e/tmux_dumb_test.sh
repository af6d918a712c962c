# TERM=dumb or unset in a real terminal: the plain stream of redirected output, with no cursor
# addressing, colours or graphics; plot mode goes to --snapshot (no display here), and without
# it plot mode is refused with "Illegal function call".
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
unset DISPLAY WAYLAND_DISPLAY

start_shell 80 24
literal "clear; TERM=dumb $GRIDLEVS_Q --snapshot=$TMUX_WORK_Q/dumb.png; echo status \$?"
keys Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '^\(M\)ore or \(E\)nd \? ?$'
literal "E"
keys Enter
wait_for_text '^status 0$'
screen=$(screen_text)
expected=$(printf "SAMPLE DATA IS ' TEST.CSV '\nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\nstatus 0")
[ "$(sed -n '1,4p' <<<"$screen")" = "$expected" ] || fail "not the plain stream"
[ -s "$TMUX_WORK/dumb.png" ] || fail "no snapshot"

literal "clear; env -u TERM $GRIDLEVS_Q; echo status \$?"
keys Enter
wait_for_text '^ENTER FILE NAME \? ?$'
screen_text | grep -q 'SAMPLE DATA IS' || fail "no banner"
literal "TEST.CSV"
keys Enter
wait_for_text '^Illegal function call in module GRIDLEVS at address [0-9A-F:]+$'
wait_for_text '^status 0$'
t capture-pane -p -e -t main | grep -q $'\x1b\\[[0-9;]*[34][0-9]m' && fail "colours were written"
echo "ok"
