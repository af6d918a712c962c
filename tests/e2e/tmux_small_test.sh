# In a real terminal of 20 columns and 5 rows: the text wraps at column 20, the text area scrolls
# within rows 1-4, and a missing file's report still ends with the key wait and status 0.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

start_program 20 5
wait_for_text '^ENTER FILE NAME \? ?$'
screen=$(screen_text)
[ "$(sed -n 1p <<<"$screen")" = "SAMPLE DATA IS ' TES" ] || fail "the banner does not wrap at column 20"
[ "$(sed -n 2p <<<"$screen")" = "T.CSV ' " ] || [ "$(sed -n 2p <<<"$screen")" = "T.CSV '" ] ||
  fail "the banner's second part is not on row 2"
literal "nofile"
keys Enter
wait_for_text '^Hit any key to retur$'
screen_text >"$TMUX_WORK/screen"
[ "$(wc -l <"$TMUX_WORK/screen")" = 5 ] || fail "the screen is not 5 rows"
[ "$(sed -n 4p "$TMUX_WORK/screen")" = "n to system" ] || fail "the text area did not scroll to row 4"
[ "$(sed -n 5p "$TMUX_WORK/screen")" = "" ] || fail "row 5 is outside the text area and must stay empty"
literal "k"
wait_for_end
echo "ok"
