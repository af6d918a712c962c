#!/usr/bin/env bash
# What the tests of a ctest run left out, and why: each "skipped: REASON" line a test printed
# (the whole test, exit status 77, or a part of it), with the test's name. ctest itself names a
# skipped test but shows none of its output.
#
#   ctest-skips.sh BUILD_DIR     after `ctest` in BUILD_DIR (reads its Testing/Temporary/LastTest.log)
set -euo pipefail
log=${1:?build folder}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3 }
  /^skipped: / { sub(/^skipped: /, ""); print "ctest: " name " skipped: " $0; count++ }
  END { if (count) print "ctest: " count " skip(s) above" }
' "$log"
