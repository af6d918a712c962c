#!/usr/bin/env bash
# Tests the Debian package as a user gets it (make deb-test):
#
#   test-deb.sh OUT [JOBS]   OUT holds gridlevs_VERSION_ARCH.deb (make deb)
#
# 1. lintian: no error (warnings and notes are printed);
# 2. reproducible: a second build in another folder gives the same bytes;
# 3. the arm64 package from the cross build: its lintian, and its program under qemu-aarch64
#    draws the same picture as this machine's (skipped, with the reason, without the cross tools);
# 4. a fresh minimal Debian 12 root (mmdebstrap --variant=minbase, cached in OUT/): the package
#    installed with apt, without its recommended libraries; gridlevs --version, maps drawn from the
#    installed samples, man -w gridlevs, the completion; purged, and nothing of it left behind.
#    Skipped, with the reason, only where the root cannot be made.
set -uo pipefail

out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
src=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
arch=$(dpkg-architecture -qDEB_BUILD_ARCH)
deb=$out/gridlevs_${version}_$arch.deb
failures=0
passed=0
skipped=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
  passed=$((passed + 1))
}
skip() {
  echo "skipped: $*"
  skipped=$((skipped + 1))
}
[ -f "$deb" ] || { echo "test-deb: $deb is missing (make deb builds it)" >&2; exit 1; }

# lintian PACKAGE: fails on errors only; its warnings and notes are printed for the reader.
run_lintian() {
  local report
  report=$(lintian --fail-on error --pedantic --display-info "$1" 2>&1)
  local status=$?
  report=$(grep -v 'running with root privileges' <<<"$report")
  [ -n "$report" ] && sed 's/^/  lintian: /' <<<"$report"
  if [ $status -eq 0 ]; then pass "lintian: $(basename "$1")"; else fail "lintian: $(basename "$1")"; fi
}

# The files every package must hold.
check_contents() {
  local package=$1 triplet=$2 listing f
  listing=$(dpkg-deb -c "$package" | awk '{print $6}')
  for f in ./usr/bin/gridlevs ./usr/lib/"$triplet"/gridlevs/gridlevs-window.so \
    ./usr/share/man/man1/gridlevs.1.gz ./usr/share/gridlevs/samples/TEST.CSV \
    ./usr/share/doc/gridlevs/copyright ./usr/share/doc/gridlevs/README.md.gz \
    ./usr/share/bash-completion/completions/gridlevs ./usr/share/zsh/vendor-completions/_gridlevs; do
    grep -qxF "$f" <<<"$listing" || { fail "$(basename "$package") lacks $f"; return; }
  done
  pass "contents: $(basename "$package")"
}

run_lintian "$deb"
check_contents "$deb" "$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
recommends=$(dpkg-deb -f "$deb" Recommends)
depends=$(dpkg-deb -f "$deb" Depends)
if [[ $recommends == *libsdl2* && $recommends == *libgdal* && $depends != *libsdl2* &&
  $depends != *libgdal* && $depends == *libpng* ]]; then
  pass "dependencies: Depends: $depends; Recommends: $recommends"
else
  fail "dependencies: Depends: $depends; Recommends: $recommends"
fi

# 2. The same bytes from a build in another folder.
if "$src/scripts/build-deb.sh" "$out/again" "$arch" "$jobs" >/dev/null; then
  if cmp "$deb" "$out/again/$(basename "$deb")"; then
    pass "reproducible: two builds in two folders give the same $(basename "$deb")"
  else
    fail "reproducible: the second build differs (diffoscope $deb $out/again/$(basename "$deb"))"
  fi
else
  fail "the second build failed"
fi

