#!/usr/bin/env python3
"""Canonical LR(1) and IELR(1) on language-like grammars with many states.

Usage: canonical_bench.py [--quarn BINARY] [--tree DIR] [--keep DIR]
                          [--types TYPES] [N...]

For each N (default 250 500 1000 2000) a grammar is written with N
statement kinds.  A statement starts with two keywords out of two pools
of about sqrt(N) each (as in "CREATE TABLE", "DROP INDEX"), then an
expression, then a choice of optional clauses that is different for
every statement kind, then ';':

    stmt_i: K_a L_b expr opt_c1 opt_c2 ... ';' ;
    opt_c:  %empty | C_c expr ;

The expression grammar has its precedence levels written as layered
nonterminals (or, and, not, comparison, sum, product, unary, postfix,
primary), with one level of precedence-resolved binary operators, and is
also used in argument lists, subscripts, blocks and declarations.
Canonical LR(1) keeps one copy of the expression states per distinct set
of tokens that can follow an expression, so the state count grows with N;
IELR(1) keeps the LALR(1) states apart only where the precedence-resolved
level needs it.

quarn runs on each grammar once per lr.type of --types (default
"canonical-lr,ielr") with --trace=time and -o into a temporary directory,
with QUARN_PKGDATADIR and M4 pointing into the source tree so that the
whole run, m4 included, happens.  One line per run gives the number of
states, the wall time, the peak resident memory, the wall time to the end
of the table phase and the user + system time of every timed phase (more
than the wall time where a phase runs on several threads).

By hand:  canonical_bench.py --keep /tmp/g 2000
          quarn -Dlr.type=canonical-lr --trace=time -o /dev/null \
              /tmp/g/canon2000.y
"""

import argparse
import math
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import lang_bench  # noqa: E402

CLAUSES = 16

EXPRESSIONS = """\
expr: expr OR conj | conj ;
conj: conj AND neg | neg ;
neg: NOT neg | cmp ;
cmp: cmp EQ sum | cmp '<' sum | cmp IN '(' args ')' | sum ;
sum: sum '+' prod | sum '-' prod | sum CAT prod | prod ;
prod: prod '*' unary | prod '/' unary | prod '%' unary | unary ;
unary: '-' unary | '!' unary | pow ;
pow: pow '^' pow | pow SHL pow | pow SHR pow | post ;
post: post '[' expr ']' | post '.' ID | post '(' args ')' | prim ;
prim: ID | NUM | STR | '(' expr ')' ;
args: %empty | arglist ;
arglist: expr | arglist ',' expr ;
block: '{' stmts '}' ;
"""


def pools(n):
    """The sizes of the two keyword pools for N statement kinds."""
    a = max(1, int(math.isqrt(max(n - 1, 0))) + 1)
    b = (n + a - 1) // a
    return a, b


def clauses_of(i):
    """The optional clauses of statement kind I: a distinct nonempty set
    for every I, in ascending order."""
    mask = i + 1
    return [c for c in range(CLAUSES) if mask >> c & 1]


def grammar(n):
    """A grammar with N statement kinds; N < 2**CLAUSES."""
    assert n < 1 << CLAUSES
    a, b = pools(n)
    clauses = n.bit_length()
    out = ['%token ' + ' '.join('K%d' % i for i in range(a)) + '\n',
           '%token ' + ' '.join('L%d' % i for i in range(b)) + '\n',
           '%token ' + ' '.join('C%d' % i for i in range(clauses)) + '\n',
           '%token ID NUM STR TYPE OR AND NOT EQ IN CAT LET SET\n',
           "%right '^'\n%left SHL SHR\n",
           '%%\n',
           'program: stmts ;\n',
           'stmts: %empty | stmts stmt ;\n',
           'stmt: decl | expr \';\' | block | bind\n    | '
           + '\n    | '.join('stmt%d' % i for i in range(n)) + ' ;\n',
           "decl: TYPE ID ';' | TYPE ID '=' expr ';' ;\n",
           # LALR(1) merges the states after LET ID and SET ID.
           "bind: LET tyname ID ';' | LET varname '=' expr ';'\n"
           "    | SET varname ID ';' | SET tyname '=' expr ';' ;\n"
           "tyname: ID ;\nvarname: ID ;\n"]
    for i in range(n):
        opts = ' '.join('opt%d' % c for c in clauses_of(i))
        out.append("stmt%d: K%d L%d expr %s ';' ;\n"
                   % (i, i % a, i // a, opts))
    for c in range(clauses):
        out.append('opt%d: %%empty | C%d expr ;\n' % (c, c))
    out.append(EXPRESSIONS)
    return ''.join(out)


STATES = re.compile(r'#define YYNSTATES +([0-9]+)')
# The phases after the table phase, and the total.
LATE_PHASES = ['outputing report', 'outputing graph', 'outputing xml',
               'outputing parser', 'running m4', 'freeing', 'total time']


def main():
    parser = argparse.ArgumentParser()
    lang_bench.options(parser)
    parser.add_argument('--types', default='canonical-lr,ielr')
    opts = parser.parse_args()
    tmp = opts.keep or tempfile.mkdtemp(prefix='quarn-canon-bench-')
    os.makedirs(tmp, exist_ok=True)
    outdir = tempfile.mkdtemp(prefix='quarn-canon-out-')
    out = os.path.join(outdir, 'out.c')
    for size in opts.sizes:
        path = os.path.join(tmp, 'canon%d.y' % size)
        with open(path, 'w') as f:
            f.write(grammar(size))
        for lr_type in opts.types.split(','):
            wall, peak, times, walls = lang_bench.run(
                opts.quarn, opts.tree, path, outdir,
                ['-Dlr.type=' + lr_type])
            states = '?'
            if os.path.exists(out):
                with open(out) as f:
                    m = STATES.search(f.read())
                    states = m.group(1) if m else '?'
            tables = sum(secs for name, secs in walls.items()
                         if name not in LATE_PHASES)
            print('N=%d  %s  states %s  wall %.2fs  peak %.1f MB  '
                  'to tables %.2fs' % (size, lr_type, states, wall, peak,
                                       tables))
            lang_bench.print_phases(times)
            sys.stdout.flush()
    lang_bench.remove_dir(outdir)
    if not opts.keep:
        lang_bench.remove_dir(tmp)
    return 0


if __name__ == '__main__':
    sys.exit(main())
