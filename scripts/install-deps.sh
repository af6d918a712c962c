#!/usr/bin/env bash
# Installs the Debian packages gridlevs needs, skipping the ones already there. Safe to run again.
#   install-deps.sh run    what building and running the program needs (make run)
#   install-deps.sh web    what building the browser page needs, alone (make web)
#   install-deps.sh deb    run's, and Debian's packaging tools and lintian (make deb)
#   install-deps.sh test   all of these and the test tools (make test; the default)
# As root it runs apt-get itself; any other user needs sudo (apt-get install sudo, as root).
set -euo pipefail

set_name=${1:-test}
case "$set_name" in
  run | web | deb | test) ;;
  *)
    echo "usage: install-deps.sh [run|web|deb|test]" >&2
    exit 2
    ;;
esac

# as_root COMMAND...: run as root, through sudo for any other user.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "install-deps: to install packages, run this as root or install sudo first" >&2
    echo "  (as root: apt-get install sudo && adduser $(id -un) sudo; then log in again)" >&2
    exit 1
  fi
}

packages=()
if [ "$set_name" != web ]; then
  # The compiler, CMake, and the libraries the program and its modules use: libpng, SDL2 (the
  # window), GDAL (rasters for --convert), fast_float (decimal numbers).
  packages+=(build-essential cmake pkg-config libpng-dev zlib1g-dev libsdl2-dev libgdal-dev
    libfast-float-dev)
fi
if [ "$set_name" = web ] || [ "$set_name" = test ]; then
  # The page: the program built by emscripten (which runs on node), CMake and make, fast_float,
  # python3 (the page's build step).
  packages+=(make cmake emscripten nodejs libfast-float-dev python3)
fi
if [ "$set_name" = deb ] || [ "$set_name" = test ]; then
  # The package's tools: debhelper, dpkg-buildpackage and lintian.
  packages+=(debhelper dpkg-dev fakeroot lintian)
fi
if [ "$set_name" = test ]; then
  # The package's test makes a fresh Debian root (mmdebstrap) and cross-builds the arm64 package.
  # zsh: its completion is tested too.
  packages+=(mmdebstrap crossbuild-essential-arm64 zsh)
  # Formatting, the fuzzers' compiler, the test and benchmark libraries, the terminals and the
  # display the end-to-end tests drive and the font they start the terminals with, picture
  # tools (the SVG renderer and the SVG 1.1 DTD among them), GDAL's own tools, R and
  # matplotlib's sample data (real datasets), the browser tests' browser, and the arm64 cross
  # compiler and emulator.
  packages+=(
    clang-format-14 clang-16 libclang-rt-16-dev libgtest-dev libgmock-dev libbenchmark-dev
    python3 tmux xvfb xterm mlterm kitty xdotool imagemagick librsvg2-bin w3c-sgml-lib
    libxml2-utils gdal-bin r-base-core fonts-dejavu-core python-matplotlib-data
    chromium
    g++-aarch64-linux-gnu qemu-user binfmt-support
  )
  # npm comes with some builds of nodejs: the Debian package only where the command is missing.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$set_name" = test ] || exit 0

# The arm64 build's libraries, from Debian's multiarch (the arm64 test run runs the arm64
# program and tests under qemu-aarch64 with them). Where the archive has none, the arm64 test
# run is skipped, and says so.
arm64_packages=(
  libc6-dev:arm64 libstdc++6:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64
  libgmock-dev:arm64
)
missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${arm64_packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing for arm64: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    as_root dpkg --add-architecture arm64
  fi
  if ! { as_root apt-get update -q &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}"; }; then
    echo "install-deps: the arm64 libraries could not be installed; the arm64 tests will be skipped" >&2
  fi
fi
# The arm64 window module where SDL2 installs; without it the arm64 build leaves the module out.
if [ -z "$(missing_of libpng-dev:arm64)" ] && [ -n "$(missing_of libsdl2-dev:arm64)" ]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    libsdl2-dev:arm64 || echo "install-deps: no SDL2 for arm64; its build has no window" >&2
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
