#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing gridlevs need, skipping the
# ones already there. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev libsdl2-dev
  python3 tmux xvfb xterm mlterm kitty xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
