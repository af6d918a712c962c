#!/usr/bin/env bash
# Whole scripted runs with --screen=none --snapshot: the exact transcript, and the PNG compared
# pixel by pixel with the expected pictures in tests/data/pictures/ (regenerate them with
# UPDATE_PICTURES=1 after a change that is meant to alter the picture, and look at each one).
set -u
source "$(dirname "$0")/lib/common.sh"
pictures="$src/tests/data/pictures"
if ! command -v compare >/dev/null || ! command -v convert >/dev/null; then
  skip "ImageMagick's compare and convert are needed"
fi
cp "$src/samples/TEST.CSV" "$src/samples/SADDLE.CSV" "$work/"
cd "$work"

# A 21 x 41 ramp (three tick crosses) and a grid of one row (the report over the plot screen).
python3 - <<'PY'
with open("RAMP.CSV", "w", newline="") as f:
    f.write("21,41,30,1,0,0\r\n")
    for r in range(20, -1, -1):
        f.write(",".join(str((r + c) * 0.5) for c in range(41)) + "\r\n")
with open("ONEROW.CSV", "w", newline="") as f:
    f.write("1,5,4,0,0,0\r\n0,1,2,3,4\r\n")
PY

# The report's address changes with the code; it is blanked in both pictures before comparing
# (pixel rows 16-31, the columns of "HHHH:HHHH" after "Division by zero in module GRIDLEVS at
# address ").
blank_address() {
  convert "$1" -fill black -draw "rectangle 376,16 455,31" "$2"
}

# run NAME ANSWERS EXPECTED_TRANSCRIPT [mask]
run() {
  local name=$1 answers=$2 expected=$3 mask=${4:-}
  local out
  out=$(printf '%b' "$answers" | "$bin" --screen=none --snapshot="$work/$name.png" 2>&1; echo "|$?")
  out=$(printf '%s' "$out" | mask_address)
  [ "$out" = "$expected" ] || fail "$name transcript: $(printf '%s' "$out" | od -c | head -8)"
  if [ ! -f "$work/$name.png" ]; then
    fail "$name: no snapshot written"
    return
  fi
  local shape
  # The PNG header: width, height, bit depth and colour type (3: palette).
  shape=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(26); print(*struct.unpack(">IIBB", d[16:26]))' "$work/$name.png")
  [ "$shape" = "640 480 4 3" ] || fail "$name: snapshot header is '$shape', not 640x480 with a 4-bit palette"
  local actual=$work/$name.png reference=$pictures/$name.png
  if [ -n "${UPDATE_PICTURES:-}" ]; then
    cp "$actual" "$reference"
    echo "updated $reference"
    return
  fi
  if [ -n "$mask" ]; then
    blank_address "$actual" "$work/$name.actual.png"
    blank_address "$reference" "$work/$name.reference.png"
    actual=$work/$name.actual.png
    reference=$work/$name.reference.png
  fi
  local differing
  differing=$(compare -metric AE "$actual" "$reference" null: 2>&1)
  [ "$differing" = "0" ] || fail "$name: $differing pixels differ from $pictures/$name.png"
}

banner=$'SAMPLE DATA IS \' TEST.CSV \' \nENTER FILE NAME ? '
run test-csv-more-end 'TEST.CSV\nM\nE\n' "${banner}TEST.CSV"$'\n(M)ore or (E)nd ? M\n(M)ore or (E)nd ? E\n|0'
run saddle 'saddle.csv\ne\n' "${banner}saddle.csv"$'\n(M)ore or (E)nd ? e\n|0'
run ramp-21x41 'RAMP.CSV\nE\n' "${banner}RAMP.CSV"$'\n(M)ore or (E)nd ? E\n|0'
run one-row 'ONEROW.CSV\n' "${banner}ONEROW.CSV"$'\n\nDivision by zero in module GRIDLEVS at address HHHH:HHHH\n|0' mask

# A run that ends before plot mode writes no snapshot.
printf 'nofile\n' | "$bin" --screen=none --snapshot="$work/none.png" >/dev/null 2>&1
[ ! -e "$work/none.png" ] || fail "a snapshot was written for a run that never drew"

finish "snapshot pictures"
