# In a real terminal: the banner and the file-name prompt, a missing file's report and key wait,
# and a normal end after a plot that was shown nowhere (the text stays); the terminal modes are
# as before.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

# A missing file: report, key wait, the text stays on the screen.
start_program 80 25
wait_for_text "^SAMPLE DATA IS ' TEST.CSV ' ?$"
wait_for_text '^ENTER FILE NAME \? ?$'
[ "$(row_of '^SAMPLE DATA')" = 1 ] || fail "the banner is not on the first row"
literal "nofile"
keys Enter
wait_for_text '^File not found in module GRIDLEVS at address [0-9A-F]{4}:[0-9A-F]{4}$'
wait_for_text '^Hit any key to return to system$'
screen=$(screen_text)
grep -A1 -E '^ENTER FILE NAME \? nofile$' <<<"$screen" | tail -1 | grep -Eq '^$' ||
  fail "no empty row below the answer"
[ ! -e "$TMUX_WORK/status" ] || fail "the program ended before the key"
literal "x"
wait_for_end
screen_text | grep -q "SAMPLE DATA IS" || fail "the text did not stay on the screen"
t kill-server

# A normal end after a plot that nothing showed: the dialogue stays, the cursor below it.
start_program 80 25 --screen=none
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
sleep 0.5
literal "E"
keys Enter
wait_for_end
[ "$(row_of '^SAMPLE DATA')" = 1 ] || fail "the dialogue did not stay on the screen"
[ "$(row_of '^ENTER FILE NAME \? TEST.CSV$')" = 2 ] || fail "the answer did not stay on row 2"
t kill-server

# Answers from a file, the screen a terminal: the text starts where the cursor stood (asked
# through the controlling terminal), no key wait, the terminal modes as before.
printf 'nofile\r' >"$TMUX_WORK/answers"
PROGRAM_INPUT="$TMUX_WORK/answers" start_program 80 25
wait_for_end
[ "$(row_of '^SAMPLE DATA')" = 1 ] || fail "the banner is not where the cursor stood"
[ "$(row_of '^ENTER FILE NAME \? nofile$')" = 2 ] || fail "no answer on row 2"
[ "$(row_of '^File not found in module GRIDLEVS')" = 4 ] || fail "no report on row 4"
! screen_text | grep -q "Hit any key" || fail "a key wait with redirected input"
echo "ok"
