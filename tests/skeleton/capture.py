#!/usr/bin/env python3
"""Capture the canned definitions streams of the skeleton tests.

Usage: capture.py [--check] QUARN DATADIR

Runs QUARN with "--trace=muscles" on each grammar of this directory, with
the arguments listed below, and writes the definitions stream that it
sends to m4 into the canned file.  The data directory's path, which the
stream holds, is written as quarn's default so that the files do not
depend on the machine.  "make regen" runs it.  With --check nothing is
written: the status is 1, with the differences, when a canned file is not
what QUARN sends now.
"""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Each canned stream, with the arguments that give it.
STREAMS = {
    'calc.muscles': ['calc.y'],
    'cxxcalc.muscles': ['cxxcalc.y'],
    'cxxsum.muscles': ['cxxsum.y'],
    'loc.muscles': ['loc.y'],
    'pure.muscles': ['pure.y'],
    'recover.muscles': ['-y', '-l', 'recover.y'],
    'recover-lac.muscles': ['-y', '-t', '-Dparse.lac=full', '-o', 'recover-lac.c',
                            'recover.y'],
}


def capture(quarn, datadir, here, args):
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(here, args[-1]), tmp)
        env = dict(os.environ, LC_ALL='C', QUARN_PKGDATADIR=datadir,
                   M4=os.path.join(datadir, 'm4-wrapper'))
        p = subprocess.run([quarn, '--trace=muscles'] + args, cwd=tmp, env=env,
                           capture_output=True, text=True)
    if p.returncode or not p.stderr.startswith('m4_init()\n'):
        raise SystemExit('%s %s failed:\n%s' % (quarn, ' '.join(args), p.stderr))
    return re.sub(r'(m4_define\(\[q4_pkgdatadir\],\n\[\[).*?(\]\]\))',
                  r'\g<1>/usr/local/share/quarn\g<2>', p.stderr)


def main():
    args = sys.argv[1:]
    check = args[:1] == ['--check']
    if check:
        args = args[1:]
    if len(args) != 2:
        raise SystemExit(__doc__)
    quarn, datadir = os.path.abspath(args[0]), os.path.abspath(args[1])
    here = os.path.dirname(os.path.abspath(__file__))
    stale = []
    for name, words in sorted(STREAMS.items()):
        path = os.path.join(here, name)
        text = capture(quarn, datadir, here, words)
        if not check:
            with open(path, 'w') as f:
                f.write(text)
            continue
        with open(path) as f:
            stored = f.read()
        if stored != text:
            stale.append(name)
            sys.stderr.writelines(list(difflib.unified_diff(
                stored.splitlines(True), text.splitlines(True),
                'tests/skeleton/' + name, 'captured now'))[:40])
    if stale:
        sys.stderr.write('stale canned streams: %s; run "make regen"\n'
                         % ' '.join(stale))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
