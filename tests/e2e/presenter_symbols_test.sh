# The symbols view in tmux: auto picks it there (no terminal graphics inside a multiplexer, no
# display to open a window on); the picture's frame and contours show as Braille and line
# characters, the prompt and the typed answer as text; a smaller pane shows the top left only;
# at the end the pane is cleared and the terminal modes are as before.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
unset DISPLAY WAYLAND_DISPLAY

# Whether the text holds Braille patterns (U+2800..U+28FF: UTF-8 e2 a0..a3 xx).
has_braille() { LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' <<<"$1"; }

start_program 100 35
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '^ {49}\(M\)ore or \(E\)nd \? *$'  # row 5, column 50, as on the picture
[ "$(row_of '\(M\)ore or \(E\)nd')" = 5 ] || fail "the prompt is not on row 5"
screen=$(screen_text)
has_braille "$screen" || fail "no Braille cells: the contours are not shown"
[ "$(sed -n 31p <<<"$screen" | tr -d ' ')" = "" ] || fail "the view goes past 30 rows"
grep -q 'SAMPLE DATA' <<<"$screen" && fail "the text mode's lines are still on the screen"
literal "E"
wait_for_text '\(E\)nd \? E *$'
keys Enter
wait_for_end
[ -z "$(screen_text | tr -d ' \n')" ] || fail "the pane was not cleared at the end"
t kill-server

# A pane smaller than 80 x 30: what fits from the top left, and nothing else.
start_program 60 12
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '^ {49}\(M\)ore or \($'
screen=$(screen_text)
[ "$(wc -l <<<"$screen")" -le 12 ] || fail "more rows than the pane has"
has_braille "$screen" || fail "no Braille cells in the small pane"
literal "E"
keys Enter
wait_for_end
echo "ok"
