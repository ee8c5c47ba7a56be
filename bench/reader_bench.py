#!/usr/bin/env python3
"""Reader benchmark: generate grammars of growing size and time them.

Usage: reader_bench.py [--quarn BINARY] [--keep DIR] [RULES...]

For each size (default 5000 10000 20000 40000 rules) a grammar is written
with a %union, typed tokens and nonterminals, actions with value
references, mid-rule actions, named references and precedence
declarations, and quarn runs on it with --trace=time.  One line per size
gives the number of rules, the "reader" phase time (user + system, from
the timing report), the whole run's wall time and the peak resident memory.
Reading should scale linearly: doubling the rules should about double the
reader time.

By hand:  reader_bench.py --keep /tmp/g 20000
          quarn --trace=time /tmp/g/g20000.y
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

TOKENS = 100


def grammar(rules):
    """A conflict-free grammar of about RULES rules: each nonterminal has
    two alternatives, one of them with a mid-rule action."""
    count = max(1, rules // 3)
    out = ['%union { int i; }\n',
           '%token <i> ' + ' '.join('T%d' % t for t in range(TOKENS)) + '\n',
           '%left T0 T1\n%right T2\n%nonassoc T3\n']
    for base in range(0, count + 1, 16):
        names = ' '.join('n%d' % i for i in range(base, min(base + 16, count + 1)))
        out.append('%type <i> ' + names + '\n')
    out.append('%%\n')
    for i in range(count):
        a, b = i % TOKENS, (i + 1) % TOKENS
        c, d = (i + 7) % TOKENS, (i + 3) % TOKENS
        out.append('n%d: T%d n%d T%d { $$ = $1 + $2 + $3; }\n' % (i, a, i + 1, b))
        out.append('  | T%d { $<i>$ = %d; }[mid] T%d[x] '
                   '{ $$ = $<i>mid + $x; }\n  ;\n' % (c, i, d))
    out.append('n%d: T0 { $$ = 0; };\n' % count)
    return ''.join(out)


def run(quarn, path):
    """The reader time, the wall time and the peak memory (MB) of one run."""
    start = time.monotonic()
    proc = subprocess.Popen([quarn, '--trace=time', path],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=dict(os.environ, LC_ALL='C'))
    err = proc.stderr.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    m = re.search(r'^ reader +: +([0-9.]+) .*?usr +([0-9.]+) ', err, re.M)
    reader = float(m.group(1)) + float(m.group(2)) if m else 0.0
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.stderr.write(err)
    return reader, wall, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--quarn', default='quarn')
    parser.add_argument('--keep', help='write the grammars into this directory')
    parser.add_argument('sizes', nargs='*', type=int,
                        default=[5000, 10000, 20000, 40000])
    opts = parser.parse_args()
    tmp = opts.keep or tempfile.mkdtemp(prefix='quarn-reader-bench-')
    os.makedirs(tmp, exist_ok=True)
    print('%8s %10s %10s %10s' % ('rules', 'reader(s)', 'wall(s)', 'peak(MB)'))
    for size in opts.sizes:
        path = os.path.join(tmp, 'g%d.y' % size)
        with open(path, 'w') as f:
            f.write(grammar(size))
        reader, wall, peak = run(opts.quarn, path)
        print('%8d %10.2f %10.2f %10.1f' % (size, reader, wall, peak))
    if not opts.keep:
        for name in os.listdir(tmp):
            os.unlink(os.path.join(tmp, name))
        os.rmdir(tmp)
    return 0


if __name__ == '__main__':
    sys.exit(main())
