#!/bin/sh
# Recovery with nothing to pop at an empty look-ahead location: the error
# token lies, empty, at the end of the symbol below it.
# Usage: check-error-location.sh SOURCE-DIR QUARN
set -eu
top=$1
quarn=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C QUARN_PKGDATADIR="$top/data" M4="$top/data/m4-wrapper"
cd "$tmp"
printf '%%%%\n' > g.y
status=0
"$quarn" --trace=parse -o g.c g.y 2>trace || status=$?
got=$(grep -E '^(g\.y:|Shifting token error|Cleanup: popping token error)' trace)
expected='g.y:2.1: error: syntax error, unexpected end of file
Shifting token error (g.y:1.3: )
Cleanup: popping token error (g.y:1.3: )'
if [ "$status" != 1 ] || [ "$got" != "$expected" ]; then
  printf 'exit status %s, trace:\n%s\n' "$status" "$got" >&2
  exit 1
fi
