#!/usr/bin/env bash
# The bash completion (completion/gridlevs.bash): the options and --screen modes are the ones
# the program's --help names; option values, shortened options, both "=" forms, "--" and grid
# files (*.CSV first) are completed; and Tab completes in a real interactive bash, and with
# completion/_gridlevs in zsh, under tmux.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
completion=$src/completion/gridlevs.bash

# shellcheck source=../../completion/gridlevs.bash
source "$completion"

# The options and the modes, as --help lists them.
help=$(${GRIDLEVS_EMULATOR:-} "$bin" --help 2>/dev/null || "$bin" --help)
from_help=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u | tr '\n' ' ')
from_completion=$(printf '%s\n' "${_gridlevs_options[@]%=}" | sort -u | tr '\n' ' ')
[ "$from_help" = "$from_completion" ] ||
  fail "options: --help names '$from_help', the completion '$from_completion'"
from_zsh=$(grep -v '^#' "$src/completion/_gridlevs" | grep -oE -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
[ "$from_help" = "$from_zsh" ] ||
  fail "options: --help names '$from_help', the zsh completion '$from_zsh'"
modes=$(grep -A1 -- '--screen=MODE' <<<"$help" | tail -1 | sed 's/(default)//; s/ or /, /' |
  tr -d ' ' | tr ',' '\n' | sort | tr '\n' ' ')
[ "$modes" = "$(printf '%s\n' "${_gridlevs_screens[@]}" | sort | tr '\n' ' ')" ] ||
  fail "--screen modes: --help names '$modes', the completion '${_gridlevs_screens[*]}'"

cd "$work" || exit 1
mkdir maps
touch TEST.CSV field.csv notes.txt map.png old.PNG shot.svg -- -x.CSV
# complete WORD...: what Tab offers for the last word of the command line WORD...
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _gridlevs 2>/dev/null
  echo "${COMPREPLY[*]}"
}
# One case a line: the words typed (bash breaks "--screen=s" into --screen, =, s), '=>' and
# what is offered, in that order.
while IFS='|' read -r typed expected; do
  read -ra words <<<"$typed"
  [ "${typed: -1}" = " " ] && words+=("")
  got=$(complete_words gridlevs "${words[@]}")
  [ "$got" = "$expected" ] || fail "gridlevs ${typed}<Tab>: '$got', expected '$expected'"
done <<'CASES'
 |-x.CSV TEST.CSV field.csv maps map.png notes.txt old.PNG shot.svg
f|field.csv
--s|--screen= --snapshot=
--scr|--screen=
--he|--help
-|--screen= --snapshot= --map-only --dump= --batch= --format= --convert= --levels= --help --version -h -V
--screen = |auto kitty inline sixel symbols window none
--screen = s|sixel symbols
--scr = w|window
--screen |auto kitty inline sixel symbols window none
--screen sy|symbols
--s = k|
--snapshot = |map.png old.PNG shot.svg maps
--snapshot s|shot.svg
--ma|--map-only
--format = |png svg
--batch=out --format s|svg
--snapshot=x.svg --map-only T|TEST.CSV
--batch = |maps
--batch m|maps
--dump = |-x.CSV TEST.CSV field.csv maps map.png notes.txt old.PNG shot.svg
--levels = |
--screen=none T|TEST.CSV
--batch maps T|TEST.CSV
-- -|-x.CSV
CASES

# Where "=" does not break words, the option and its value are one word.
COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
got=$(complete_words gridlevs --screen=ki)
[ "$got" = "--screen=kitty" ] || fail "--screen=ki as one word: '$got'"

# An option, its value and a file name completed by Tab in the shell running in tmux, whose
# prompt matches $1.
tab_through() {
  literal "gridlevs --scr"
  keys Tab
  wait_for_text "$1gridlevs --screen=\$"
  literal "sy"
  keys Tab
  # capture-pane drops trailing blanks: the T typed next shows that a blank followed.
  wait_for_text "$1gridlevs --screen=symbols\$"
  literal "T"
  keys Tab
  wait_for_text "$1gridlevs --screen=symbols TEST.CSV\$"
}

# Tab in an interactive bash, in the samples' folder.
if command -v tmux >/dev/null 2>&1; then
  (
    source "$here/lib/tmux.sh"
    start_shell 100 20
    literal "source $(printf %q "$completion"); echo sourced"
    keys Enter
    wait_for_text '^sourced$'
    tab_through 'shell\$ '
    keys C-c
    t kill-server
  ) || failures=$((failures + 1))
else
  echo "skipped: Tab in a real bash: tmux is not installed"
fi

# The zsh completion (completion/_gridlevs), by Tab in an interactive zsh after compinit.
if command -v tmux >/dev/null 2>&1 && command -v zsh >/dev/null 2>&1; then
  (
    source "$here/lib/tmux.sh"
    # UTF-8 (the line editor measures a folder's non-ASCII name right), else a clean environment.
    new_session -d -s main -x 100 -y 20 "cd $(printf %q "$src/samples") &&
      exec env -i HOME=$TMUX_WORK_Q TERM=xterm LC_ALL=C.UTF-8 PATH=$(printf %q "$PATH") zsh -f"
    literal "fpath=($(printf %q "$src/completion") \$fpath); autoload -U compinit; compinit -u -D; PS1='zsh%% '"
    keys Enter
    wait_for_text '^zsh% ?$'
    tab_through '^zsh% '
    keys C-c
    t kill-server
  ) || failures=$((failures + 1))
else
  echo "skipped: Tab in zsh: zsh or tmux is not installed"
fi

finish "completion"
