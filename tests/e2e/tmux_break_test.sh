# In a real terminal: Ctrl-C while the answer is typed shows "*Break*" right after it, then the
# key wait; after a key the program ends with status 0 and the terminal modes as before. Esc
# erases the answer first (a lone Esc is the Esc key once nothing follows it).
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

start_program 80 25
wait_for_text '^ENTER FILE NAME \? ?$'
literal "abc"
wait_for_text '^ENTER FILE NAME \? abc$'
keys Escape
wait_for_text '^ENTER FILE NAME \? ?$'  # the Esc alone, taken as such: "def" comes after it
literal "def"
keys Left Left C-c
wait_for_text '^ENTER FILE NAME \? def\*Break\*$'
wait_for_text '^Hit any key to return to system$'
[ ! -e "$TMUX_WORK/status" ] || fail "the program ended before the key"
keys Space
wait_for_end
echo "ok"
