#!/usr/bin/env bash
# Builds the Debian package gridlevs_VERSION_ARCH.deb with dpkg-buildpackage and debhelper
# (debian/), from a copy of the source tree (dpkg-buildpackage writes its results beside the
# tree it builds):
#
#   build-deb.sh OUT [ARCH] [JOBS]   the package for ARCH (default: this machine's) into OUT/
#
# The copy is OUT/work-ARCH/gridlevs-VERSION (the files git knows and new files it does not
# ignore); the .deb lands in OUT/, the debug symbols' package, .buildinfo and .changes stay in
# OUT/work-ARCH/. A cross build (ARCH arm64 on amd64) uses Debian's cross compiler and the
# target's libraries from multiarch; it leaves the GDAL module out (profile pkg.gridlevs.nogdal),
# since libgdal-dev of two architectures cannot be installed side by side.
set -euo pipefail

out=$1
src=$(cd "$(dirname "$0")/.." && pwd)
build_arch=$(dpkg-architecture -qDEB_BUILD_ARCH)
arch=${2:-$build_arch}
jobs=${3:-$(nproc)}

for tool in dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "build-deb: $tool is missing: run scripts/install-deps.sh deb" >&2; exit 1; }
done

# The package's version is the program's: debian/changelog must name the version CMake has.
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
cmake_version=$(sed -n 's/^project(gridlevs VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
if [ "$version" != "$cmake_version" ]; then
  echo "build-deb: debian/changelog has version $version, CMakeLists.txt $cmake_version" >&2
  exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$out/work-$arch
tree=$work/gridlevs-$version
rm -rf "$work"
mkdir -p "$tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$tree" -xf -

options=(-b -us -uc)
build_options="parallel=$jobs ${DEB_BUILD_OPTIONS:-}"
if [ "$arch" != "$build_arch" ]; then
  options+=(--host-arch "$arch" -Pcross,nocheck,pkg.gridlevs.nogdal)
  build_options+=" nocheck"
  # The cross compiler, named for dpkg-architecture's check as debhelper names it for CMake.
  triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  export CC=$triplet-gcc CXX=$triplet-g++
fi
echo "build-deb: building gridlevs $version for $arch in $tree"
(cd "$tree" && DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage "${options[@]}") \
  >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $work/build.log" >&2
  exit 1
}
deb=gridlevs_${version}_$arch.deb
mv "$work/$deb" "$out/$deb"
echo "build-deb: $out/$deb"
