#!/usr/bin/env bash
# Regenerates the README's picture: the map gridlevs draws of samples/TEST.CSV, as the snapshot a
# scripted run writes. Usage: scripts/make-readme-picture.sh [path/to/gridlevs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin=$(realpath "${1:-$root/build/gridlevs}")
cd "$root/samples"
printf 'TEST.CSV\nE\n' | "$bin" --screen=none --snapshot="$root/docs/test-csv.png" >/dev/null
echo "wrote docs/test-csv.png"
