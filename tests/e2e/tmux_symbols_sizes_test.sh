# The symbols view fills panes of every size: the whole frame is on screen (its four corners and
# sides found among the captured cells), the prompt and the typed answer are readable text where
# the picture has them, and the terminal's cursor stands where the answer ends. A pane too small
# shows a notice and still takes the answer; growing it shows the map at once.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
unset DISPLAY WAYLAND_DISPLAY
frame_of() { t capture-pane -p -e -t main | python3 "$(dirname "$0")/lib/symbols_screen.py" frame; }
cursor() { t display -p -t main '#{cursor_y} #{cursor_x} #{cursor_flag}'; }

# columns rows: the prompt's row and column (0-based) on that pane
while read -r columns rows prompt_row prompt_column; do
  start_program "$columns" "$rows"
  wait_for_text '^ENTER FILE NAME \? ?$'
  literal "TEST.CSV"
  keys Enter
  wait_for_text '\(M\)ore or \(E\)nd \? *$'
  literal "E"
  wait_for_text '\(M\)ore or \(E\)nd \? E *$'
  box=$(frame_of) || fail "$columns x $rows: $box"
  line=$(screen_text | sed -n "$((prompt_row + 1))p")
  [ "${line:$prompt_column:19}" = "(M)ore or (E)nd ? E" ] ||
    fail "$columns x $rows: the prompt is not at row $prompt_row, column $prompt_column"
  [ "$(cursor)" = "$prompt_row $((prompt_column + 19)) 1" ] ||
    fail "$columns x $rows: the cursor is at $(cursor), not after the answer"
  keys Enter
  wait_for_end
  t kill-server 2>/dev/null || true
  echo "$columns x $rows: frame $box, prompt and cursor in place"
done <<'SIZES'
80 24 3 47
80 29 3 48
100 40 5 60
200 60 8 118
60 20 2 35
SIZES

# 30 x 8: the notice; the answer is read all the same. Then larger: the map at once.
start_program 30 8
wait_for_text '^ENTER FILE NAME \? ?$'
literal "TEST.CSV"
keys Enter
wait_for_text '^Terminal too small for the map$'
t resize-window -t main -x 100 -y 40
wait_for_text '\(M\)ore or \(E\)nd \? *$' 5
frame_of >/dev/null || fail "no whole frame after the resize"
t resize-window -t main -x 30 -y 8
wait_for_text '^Terminal too small for the map$' 5
literal "E"
keys Enter
wait_for_end
echo "ok"
