#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it. The major
# version is pinned: another one formats some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format-14 >/dev/null; then
  echo "clang-format-14 is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
# The project's files, new ones included; without git (an unpacked archive), those under src/,
# tests/, fuzz/ and bench/.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep -v '^third_party/' || true)
else
  files=$(find src tests fuzz bench -name '*.cpp' -o -name '*.h' 2>/dev/null | grep -v '/node_modules/' || true)
fi
if [ -z "$files" ]; then
  echo "check-format: no C++ files found to check in $(pwd)" >&2
  exit 1
fi
bad=0
for f in $files; do
  [ -f "$f" ] || continue  # deleted, not yet committed
  if ! clang-format-14 --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run: clang-format-14 -i $f)"
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "check-format: $(wc -w <<<"$files") files formatted"
exit $bad
