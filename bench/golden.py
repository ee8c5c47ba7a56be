#!/usr/bin/env python3
"""Golden outputs: every output of quarn on a set of grammars, in every mode.

Usage: golden.py [--quarn BINARY] [--tree DIR] [--large] OUTDIR
       golden.py --compare OLD NEW

The first form runs quarn on the bundled grammars and on generated ones,
in every lr.type and with other table options, and writes for each run the
parser, the header, the .output report, the XML report, the DOT graph and
the standard error (with the automaton, set and IELR traces) into a
directory of OUTDIR.  Each run happens in its own directory with relative
names, so that two trees give comparable files.  The second form compares
two such captures file by file and lists what differs (exit status 1).
With --large the capture holds instead larger generated grammars (a few
thousand to tens of thousands of states) in the LALR(1), IELR(1) and
canonical LR(1) modes, with only the parser and the .output report.

A change made for speed or memory must leave the capture unchanged:
    golden.py --quarn old/build/quarn /tmp/old
    golden.py --quarn build/quarn /tmp/new
    golden.py --compare /tmp/old /tmp/new
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import canonical_bench  # noqa: E402
import lang_bench  # noqa: E402


def chain(n):
    """A chain of N nonterminals, each a token and the next."""
    out = ['%%\n', 's: c0 ;\n']
    for i in range(n):
        out.append("c%d: 'a' c%d | 'b' ;\n" % (i, i + 1))
    out.append("c%d: 'z' ;\n" % n)
    return ''.join(out)


# Grammars where LALR(1) merges states that IELR(1) and canonical LR(1)
# keep apart, with a conflict in LALR(1) only.
MYSTERIOUS = """\
%token 'a' 'b' 'c' 'd' 'e'
%%
S: 'a' A 'd' | 'b' B 'd' | 'a' B 'e' | 'b' A 'e' ;
A: 'c' ;
B: 'c' ;
"""

IELR_PREC = """\
%left 'a'
%%
S: 'a' A 'a' | 'b' A 'b' ;
A: 'a' 'a' | 'a' | %empty ;
"""

CONFLICTS = """\
%token NUM
%left '+'
%%
e: e '+' e | e '*' e | e '-' e %prec '+' | NUM | '(' e ')' | %empty ;
s: s ';' e | e ;
"""

LR1 = """\
%%
S: 'a' E 'c' | 'a' F 'd' | 'b' F 'c' | 'b' E 'd' ;
E: 'e' ;
F: 'e' ;
"""

GENERATED = {
    'lang40.y': lang_bench.grammar(40),
    'canon12.y': canonical_bench.grammar(12),
    'chain200.y': chain(200),
    'mysterious.y': MYSTERIOUS,
    'ielrprec.y': IELR_PREC,
    'conflicts.y': CONFLICTS,
    'lr1.y': LR1,
}

LARGE = {
    'lang300.y': lang_bench.grammar(300),
    'canon200.y': canonical_bench.grammar(200),
    'chain5000.y': chain(5000),
}

LARGE_MODES = {
    'lalr': ['-Dlr.type=lalr'],
    'ielr': ['-Dlr.type=ielr'],
    'canonical': ['-Dlr.type=canonical-lr'],
}

BUNDLED = ['examples/calc.y', 'src/parse-gram.y', 'tests/skeleton/calc.y',
           'tests/skeleton/pure.y', 'tests/skeleton/recover.y',
           'tests/skeleton/cxxcalc.y', 'tests/skeleton/cxxsum.y']

MODES = {
    'lalr': ['-Dlr.type=lalr'],
    'ielr': ['-Dlr.type=ielr'],
    'canonical': ['-Dlr.type=canonical-lr'],
    'lalr-accepting': ['-Dlr.type=lalr', '-Dlr.default-reduction=accepting'],
    'ielr-consistent': ['-Dlr.type=ielr',
                        '-Dlr.default-reduction=consistent'],
    'canonical-keep': ['-Dlr.type=canonical-lr',
                       '-Dlr.keep-unreachable-state'],
}


def grammars(tree):
    """Name -> text of every grammar of the capture."""
    found = dict(GENERATED)
    for rel in BUNDLED:
        path = os.path.join(tree, rel)
        if os.path.exists(path):
            with open(path) as f:
                found[rel.replace('/', '_')] = f.read()
    return found


def capture(quarn, tree, outdir, large):
    env = dict(os.environ, LC_ALL='C',
               QUARN_PKGDATADIR=os.path.join(tree, 'data'),
               M4=os.path.join(tree, 'data', 'm4-wrapper'))
    found = LARGE if large else grammars(tree)
    modes = LARGE_MODES if large else MODES
    outputs = (['-v', '-rall'] if large
               else ['-d', '-v', '-rall', '-x', '-g',
                     '--trace=automaton,sets,ielr'])
    for name, text in sorted(found.items()):
        for mode, args in sorted(modes.items()):
            where = os.path.join(outdir, '%s.%s' % (name, mode))
            os.makedirs(where)
            with open(os.path.join(where, 'g.y'), 'w') as f:
                f.write(text)
            cmd = [quarn] + args + outputs + ['-o', 'out.c', 'g.y']
            proc = subprocess.run(cmd, cwd=where, env=env,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
            with open(os.path.join(where, 'stderr'), 'wb') as f:
                f.write(proc.stderr)
            with open(os.path.join(where, 'status'), 'w') as f:
                f.write('%d\n' % proc.returncode)


def compare(old, new):
    differ = []

    def walk(cmp, prefix):
        differ.extend(os.path.join(prefix, n) for n in cmp.diff_files)
        differ.extend(os.path.join(prefix, n) + ' (only in one)'
                      for n in cmp.left_only + cmp.right_only)
        for sub, subcmp in cmp.subdirs.items():
            walk(subcmp, os.path.join(prefix, sub))

    cmp = filecmp.dircmp(old, new)
    walk(cmp, '')
    # dircmp compares shallowly by size and time first; check contents.
    for root, _, files in os.walk(old):
        for n in files:
            a = os.path.join(root, n)
            b = os.path.join(new, os.path.relpath(a, old))
            if os.path.exists(b) and not filecmp.cmp(a, b, shallow=False):
                rel = os.path.relpath(a, old)
                if rel not in differ:
                    differ.append(rel)
    for d in sorted(set(differ)):
        print('differs: ' + d)
    if not differ:
        print('identical')
    return 1 if differ else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--quarn', default=os.path.join(
        os.path.dirname(HERE), 'build', 'quarn'))
    parser.add_argument('--tree', default=os.path.dirname(HERE),
                        help='source tree whose data/ and grammars to use')
    parser.add_argument('--compare', action='store_true')
    parser.add_argument('--large', action='store_true')
    parser.add_argument('dirs', nargs='+')
    opts = parser.parse_args()
    if opts.compare:
        return compare(*opts.dirs)
    outdir = opts.dirs[0]
    if os.path.exists(outdir):
        shutil.rmtree(outdir)
    capture(os.path.abspath(opts.quarn), os.path.abspath(opts.tree), outdir,
            opts.large)
    return 0


if __name__ == '__main__':
    sys.exit(main())
