#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program, its modules, the man page, the shell
# completion and the samples in share/gridlevs/samples; the installed program draws the
# installed samples and finds its raster module from its own place.
set -uo pipefail
source "$(dirname "$0")/lib/common.sh"
build=$(dirname "$bin")
[ -f "$build/cmake_install.cmake" ] || skip "$build is not a CMake build tree"
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { fail "cmake --install"; finish "install"; }
for f in bin/gridlevs share/man/man1/gridlevs.1 share/gridlevs/samples/TEST.CSV \
  share/gridlevs/samples/SADDLE.CSV share/gridlevs/samples/FIELD128.CSV \
  share/bash-completion/completions/gridlevs share/zsh/site-functions/_gridlevs; do
  [ -f "$work/prefix/$f" ] || fail "$f not installed"
done
cd "$work/prefix/share/gridlevs/samples" || exit 1
# A cross build's program runs under its emulator (GRIDLEVS_EMULATOR: a command of several words).
run_installed() { ${GRIDLEVS_EMULATOR:-} "$work/prefix/bin/gridlevs" "$@"; }
out=$(run_installed --batch="$work/maps" TEST.CSV)
[ "$out" = "TEST.CSV: $work/maps/TEST.png" ] && [ -s "$work/maps/TEST.png" ] ||
  fail "the installed program on the installed sample: '$out'"
if [ -f "$build/gridlevs-gdal.so" ]; then
  [ -f "$work/prefix/lib/gridlevs/gridlevs-gdal.so" ] || fail "raster module not installed"
  # A binary file goes to GDAL: the module must be found from the installed program's place.
  printf 'II*\0garbage' >"$work/bad.tif"
  err=$(run_installed --convert="$work/bad.tif" - 2>&1 >/dev/null)
  case "$err" in *"module"*"not found"* | *"built without GDAL"*)
    fail "the installed program does not find its raster module: $err" ;;
  esac
fi
finish "install"
