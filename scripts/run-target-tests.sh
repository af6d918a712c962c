#!/usr/bin/env bash
# Builds gridlevs for another target and runs its tests there, through an emulator:
#
#   run-target-tests.sh arm64 BUILD_DIR JOBS   arm64 Linux: every test, under qemu-aarch64
#   run-target-tests.sh wasm BUILD_DIR JOBS    WebAssembly: the core's tests, under node
#
# Where the target's tools are missing (scripts/install-deps.sh could not install them) the run
# is skipped with the reason; once the tools are there, a failing build or test fails.
set -euo pipefail

target=$1
build=$2
jobs=${3:-$(nproc)}
src=$(cd "$(dirname "$0")/.." && pwd)

missing=()
need_command() { command -v "$1" >/dev/null 2>&1 || missing+=("$1"); }
need_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" || missing+=("$1")
}

case $target in
  arm64)
    need_command aarch64-linux-gnu-g++
    need_command qemu-aarch64
    for p in libc6:arm64 libstdc++6:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 \
      libgmock-dev:arm64; do
      need_package "$p"
    done
    toolchain=$src/cmake/aarch64-linux-gnu.cmake
    options=(-DGRIDLEVS_BENCHMARKS=OFF)
    ;;
  wasm)
    need_command em++
    need_command node
    need_package libfast-float-dev
    [ -e /usr/src/googletest/CMakeLists.txt ] || missing+=("googletest (the sources)")
    toolchain=$src/cmake/wasm32-emscripten.cmake
    options=()
    export NODE_PATH=/usr/share/nodejs
    ;;
  *)
    echo "run-target-tests: unknown target $target (arm64 or wasm)" >&2
    exit 2
    ;;
esac

if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the $target test run: not installed: ${missing[*]}"
  exit 0
fi

start=$(date +%s)
# WERROR (ON in make test): warnings as errors.
cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIDLEVS_WERROR="${WERROR:-OFF}" "${options[@]}"
cmake --build "$build" -j "$jobs"
built=$(date +%s)
(cd "$build" && ctest --output-on-failure -j "$jobs")
echo "run-target-tests: $target: built in $((built - start)) s, tested in $(($(date +%s) - built)) s"
