#!/bin/bash
# Run by test-deb.sh inside a fresh minimal Debian 12 root, as root, with /tmp/gridlevs.deb:
#
#   inside.sh VERSION
#
# installs the package as a user would (apt, without the recommended window and GDAL libraries),
# uses it, purges it and checks that nothing of it is left. Prints one line per check.
set -uo pipefail
version=$1
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# Every file and folder of the system, but the package manager's own state, logs, caches and
# the test's files: what must be the same before the install and after the purge.
system_files() {
  find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/lib/apt \
    -o -path /var/lib/dpkg -o -path /var/cache -o -path /var/log -o -path /run \) -prune \
    -o -print | LC_ALL=C sort
}

apt-get update -q >/tmp/apt.log 2>&1 || { echo "FAIL: apt-get update"; tail /tmp/apt.log; exit 1; }
system_files >/tmp/before
if apt-get install -y -q --no-install-recommends /tmp/gridlevs.deb >>/tmp/apt.log 2>&1; then
  ok "apt-get install ./gridlevs.deb: $(dpkg-query -W -f='${Package} ${Version} ${Architecture}' gridlevs)"
else
  tail -20 /tmp/apt.log
  echo "FAIL: apt-get install"
  exit 1
fi
for p in libsdl2-2.0-0 libgdal32; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" &&
    fail "$p was installed: the root must lack the recommended libraries"
done

got=$(gridlevs --version)
[ "$got" = "gridlevs $version" ] && ok "gridlevs --version: $got" || fail "gridlevs --version: '$got'"

# The banner's sample, where the README and the man page say it is.
cd /usr/share/gridlevs/samples || exit 1
transcript=$(printf 'TEST.CSV\nE\n' | gridlevs --screen=none --snapshot=/tmp/map.png)
if [[ $transcript == *"SAMPLE DATA IS ' TEST.CSV '"* && $transcript == *"(M)ore or (E)nd"* ]] &&
  [ "$(head -c 8 /tmp/map.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; then
  ok "a scripted map of TEST.CSV from /usr/share/gridlevs/samples: /tmp/map.png"
else
  fail "a scripted map of TEST.CSV: '$transcript'"
fi
batch=$(gridlevs --batch=/tmp/maps TEST.CSV SADDLE.CSV FIELD128.CSV)
[ "$(ls /tmp/maps | tr '\n' ' ')" = "FIELD128.png SADDLE.png TEST.png " ] &&
  ok "gridlevs --batch of the three samples" || fail "gridlevs --batch: '$batch'"
cd / || exit 1

# The modules are found from the installed program and fail clearly without their libraries.
printf 'II*\0not a raster' >/tmp/bad.tif
err=$(gridlevs --convert=/tmp/bad.tif /tmp/bad.csv 2>&1 >/dev/null)
[[ $err == *libgdal* ]] && ok "--convert without GDAL: $err" || fail "--convert without GDAL: '$err'"
err=$(cd /usr/share/gridlevs/samples && printf 'TEST.CSV\n' |
  DISPLAY=:0 gridlevs --screen=window 2>&1 >/dev/null)
[[ $err == *libSDL2* ]] && ok "--screen=window without SDL2: $err" ||
  fail "--screen=window without SDL2: '$err'"

page=$(man -w gridlevs 2>&1)
[ "$page" = /usr/share/man/man1/gridlevs.1.gz ] && ok "man -w gridlevs: $page" ||
  fail "man -w gridlevs: '$page'"
man gridlevs 2>/dev/null | grep -q "cd /usr/share/gridlevs/samples" &&
  ok "man gridlevs names the samples' folder" || fail "man gridlevs does not name the samples' folder"

completion=$(cd /usr/share/gridlevs/samples && bash -c '
  source /usr/share/bash-completion/completions/gridlevs
  COMP_WORDS=(gridlevs --screen = s); COMP_CWORD=3; _gridlevs; echo "${COMPREPLY[*]}"
  COMP_WORDS=(gridlevs ""); COMP_CWORD=1; _gridlevs; echo "${COMPREPLY[*]}"')
[ "$completion" = $'sixel symbols\nFIELD128.CSV SADDLE.CSV TEST.CSV' ] &&
  ok "bash completion of --screen=s and of the samples" || fail "bash completion: '$completion'"

dpkg -L gridlevs >/tmp/files
if apt-get purge -y -q --autoremove gridlevs >>/tmp/apt.log 2>&1; then
  ok "apt-get purge --autoremove gridlevs"
else
  fail "apt-get purge"
fi
dpkg-query -W gridlevs >/dev/null 2>&1 && fail "dpkg still knows gridlevs"
system_files >/tmp/after
if cmp -s /tmp/before /tmp/after; then
  ok "nothing left behind: the system's $(wc -l </tmp/after) files and folders are as before"
else
  fail "the purge left the system changed:"
  diff /tmp/before /tmp/after | head -20
fi
exit "$failures"
