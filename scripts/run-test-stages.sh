#!/usr/bin/env bash
# The stages of `make test`, every one run even when an earlier one failed (a stage whose build
# failed is reported as not run), then a table of their results; exits 1 when any failed.
#
#   run-test-stages.sh [STAGE...]   the named stages only (default: all, in this order)
#
# MAKE, JOBS and the build folders come from the Makefile's variables through the environment.
set -uo pipefail
cd "$(dirname "$0")/.."
make_command=${MAKE:-make}

# name | the make targets it runs | the stage it needs (its build)
stages=(
  "build|build|"
  "build-asan|build-asan|"
  "page|page|"
  "ctest|ctest-normal|build"
  "ctest-asan|ctest-asan|build-asan"
  "fuzz|fuzz|"
  "arm64|arm64-test|"
  "wasm|wasm-test|"
  "format|check-format|"
  "layers|check-layers|"
  "reports|compare-reports|build"
  "deb|deb-test|"
  "release-O3|ctest-release|"
)

wanted=("$@")
declare -A result seconds
order=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT

for entry in "${stages[@]}"; do
  IFS='|' read -r name targets needs <<<"$entry"
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then
    continue
  fi
  order+=("$name")
  if [ -n "$needs" ] && [ -n "${result[$needs]:-}" ] && [ "${result[$needs]}" != passed ]; then
    result[$name]="not run ($needs failed)"
    seconds[$name]=0
    continue
  fi
  echo "=== stage $name: make $targets"
  start=$(date +%s)
  # shellcheck disable=SC2086  # targets are several words
  $make_command --no-print-directory $targets 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  seconds[$name]=$(($(date +%s) - start))
  if [ "$status" -ne 0 ]; then
    result[$name]="FAILED (status $status)"
  elif grep -q '^skipped: ' "$log"; then
    result[$name]="skipped: $(grep -m1 '^skipped: ' "$log" | cut -c10- | cut -c1-60)"
  elif grep -q '^ctest: .* skip(s) above$' "$log"; then
    # Tests or parts of them that ctest left out (scripts/ctest-skips.sh lists them and why).
    result[$name]="passed, $(grep -m1 '^ctest: .* skip(s) above$' "$log" | cut -d' ' -f2) skip(s) listed above"
  else
    result[$name]=passed
  fi
done

failed=0
echo
echo "make test: the stages"
printf '  %-12s %7s  %s\n' stage seconds result
for name in "${order[@]}"; do
  printf '  %-12s %7s  %s\n' "$name" "${seconds[$name]}" "${result[$name]}"
  case ${result[$name]} in passed* | skipped*) ;; *) failed=1 ;; esac
done
if [ "$failed" -ne 0 ]; then
  echo "make test: FAILED"
  exit 1
fi
echo "make test: all stages passed"
