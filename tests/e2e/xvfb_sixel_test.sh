# Plot mode in terminals that show sixel graphics, under Xvfb: xterm -ti vt340 and, where it is
# installed, mlterm. auto picks sixel from the device attributes (a display is there too, so a
# wrong answer would open a window instead); the screen shows the snapshot's picture at the top
# left, each colour within the 1 % that sixel's percent registers allow; the answer is typed in
# the terminal, and the program ends normally. In a terminal too small for 640 x 480 the picture
# is scaled down to fit (every pixel that is not background kept), sixel all the same.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
need xterm
start_xvfb

# xterm's font is the X server's own "fixed" (6 x 13 cells), no fontconfig font.
# xterm_in NAME COLUMNS ROWS
xterm_in() {
  run_terminal "$1" xterm -ti vt340 -b 0 -geometry "$2x$3" -fn fixed -bg black -fg white \
    -T "$1" -e bash --norc --noprofile "$XVFB_RUN"
}
# mlterm with the test's font, 16 pixels: mlterm_in NAME COLUMNS ROWS
mlterm_in() {
  run_terminal "$1" mlterm --sb=false "--deffont=$XVFB_FONT" --fontsize=16 --geometry "$2x$3" \
    -T "$1" -e bash --norc --noprofile "$XVFB_RUN"
}

# 120 x 45 cells hold 640 x 480 and a row more.
xterm_in xterm-vt340 120 45
expect_fit 1
shows_picture xterm-vt340 --tolerance 3
end_run

# Its default 80 x 24: 480 x 299 pixels above the cursor's row hold the picture at 398 x 299.
xterm_in xterm-small 80 24
expect_fit 0
shows_picture xterm-small "${FIT_OPTIONS[@]}" --tolerance 3 --at 0,0
end_run

# Room for the picture doubled (DejaVu Sans Mono 10: 160 x 58 cells of 8 x 17, 1280 x 969
# pixels above the cursor's row), yet xterm answers no largest sixel image, and its default
# maximum is 1000 x 1000: the picture at 1x, not at 1280 x 960, which xterm would not show at all.
run_terminal xterm-large xterm -ti vt340 -b 0 -geometry 160x58 -fa "$XVFB_FONT" -fs 10 \
  -bg black -fg white -T xterm-large -e bash --norc --noprofile "$XVFB_RUN"
expect_fit 2  # the room, as measured
shows_picture xterm-large --size 640x480 --tolerance 3 --at 0,0
end_run

if command -v mlterm >/dev/null 2>&1; then
  mlterm_in mlterm-sixel 100 40
  expect_fit 1
  shows_picture mlterm-sixel --tolerance 3 --search 24
  end_run
  # 60 x 20 cells (of 10 x 19 pixels in DejaVu: 600 x 361 above the cursor's row, the picture
  # 481 x 361).
  mlterm_in mlterm-small 60 20
  expect_fit 0
  shows_picture mlterm-small "${FIT_OPTIONS[@]}" --tolerance 3 --search 24
  end_run
else
  echo "mlterm is not installed: only xterm was tried"
fi
echo "ok"
