#!/bin/sh
# The committed grammar-file parser must be what the bootstrap generator
# makes of src/parse-gram.y, and the grammar must keep its shape.
set -eu
top=$1
gen="python3 $top/tools/bootstrap/lalr.py"
$gen --check "$top/src/parse-gram.y" "$top/tools/bootstrap/driver.cc.in" \
  "$top/src/parse-gram.cc"
stats=$($gen --stats "$top/src/parse-gram.y" | grep -v '^states')
expected='productions: 110
tokens: 58
nonterminals: 37
conflicts: 0'
if [ "$stats" != "$expected" ]; then
  printf 'unexpected grammar counts:\n%s\n' "$stats" >&2
  exit 1
fi
