#!/usr/bin/env python3
"""Capture the canned definitions streams of the skeleton tests.

Usage: capture.py QUARN DATADIR

Runs QUARN with "--trace=muscles" on each grammar of this directory, with
the arguments listed below, and writes the definitions stream that it
sends to m4 into the canned file.  The data directory's path, which the
stream holds, is written as quarn's default so that the files do not
depend on the machine.  Run it again when the muscles change.
"""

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
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    quarn, datadir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    here = os.path.dirname(os.path.abspath(__file__))
    for name, args in sorted(STREAMS.items()):
        with open(os.path.join(here, name), 'w') as f:
            f.write(capture(quarn, datadir, here, args))
    return 0


if __name__ == '__main__':
    sys.exit(main())
