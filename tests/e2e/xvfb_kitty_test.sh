# Plot mode in kitty (software OpenGL under Xvfb): auto picks the kitty graphics protocol from
# the query's answer (a display is there too, so a wrong answer would open a window instead); the
# screen shows the snapshot's picture pixel for pixel at the top left; "M" draws again and the
# new frame replaces the old one; E ends the program normally. In a small kitty window the picture
# is scaled down to fit (every pixel that is not background kept).
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.sh"
need kitty
start_xvfb
export LIBGL_ALWAYS_SOFTWARE=1

# kitty with the test's font, COLUMNS x ROWS cells: kitty_in NAME COLUMNS ROWS
kitty_in() {
  run_terminal "$1" kitty --config NONE -o placement_strategy=top-left -o window_padding_width=0 \
    -o cursor_blink_interval=0 -o remember_window_size=no -o "font_family=$XVFB_FONT" \
    -o font_size=11 -o "initial_window_width=$2c" -o "initial_window_height=$3c" --title "$1" \
    bash --norc --noprofile "$XVFB_RUN"
}

kitty_in kitty-e2e 100 36
expect_fit 1
shows_picture kitty-e2e

# More: the contours again over the picture; the snapshot and the screen still agree.
rm -f "$XVFB_WORK/snap.png"
press M Return
wait_for_snapshot 1.5
shows_picture kitty-e2e-more
end_run

# 60 x 20 cells (of 9 x 18 pixels in DejaVu: 540 x 342 above the cursor's row, the picture
# 456 x 342).
kitty_in kitty-small 60 20
expect_fit 0
shows_picture kitty-small "${FIT_OPTIONS[@]}"
end_run
echo "ok"
