#!/bin/sh
# The committed grammar-file parser must be what the built quarn makes of
# src/parse-gram.y, the token enumeration of src/parse-gram.hh the one that
# quarn generates, and the grammar must keep its shape.  With --write the
# generated parser replaces the committed one instead ("make regen").
# Usage: check-parse-gram.sh [--write] SOURCE-DIR QUARN
set -eu
write=false
if [ "$1" = --write ]; then
  write=true
  shift
fi
top=$(cd "$1" && pwd)
case $2 in
  /*) quarn=$2 ;;
  *) quarn=$PWD/$2 ;;
esac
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
if $write; then
  cp "$tmp/src/parse-gram.cc" "$top/src/parse-gram.cc"
  exit 0
fi
if ! cmp -s "$tmp/src/parse-gram.cc" "$top/src/parse-gram.cc"; then
  echo 'src/parse-gram.cc is not what quarn generates from src/parse-gram.y' \
       '(run "make regen"):' >&2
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

# The token codes, one "NAME = CODE" a line, of the enumeration in FILE;
# an enumerator without a value follows the one before it.
tokens () {
  sed -n '/^enum gram_tokentype/,/^}/p' "$1" |
    sed -n 's/^ *\(GRAM_[A-Z_]*\)\( *= *\(-\{0,1\}[0-9]*\)\)\{0,1\},\{0,1\}$/\1 \3/p' |
    awk '{ code = $2 == "" ? code + 1 : $2; print $1 " = " code }'
}
(cd "$tmp" && "$quarn" --defines=src/generated.hh -o src/generated.cc \
   src/parse-gram.y)
tokens "$tmp/src/generated.hh" > "$tmp/generated.tokens"
tokens "$top/src/parse-gram.hh" > "$tmp/committed.tokens"
if [ ! -s "$tmp/generated.tokens" ] \
   || ! cmp -s "$tmp/committed.tokens" "$tmp/generated.tokens"; then
  echo 'the token enumeration of src/parse-gram.hh is not the one that' \
       'quarn generates from src/parse-gram.y:' >&2
  diff -u "$tmp/committed.tokens" "$tmp/generated.tokens" >&2
  exit 1
fi
