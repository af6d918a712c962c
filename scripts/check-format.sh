#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it. The major
# version is pinned: another one formats some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format-14 >/dev/null; then
  echo "clang-format-14 is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null | grep -v '^third_party/' || true)
[ -z "$files" ] && exit 0
bad=0
for f in $files; do
  if ! clang-format-14 --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run: clang-format-14 -i $f)"
    bad=1
  fi
done
exit $bad
