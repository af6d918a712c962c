# In a real terminal: an answer edited with the arrows, Backspace, Home, End, Del and insert
# mode, as tmux sends those keys; a rejected answer gets "Redo from start" and a new prompt.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

start_program 80 25
wait_for_text '^ENTER FILE NAME \? ?$'
literal "abc"
keys Left Left BSpace    # deletes the a: "bc", cursor on b
keys Home IC             # insert mode at the first position
literal "x"              # "xbc"
keys End
literal "dd"
keys BSpace              # "xbcd"
keys Home Right DC       # deletes the b: "xcd"
keys Right Right Right   # Right at the end types a blank: "xcd "
literal "e"              # "xcd e"
keys Enter
wait_for_text '^ENTER FILE NAME \? xcd e$'
wait_for_text '^File not found in module GRIDLEVS'
wait_for_text '^Hit any key to return to system$'
literal "q"
wait_for_end
t kill-server

# A rejected answer: an empty row, the message, the prompt again at column 1.
start_program 80 25
wait_for_text '^ENTER FILE NAME \? ?$'
literal "a,b"
keys Enter
wait_for_text '^Redo from start$'
screen=$(screen_text)
answer=$(row_of '^ENTER FILE NAME \? a,b$')
[ "$answer" = 2 ] || fail "the answer is not on row 2"
[ "$(sed -n 3p <<<"$screen")" = "" ] || fail "no empty row below the rejected answer"
[ "$(sed -n 4p <<<"$screen")" = "Redo from start" ] || fail "the message is not on row 4"
grep -Eq '^ENTER FILE NAME \? ?$' <<<"$(sed -n 5p <<<"$screen")" || fail "no new prompt on row 5"
# Ctrl-Left, Ctrl-End and Esc as tmux sends them; Esc is told from a sequence by its timeout.
literal "one two"
keys C-Left C-End        # "one "
literal "x"
keys Enter
wait_for_text '^ENTER FILE NAME \? one x$'
wait_for_text '^Hit any key to return to system$'
literal "z"
wait_for_end
echo "ok"