# 3. The arm64 package, cross-built.
if [ "$arch" = amd64 ]; then
  missing=()
  command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 || missing+=(g++-aarch64-linux-gnu)
  command -v qemu-aarch64 >/dev/null 2>&1 || missing+=(qemu-user)
  for p in crossbuild-essential-arm64 libpng-dev:arm64 zlib1g-dev:arm64 libsdl2-dev:arm64; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    skip "the arm64 package: not installed: ${missing[*]}"
  elif "$src/scripts/build-deb.sh" "$out" arm64 "$jobs" >/dev/null; then
    arm64_deb=$out/gridlevs_${version}_arm64.deb
    run_lintian "$arm64_deb"
    check_contents "$arm64_deb" aarch64-linux-gnu
    work=$(mktemp -d)
    dpkg-deb -x "$deb" "$work/amd64" && dpkg-deb -x "$arm64_deb" "$work/arm64"
    samples=$work/amd64/usr/share/gridlevs/samples
    "$work/amd64/usr/bin/gridlevs" --batch="$work/maps-amd64" "$samples"/*.CSV >/dev/null
    qemu-aarch64 -L / "$work/arm64/usr/bin/gridlevs" --batch="$work/maps-arm64" "$samples"/*.CSV \
      >/dev/null
    same=1
    for map in "$work"/maps-amd64/*.png; do
      cmp -s "$map" "$work/maps-arm64/$(basename "$map")" || same=0
    done
    if [ "$same" = 1 ] && [ -n "$(ls "$work/maps-amd64")" ]; then
      pass "arm64: the packaged program draws the samples as the amd64 one does, byte for byte"
    else
      fail "arm64: the packaged program's maps differ from the amd64 ones ($work kept)"
      work=""
    fi
    [ -n "$work" ] && rm -rf "$work"
  else
    fail "the arm64 package could not be built (see $out/work-arm64/build.log)"
  fi
fi

# 4. Installed in a fresh Debian 12.
root_tar=$out/bookworm-minbase.tar
root=$out/root
make_root() {
  command -v mmdebstrap >/dev/null 2>&1 || { echo "mmdebstrap is not installed"; return 1; }
  [ "$(id -u)" -eq 0 ] || { echo "making and entering a root needs root"; return 1; }
  [ -f "$root_tar" ] && return 0
  rm -rf "$root_tar"  # a folder an older version of this script left under the name
  # man-db: a user's system reads manual pages.
  # The format named: mmdebstrap tells it from the name's ending, which .part is not.
  rm -rf "$root_tar.part"
  mmdebstrap --quiet --variant=minbase --format=tar --include=man-db bookworm "$root_tar.part" \
    >"$out/mmdebstrap.log" 2>&1 ||
    { echo "mmdebstrap failed (see $out/mmdebstrap.log)"; rm -rf "$root_tar.part"; return 1; }
  mv "$root_tar.part" "$root_tar"
}
if ! reason=$(make_root); then
  skip "the install test in a fresh Debian 12 root: $reason"
else
  rm -rf "$root" "$out/install-test.log"
  mkdir -p "$root"
  tar -C "$root" -xf "$root_tar"
  cp "$deb" "$root/tmp/gridlevs.deb"
  chmod 644 "$root/tmp/gridlevs.deb"
  cp "$src/scripts/test-deb-inside.sh" "$root/tmp/inside.sh"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # A mount namespace of its own: /proc and /dev are mounted into the root for this run only.
  # Where none can be made (this test run itself inside a chroot whose / is no mount point), the
  # root cannot be entered: that is said, and the install test skipped.
  if ! unshare --mount --fork true 2>"$out/unshare.log"; then
    skip "the install test in a fresh Debian 12 root: no mount namespace here ($(head -1 "$out/unshare.log"))"
  elif unshare --mount --fork sh -c '
    mount -t proc proc "$1/proc" && mount --bind /dev "$1/dev" &&
      exec chroot "$1" /bin/bash /tmp/inside.sh "$2"' sh "$root" "$version" \
    >"$out/install-test.log" 2>&1; then
    pass "installed, used and purged in a fresh Debian 12 root:"
  else
    fail "the install test in a fresh Debian 12 root (the log: $out/install-test.log):"
  fi
  [ -f "$out/install-test.log" ] && sed 's/^/  root: /' "$out/install-test.log"
  rm -rf "$root"
fi

echo "deb-test: $passed passed, $failures failed, $skipped skipped"
[ "$failures" -eq 0 ]
