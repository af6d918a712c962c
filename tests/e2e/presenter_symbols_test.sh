# The symbols view in tmux as a user meets it: auto picks it there (no terminal graphics inside a
# multiplexer, no display for a window); 16 colours unless COLORTERM promises 24-bit ones; ASCII
# look-alikes without a UTF-8 locale; and at the end the shell's text is back as it was, the
# dialogue below it, since plot mode was shown on the alternate screen.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
unset DISPLAY WAYLAND_DISPLAY

# Whether the text holds Braille patterns (U+2800..U+28FF: UTF-8 e2 a0..a3 xx).
has_braille() { LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' <<<"$1"; }

start_shell 90 30
literal "echo words before the map"
keys Enter
wait_for_text '^words before the map$'
literal "env -u COLORTERM LANG=C.UTF-8 LC_ALL=C.UTF-8 $GRIDLEVS_Q"
keys Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '\(M\)ore or \(E\)nd \? *$'
screen=$(screen_text)
has_braille "$screen" || fail "no Braille cells: the contours are not shown"
grep -q 'words before the map' <<<"$screen" && fail "plot mode is on the main screen"
coloured=$(t capture-pane -p -e -t main)
grep -q $'\x1b\\[[0-9;]*38;2;' <<<"$coloured" && fail "24-bit colours without COLORTERM"
grep -q $'\x1b\\[[0-9;]*32m' <<<"$coloured" || fail "the frame is not green"
literal "E"
keys Enter
wait_for_text '^shell\$ *$'
screen=$(screen_text)
[ "$(sed -n 1p <<<"$screen")" = 'shell$ echo words before the map' ] || fail "the shell's text is gone"
grep -q "^SAMPLE DATA IS ' TEST.CSV ' *$" <<<"$screen" || fail "the dialogue is gone"
[ "$(row_of '^ENTER FILE NAME \? TEST.CSV$')" -lt "$(row_of '^shell\$ *$')" ] ||
  fail "the shell's prompt is not below the dialogue"
has_braille "$screen" && fail "the picture was left on the main screen"

# 24-bit colour where COLORTERM says so; without UTF-8, ASCII lines.
literal "clear; COLORTERM=truecolor LANG=C LC_ALL=C $GRIDLEVS_Q"
keys Enter
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '\(M\)ore or \(E\)nd \? *$'
screen=$(screen_text)
has_braille "$screen" && fail "Braille without a UTF-8 locale"
LC_ALL=C grep -q $'[\x80-\xff]' <<<"$screen" && fail "bytes outside ASCII without a UTF-8 locale"
grep -Eq '[-|/\\+#]{3}' <<<"$screen" || fail "no ASCII lines"
t capture-pane -p -e -t main | grep -q $'\x1b\\[[0-9;]*38;2;0;170;0' || fail "no 24-bit green"
literal "E"
keys Enter
wait_for_text '^shell\$ *$'
echo "ok"
