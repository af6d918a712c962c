# What the end-to-end scripts that run the program with redirected streams share: the program
# and source folder from the environment, a work folder removed at the end, the count of
# failures, and the helpers to report them. Sourced after the script's own `set` line.
#
#   bin, src      the program (GRIDLEVS) and the source tree (GRIDLEVS_SOURCE_DIR)
#   work          a new folder, removed on exit (modes restored first)
#   sanitized     0 unless the program is built with AddressSanitizer
#   skip REASON   the test is skipped (exit status 77)
#   fail TEXT     one failure, reported
#   expect_eq NAME EXPECTED ACTUAL
#   mask_address  standard input to output, error addresses as HHHH:HHHH (they move with the code)
#   address_limits  whether `ulimit -v` can bound the program (says why not under an emulator)
#   finish NAME   exit 1 when anything failed, else "NAME: all passed"

export PYTHONDONTWRITEBYTECODE=1  # the Python helpers leave nothing in the checkout

skip() {
  echo "skipped: $*"
  exit 77
}

bin=${GRIDLEVS:?path of the gridlevs binary}
src=${GRIDLEVS_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
sanitized=$(nm -D "$bin" 2>/dev/null | grep -c __asan_init || true)
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

expect_eq() {  # name expected actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mask_address() { sed -E 's/address [0-9A-F]{4}:[0-9A-F]{4}/address HHHH:HHHH/g'; }

# A sanitizer's shadow memory needs terabytes of address space; under a user-mode emulator the
# limit would hold the emulator's own libraries, code buffer and threads too.
address_limits() {
  if [ -n "${GRIDLEVS_EMULATOR:-}" ]; then
    echo "skipped: the address-space limits (the program runs under an emulator)"
    return 1
  fi
  [ "$sanitized" = 0 ]
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures failure(s)"
    exit 1
  fi
  echo "$1: all passed"
  exit 0
}
