# Where plot mode cannot be shown, the faithful report ("Illegal function call") stands as it is
# and, once the terminal is given back, one line on standard error says what would work; a
# presenter forced with --screen that the terminal did not confirm gets one line of warning.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
unset DISPLAY WAYLAND_DISPLAY

report='^Illegal function call in module GRIDLEVS at address [0-9A-F:]+$'

# Redirected: standard output a file.
printf 'TEST.CSV\r\nE\r\n' >"$TMUX_WORK/answers"
while IFS='|' read -r name options hint; do
  (cd "$GRIDLEVS_SOURCE_DIR/samples" && "$GRIDLEVS" $options <"$TMUX_WORK/answers" \
    >"$TMUX_WORK/out" 2>"$TMUX_WORK/err") || fail "$name: exit status $?"
  grep -Eq "$report" "$TMUX_WORK/out" || fail "$name: no report: $(cat "$TMUX_WORK/out")"
  [ "$(tail -1 "$TMUX_WORK/err")" = "$hint" ] || fail "$name: the last line was: $(cat "$TMUX_WORK/err")"
done <<'ROWS'
no terminal, no display||gridlevs: plot mode cannot be shown: standard output is no terminal and no display is reachable; --snapshot=FILE.png writes the map to a file
a window without a display|--screen=window|gridlevs: plot mode cannot be shown: no window could open here; --snapshot=FILE.png writes the map to a file
sixel without a terminal|--screen=sixel|gridlevs: plot mode cannot be shown: --screen=sixel needs a terminal on standard output; --snapshot=FILE.png writes the map to a file
ROWS

# In a terminal: the report on the screen, the terminal given back, then the line.
start_shell 100 30
while IFS='|' read -r name command expect hint; do
  keys "clear" Enter
  literal "$command TEST.CSV 2>$TMUX_WORK_Q/err; echo status \$?"
  keys Enter
  if [ "$expect" = report ]; then
    wait_for_text "$report"
    sleep 0.3
    if screen_text | grep -q 'Hit any key'; then keys Space; fi
  else
    # The sixel picture does not show inside tmux: the end is typed when it has been drawn.
    if [ "$expect" = map ]; then wait_for_text '\(M\)ore or \(E\)nd \?'; else sleep 1.5; fi
    literal E
    keys Enter
  fi
  wait_for_text '^status 0$'
  [ "$(cat "$TMUX_WORK/err")" = "$hint" ] || fail "$name: standard error was: $(cat "$TMUX_WORK/err")"
done <<ROWS
TERM=dumb|TERM=dumb $GRIDLEVS_Q|report|gridlevs: plot mode cannot be shown: this terminal takes no escape sequences (TERM is dumb or unset); --snapshot=FILE.png writes the map to a file
kitty inside tmux|$GRIDLEVS_Q --screen=kitty|report|gridlevs: plot mode cannot be shown: --screen=kitty cannot show pictures inside tmux or screen; --snapshot=FILE.png writes the map to a file, --screen=symbols shows it in this terminal
sixel inside tmux|$GRIDLEVS_Q --screen=sixel|report|gridlevs: plot mode cannot be shown: --screen=sixel cannot show pictures inside tmux or screen; --snapshot=FILE.png writes the map to a file, --screen=symbols shows it in this terminal
sixel where the terminal does not report it|env -u TMUX $GRIDLEVS_Q --screen=sixel|unseen|gridlevs: warning: --screen=sixel: the terminal did not report it, so the map may not have shown; --screen=symbols shows it in this terminal
symbols, nothing to say|$GRIDLEVS_Q --screen=symbols|map|
ROWS
echo "ok"
