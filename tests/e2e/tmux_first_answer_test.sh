#!/usr/bin/env bash
# In a real terminal: a grid file named on the command line stands after the prompt as if it
# had been typed, and the run goes on as usual (the map, the More/End question, the end).
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"

start_program 80 25 --screen=symbols TEST.CSV
wait_for_text '\(M\)ore or \(E\)nd \? ?$'
literal "E"
keys Enter
wait_for_end
t kill-server

# A missing file: the typed name, the report and the key wait, as when the user typed it.
start_program 80 25 nofile
wait_for_text '^File not found in module GRIDLEVS at address [0-9A-F]{4}:[0-9A-F]{4}$'
[ "$(row_of "^SAMPLE DATA IS ' TEST.CSV ' ?$")" = 1 ] || fail "the banner is not on row 1"
[ "$(row_of '^ENTER FILE NAME \? nofile$')" = 2 ] || fail "the name is not shown as typed on row 2"
wait_for_text '^Hit any key to return to system$'
literal "x"
wait_for_end
echo "first answer in tmux: passed"
