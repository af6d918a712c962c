#!/usr/bin/env bash
# The user's locale changes none of the program's bytes: the dialogue, its error reports and
# hints, --dump's numbers, --help, the converter's messages and the PNG are the same with no
# locale at all, C, POSIX, C.UTF-8, a locale that is not installed, LANGUAGE naming other
# languages, and, where they are installed, a Latin-1 locale and one that writes decimal commas.
# (The other end-to-end tests run in C.UTF-8; the symbols view's character set is the symbols
# test's.)
set -u
source "$(dirname "$0")/lib/common.sh"
cp "$src/samples/TEST.CSV" "$work/"
printf 'x;y\r\n1;2\r\n' >"$work/table.csv"
printf 'a b c\n1 2 3\n' >"$work/lf.CSV"
cd "$work"

# outputs NAME ENV...: every output of the program in that environment, in folder NAME.
outputs() {
  local dir=$1
  shift
  mkdir -p "$dir"
  printf 'TEST.CSV\r\nM\r\nE\r\n' | env "$@" "$bin" --screen=none --snapshot="$dir/map.png" \
    >"$dir/dialogue" 2>&1
  echo "status $?" >>"$dir/dialogue"
  printf 'nofile\r\n' | env "$@" "$bin" --screen=none >"$dir/missing" 2>&1
  printf 'lf.CSV\r\n' | env "$@" "$bin" --screen=none >"$dir/hint" 2>&1
  env "$@" "$bin" --dump=TEST.CSV >"$dir/dump" 2>&1
  env "$@" "$bin" --dump=/nonexistent/x.CSV >"$dir/dump-error" 2>&1
  env "$@" "$bin" --help >"$dir/help" 2>&1
  env "$@" "$bin" --snapshot=x.gif >"$dir/usage" 2>&1
  env "$@" "$bin" --convert=table.csv "$dir/OUT.CSV" >"$dir/convert" 2>&1
  env "$@" "$bin" --convert=/nonexistent.asc OUT.CSV >"$dir/convert-error" 2>&1
  env "$@" "$bin" --batch="$dir/batch" TEST.CSV nofile.CSV >"$dir/batch-out" 2>"$dir/batch-err"
  find "$dir" -maxdepth 1 -type f ! -name '*.png' -exec sed -i "s|$dir/|DIR/|g" {} +
}

# Each case's settings for env, separated by ";".
plain="-u;LANG;-u;LC_ALL;-u;LC_CTYPE;-u;LC_MESSAGES;-u;LC_NUMERIC;-u;LANGUAGE"
IFS=';' read -ra settings <<<"$plain;LC_ALL=C.UTF-8"
outputs reference "${settings[@]}"
[ -s reference/map.png ] && [ -s reference/dump ] && [ -s reference/OUT.CSV ] ||
  fail "the reference run wrote no picture, dump or converted grid"

cases=(
  "no locale|$plain"
  "C|LC_ALL=C"
  "POSIX|LC_ALL=POSIX"
  "C.UTF-8 in LANG|$plain;LANG=C.UTF-8"
  "not installed|LANG=xx_YY.UTF-8;LC_ALL=xx_YY.UTF-8"
  "LANGUAGE|LC_ALL=C.UTF-8;LANGUAGE=de:fr:ja"
)
# A Latin-1 locale and one with decimal commas, made here where the locale sources are installed
# (the locales package; not on a minimal system), else taken from the installed ones.
if command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/de_DE ]; then
  mkdir locales
  localedef -c -i en_US -f ISO-8859-1 locales/en_US.ISO-8859-1 2>/dev/null &&
    cases+=("Latin-1|LOCPATH=$work/locales;LANG=en_US.ISO-8859-1;LC_ALL=en_US.ISO-8859-1")
  localedef -c -i de_DE -f UTF-8 locales/de_DE.UTF-8 2>/dev/null &&
    cases+=("decimal commas|LOCPATH=$work/locales;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8")
else
  latin1=$(locale -a 2>/dev/null | grep -iE '\.(iso88591|iso-8859-1)$' | head -1)
  comma=$(locale -a 2>/dev/null | grep -E '^(de_DE|fr_FR|ru_RU|it_IT)\.(utf8|UTF-8)$' | head -1)
  [ -z "$latin1" ] || cases+=("Latin-1|LANG=$latin1;LC_ALL=$latin1")
  [ -z "$comma" ] || cases+=("decimal commas|LANG=$comma;LC_ALL=$comma")
fi
[ ${#cases[@]} -gt 6 ] || echo "no Latin-1 or decimal-comma locale here (no locale sources): those cases left out"

n=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  IFS=';' read -ra settings <<<"${entry#*|}"
  n=$((n + 1))
  outputs "case$n" "${settings[@]}"
  for file in reference/*; do
    base=${file#reference/}
    if [ -d "$file" ]; then
      diff -r "$file" "case$n/$base" >/dev/null || fail "$name: $base differs"
    elif ! cmp -s "$file" "case$n/$base"; then
      fail "$name: $base differs: $(diff "$file" "case$n/$base" | head -4 | tr '\n' ' ')"
    fi
  done
done
finish "locale"
