#!/usr/bin/env bash
# A hint wherever a file fails to load: for each kind of file, the dialogue with redirected
# streams (the transcript unchanged, the hint alone on standard error), the batch (the report,
# then the hint, on the file's line), --dump, and the dialogue in a real terminal (the hint
# after the terminal is given back).
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$work" || exit 1
like=", not a grid file: gridlevs --convert=NAME NEW.CSV writes it as one"
lf="the lines of this file end in LF alone, which joins the numbers around it; grid files end lines in CR LF: gridlevs --convert=NAME NEW.CSV writes one"

# file (ON-DISK>TYPED for a name found ignoring case) | its bytes (printf format) | name in the
# command | the hint (NAME for the name), or none
while IFS='|' read -r file bytes word hint; do
  printf "$bytes" >"${file%%>*}"
  file=${file#*>}
  hint=${hint//NAME/$word}
  [ "$hint" = none ] && hint=
  # The dialogue: the faithful transcript, its report last; the hint alone on stderr.
  out=$(printf '' | "$GRIDLEVS" --screen=none "$file" 2>err | mask_address)
  report=$(printf '%s\n' "$out" | tail -n 1)
  case "$report" in
    *" in module GRIDLEVS at address HHHH:HHHH") ;;
    *) fail "$file: no report in the transcript: $out" ;;
  esac
  expect_eq "$file: dialogue stderr" "${hint:+gridlevs: $hint}" "$(cat err)"
  # The batch: the same report, then the hint, on the file's line.
  "$GRIDLEVS" --batch=D "$file" >/dev/null 2>err
  expect_eq "$file: batch line" "$file: $report${hint:+; $hint}
0 drawn, 1 failed" "$(mask_address <err)"
  # The dump: the report line, then the hint.
  "$GRIDLEVS" --dump="$file" >/dev/null 2>err
  expect_eq "$file: dump" "$report${hint:+
gridlevs: $hint}" "$(mask_address <err)"
done <<CASES
volcano.tif|II*\\0\\10\\0\\0\\0\\1\\2\\3|volcano.tif|this file looks like a TIFF image$like
big.tif|MM\\0*\\0\\0\\0\\10|big.tif|this file looks like a TIFF image$like
dem.nc|CDF\\1\\0\\0\\0\\0|dem.nc|this file looks like a NetCDF file$like
dem.h5|\\211HDF\\r\\n\\32\\n\\0\\0|dem.h5|this file looks like an HDF file$like
dem.asc|ncols 3\\nnrows 2\\nxllcorner 0\\n1 2 3\\n4 5 6\\n|dem.asc|this file looks like an ESRI ASCII grid$like
dem.grd|DSAA\\r\\n3 2\\r\\n0 2\\r\\n|dem.grd|this file looks like a Surfer ASCII grid$like
table.csv|x,y,z\\r\\n1,2,3\\r\\n|table.csv|this file looks like a table whose first line names its columns$like
lf.csv|3,4,5,1,0,0\\n0,2,4,6\\n1,2,3,4\\n5,6,7,8\\n|lf.csv|$lf
a b.tif|II*\\0\\10\\0\\0\\0|'a b.tif'|this file looks like a TIFF image$like
DEM.TIF>dem.tif|II*\\0\\10\\0\\0\\0|DEM.TIF|this file looks like a TIFF image$like
short.csv|3,4,5,1,0,0\\r\\n0,2\\r\\n|short.csv|none
CASES

# A file that loads is no failure; a missing file and a FIFO have nothing to look at (and the
# look never waits on the FIFO).
printf '2,2,3,1,0,0\r\n1,2\r\n3,4\r\n' >good.csv
expect_eq "good file" "" "$(printf 'E\n' | "$GRIDLEVS" --screen=none good.csv 2>&1 >/dev/null)"
expect_eq "missing file" "" "$(printf '' | "$GRIDLEVS" --screen=none nofile 2>&1 >/dev/null)"
mkfifo fifo
(printf 'ncols 3\n' >fifo &)
expect_eq "fifo" "" "$(printf '' | timeout 10 "$GRIDLEVS" --screen=none fifo 2>&1 >/dev/null)"

# In a real terminal: the report on the screen, the key wait, then the hint once the terminal
# is given back.
if command -v tmux >/dev/null 2>&1; then
  (
    source "$src/tests/e2e/lib/tmux.sh"
    for file in volcano.tif lf.csv; do
      start_program 160 25 "$work/$file"
      wait_for_text '^Hit any key to return to system$'
      screen_text | grep -q 'gridlevs:' && fail "$file: a hint before the terminal is given back"
      literal "x"
      wait_for_end
      case $file in
        volcano.tif)
          # The name as the shell reads it back (quoted where the folder needs it).
          wait_for_text "^gridlevs: this file looks like a TIFF image, not a grid file: gridlevs --convert="
          command=$(t capture-pane -p -J -t main | grep -m1 '^gridlevs: this file looks like a TIFF' |
            sed 's/^.*not a grid file: //; s/ writes it as one$//')
          eval "set -- $command"
          [ "$*" = "gridlevs --convert=$work/volcano.tif NEW.CSV" ] ||
            fail "volcano.tif: the hint's command is $command"
          ;;
        lf.csv) wait_for_text "^gridlevs: the lines of this file end in LF alone" ;;
      esac
      t kill-server
    done
  ) || failures=$((failures + 1))  # the failure is reported above
fi

finish "load hints"
