#!/bin/sh
# The committed grammar-file parser must be what the built quarn makes of
# src/parse-gram.y, and the grammar must keep its shape.
# Usage: check-parse-gram.sh SOURCE-DIR QUARN
set -eu
top=$1
quarn=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C QUARN_PKGDATADIR="$top/data" M4="$top/data/m4-wrapper"

# Generate from the same relative paths as the committed file, whose
# #line directives name them.
mkdir "$tmp/src"
cp "$top/src/parse-gram.y" "$tmp/src/"
(cd "$tmp" && "$quarn" --report=state -o src/parse-gram.cc src/parse-gram.y \
   2>stderr)
if [ -s "$tmp/stderr" ]; then
  echo 'quarn reported on src/parse-gram.y:' >&2
  cat "$tmp/stderr" >&2
  exit 1
fi
if ! cmp -s "$tmp/src/parse-gram.cc" "$top/src/parse-gram.cc"; then
  echo 'src/parse-gram.cc is not what quarn generates from src/parse-gram.y:' >&2
  diff -u "$top/src/parse-gram.cc" "$tmp/src/parse-gram.cc" | head -40 >&2
  exit 1
fi

counts=$(grep -E '^#define YYN(TOKENS|NTS|RULES) ' "$tmp/src/parse-gram.cc")
expected='#define YYNTOKENS 58
#define YYNNTS 37
#define YYNRULES 110'
if [ "$counts" != "$expected" ]; then
  printf 'unexpected grammar counts:\n%s\n' "$counts" >&2
  exit 1
fi
if grep -i conflict "$tmp/src/parse-gram.output" >&2; then
  echo 'the grammar has conflicts' >&2
  exit 1
fi
