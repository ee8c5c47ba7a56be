#!/usr/bin/env python3
"""Language-like benchmark: statement kinds over a shared expression grammar.

Usage: lang_bench.py [--quarn BINARY] [--tree DIR] [--keep DIR] [N...]
       lang_bench.py --doubling [MAX] [--quarn BINARY] [--tree DIR]

For each N (default 250 500 1000 2000) a grammar is written with N
statement kinds, each

    stmt_i: KW_i expr ';' | KW_i '(' args ')' block_i ;
    block_i: '{' stmts '}' ;

over a shared expression grammar with precedence and associativity.
quarn runs on it with --trace=time and -o into a temporary directory,
with QUARN_PKGDATADIR and M4 pointing into the source tree so that the
whole run, m4 included, happens.  One line per N gives the wall time, the
peak resident memory and the user + system time of every timed phase.

With --doubling, N runs 250, 500, 1000, ... up to MAX (default 4000), and
one line per N gives the wall time, the peak memory and the LALR(1) phase
time, each with its ratio to the line before: the tables grow about four
times per doubling, and so should these.

By hand:  lang_bench.py --keep /tmp/g 2000
          quarn --trace=time -o /dev/null /tmp/g/lang2000.y
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def grammar(n):
    """A conflict-free grammar with N statement kinds."""
    out = ['%token ' + ' '.join('KW%d' % i for i in range(n)) + '\n',
           '%token ID NUM\n',
           '%right \'=\'\n%left OR\n%left AND\n%nonassoc EQ \'<\'\n',
           '%left \'+\' \'-\'\n%left \'*\' \'/\' \'%\'\n%right UMINUS \'!\'\n',
           # KW_i '(' expr ')' is both an argument list and a parenthesis.
           '%expect 1\n',
           '%%\n',
           'program: stmts ;\n',
           'stmts: %empty | stmts stmt ;\n',
           'stmt: ' + '\n    | '.join('stmt%d' % i for i in range(n)) + ' ;\n']
    for i in range(n):
        out.append("stmt%d: KW%d expr ';' { $$ = $2; }\n"
                   "     | KW%d '(' args ')' block%d { $$ = $3 + $5; } ;\n"
                   % (i, i, i, i))
        out.append("block%d: '{' stmts '}' { $$ = $2; } ;\n" % i)
    out.append("args: %empty | arglist ;\n"
               "arglist: expr | arglist ',' expr ;\n"
               "expr: ID | NUM | '(' expr ')' | ID '(' args ')'\n"
               "    | expr '=' expr | expr OR expr | expr AND expr\n"
               "    | expr EQ expr | expr '<' expr\n"
               "    | expr '+' expr | expr '-' expr\n"
               "    | expr '*' expr | expr '/' expr | expr '%' expr\n"
               "    | '-' expr %prec UMINUS | '!' expr ;\n")
    return ''.join(out)


PHASE = re.compile(r'^ (\S[^:]*?) +: +([0-9.]+) \([^)]*\) usr +([0-9.]+) '
                   r'\([^)]*\) sys +([0-9.]+) ', re.M)


def phases(err, column='cpu'):
    """Phase name -> user + system seconds (COLUMN 'cpu') or wall seconds
    (COLUMN 'wall'), from a --trace=time report."""
    found = {}
    for m in PHASE.finditer(err):
        secs = (float(m.group(4)) if column == 'wall'
                else float(m.group(2)) + float(m.group(3)))
        found[m.group(1).strip()] = secs
    return found


def run(quarn, tree, path, outdir, args=()):
    """The wall time, the peak memory (MB) and the phase times of one run
    with the extra ARGS, as user + system seconds and as wall seconds."""
    env = dict(os.environ, LC_ALL='C')
    if tree:
        env['QUARN_PKGDATADIR'] = os.path.join(tree, 'data')
        env['M4'] = os.path.join(tree, 'data', 'm4-wrapper')
    start = time.monotonic()
    proc = subprocess.Popen([quarn, '--trace=time'] + list(args) + ['-o',
                             os.path.join(outdir, 'out.c'), path],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=env)
    err = proc.stderr.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.stderr.write(err)
    return wall, usage.ru_maxrss / 1024.0, phases(err), phases(err, 'wall')


def options(parser):
    """The options of a doubling series: the binary, the tree, where to
    keep the grammars and the sizes."""
    parser.add_argument('--quarn', default='quarn')
    parser.add_argument('--tree', default=os.path.dirname(HERE),
                        help='source tree whose data/ the run uses')
    parser.add_argument('--keep', help='write the grammars into this directory')
    parser.add_argument('sizes', nargs='*', type=int,
                        default=[250, 500, 1000, 2000])


def print_phases(times):
    """The phases that took time, the longest first."""
    for name, secs in sorted(times.items(), key=lambda kv: -kv[1]):
        if secs >= 0.005:
            print('   %-32s %7.2f' % (name, secs))


def remove_dir(path):
    """Remove the directory PATH and the files in it."""
    for name in os.listdir(path):
        os.unlink(os.path.join(path, name))
    os.rmdir(path)


def doubling(opts, last, tmp, outdir):
    """The doubling series from N = 250 up to LAST."""
    size, before = 250, None
    print('%6s %9s %6s %10s %6s %9s %6s'
          % ('N', 'wall s', 'x', 'peak MB', 'x', 'LALR s', 'x'))
    while size <= last:
        path = os.path.join(tmp, 'lang%d.y' % size)
        with open(path, 'w') as f:
            f.write(grammar(size))
        wall, peak, times, _ = run(opts.quarn, opts.tree, path, outdir)
        now = (wall, peak, times.get('LALR(1)', 0.0))
        ratios = ['%6.2f' % (a / b) if before and b else '%6s' % '-'
                  for a, b in zip(now, before or now)]
        print('%6d %9.2f %s %10.1f %s %9.2f %s'
              % (size, now[0], ratios[0], now[1], ratios[1], now[2],
                 ratios[2]))
        sys.stdout.flush()
        before = now
        size *= 2


def main():
    parser = argparse.ArgumentParser()
    options(parser)
    parser.add_argument('--doubling', type=int, nargs='?', const=4000,
                        metavar='MAX',
                        help='the doubling series up to N = MAX (4000)')
    opts = parser.parse_args()
    tmp = opts.keep or tempfile.mkdtemp(prefix='quarn-lang-bench-')
    os.makedirs(tmp, exist_ok=True)
    outdir = tempfile.mkdtemp(prefix='quarn-lang-out-')
    if opts.doubling:
        doubling(opts, opts.doubling, tmp, outdir)
    for size in [] if opts.doubling else opts.sizes:
        path = os.path.join(tmp, 'lang%d.y' % size)
        with open(path, 'w') as f:
            f.write(grammar(size))
        wall, peak, times, _ = run(opts.quarn, opts.tree, path, outdir)
        print('N=%d  wall %.2fs  peak %.1f MB' % (size, wall, peak))
        print_phases(times)
    remove_dir(outdir)
    if not opts.keep:
        remove_dir(tmp)
    return 0


if __name__ == '__main__':
    sys.exit(main())
