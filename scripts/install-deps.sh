#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing gridlevs need, skipping the
# ones already there. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev libsdl2-dev
  python3 tmux xvfb xterm mlterm kitty xdotool imagemagick chromium nodejs
)
# npm comes with some builds of nodejs: the Debian package only where the command is missing.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' packages (a terminal emulator for the page, the browser's remote control),
# exactly as the lockfile has them; once installed, nothing is fetched again.
browser="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
stamp="$browser/node_modules/.installed-lock.json"
if ! cmp -s "$browser/package-lock.json" "$stamp" 2>/dev/null; then
  if (cd "$browser" && npm ci --no-audit --no-fund --loglevel=error); then
    cp "$browser/package-lock.json" "$stamp"
  else
    echo "install-deps: npm ci in tests/browser failed; the browser tests will be skipped" >&2
  fi
fi
