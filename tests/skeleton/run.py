#!/usr/bin/env python3
"""Run the skeleton cases of .cases files.

Usage: run.py --skel-run BINARY --data DATADIR --dir CASEDIR
              [--cc CC] [--cxx CXX] FILE.cases...

Each case generates a parser with skel_run from a canned definitions
stream, checks what the generation printed and which files exist, then
compiles the named sources several times and runs each program on the
case's inputs: with CC as C89 and as C99 and with CXX as C++ for the C
skeleton, with CXX as C++98, C++11 and C++17 for the C++ skeleton.

    ### name of the case
    muscles: calc.muscles       the definitions stream, in CASEDIR
    skeleton: c-skel.m4         the skeleton (default c-skel.m4; a name
                                with "/" is relative to the case's directory)
    grammar: calc.y             the grammar file's name (default: the
                                stream's name with ".y")
    append:                     definitions added at the end of the stream
    | m4_define(...)
    file NAME:                  a file created before the generation
    | ...
    copy: calc-lex.c            files copied from CASEDIR
    gen-status: 1               status of the generation (default 0)
    gen-stderr:                 its standard error (default: empty), where
    | ...                       @DATADIR@ is DATADIR and @LINE@ any number
    absent: calc.tab.c          files that must not exist after it
    expect NAME:                a file that must exist with this content
    | ...
    lacks calc.tab.c: #line     text that a generated file must not hold
    holds calc.tab.h: TEXT      text that it must hold
    compile: calc.tab.c calc-lex.c   sources of the program (none: no runs)
    run: ARGS                   one run of the program, with arguments
    stdin:                      its standard input (default: empty)
    stdout:                     its expected standard output
    stderr:                     its expected standard error
    status: 0                   its expected status (default 0)

A block is the run of lines right after its field line that start with
"|"; each loses the "|" and one following blank.  Each case runs in a
fresh temporary directory; the generation with LC_ALL=C and M4 set to
DATADIR/m4-wrapper.  Every line directive that a generated file holds
for itself must give the number of the line after it.  Everything is
compared exactly; a failure prints a unified diff.
"""

import argparse
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

CFLAGS = ['-Wall', '-Wextra', '-Werror', '-I.']


class Run:
    def __init__(self, args):
        self.args = shlex.split(args)
        self.stdin = ''
        self.stdout = ''
        self.stderr = ''
        self.status = 0


class Case:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.muscles = None
        self.skeleton = 'c-skel.m4'
        self.grammar = None
        self.append = ''
        self.files = {}
        self.copy = []
        self.gen_status = 0
        self.gen_stderr = ''
        self.absent = []
        self.expect = {}
        self.lacks = []
        self.holds = []
        self.compile = []
        self.runs = []


def read_cases(path):
    cases = []
    lines = open(path).read().split('\n')
    i = 0

    def block():
        nonlocal i
        out = []
        while i < len(lines) and lines[i].startswith('|'):
            out.append(lines[i][2:] if lines[i].startswith('| ') else lines[i][1:])
            i += 1
        return ''.join(l + '\n' for l in out)

    case = None
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith('### '):
            case = Case(line[4:], '%s:%d' % (path, i))
            cases.append(case)
            continue
        if case is None or not line.strip() or line.startswith('#'):
            continue
        field, _, value = line.partition(':')
        value = value.strip()
        run = case.runs[-1] if case.runs else None
        if field == 'muscles':
            case.muscles = value
        elif field == 'skeleton':
            case.skeleton = value
        elif field == 'grammar':
            case.grammar = value
        elif field == 'append':
            case.append += block()
        elif field.startswith('file '):
            case.files[field[5:]] = block()
        elif field == 'copy':
            case.copy += value.split()
        elif field == 'gen-status':
            case.gen_status = int(value)
        elif field == 'gen-stderr':
            case.gen_stderr = block()
        elif field.startswith('expect '):
            case.expect[field[7:]] = block()
        elif field == 'absent':
            case.absent += value.split()
        elif field.startswith('lacks '):
            case.lacks.append((field[6:], value))
        elif field.startswith('holds '):
            case.holds.append((field[6:], value))
        elif field == 'compile':
            case.compile = value.split()
        elif field == 'run':
            case.runs.append(Run(value))
        elif field in ('stdin', 'stdout', 'stderr') and run:
            setattr(run, field, block())
        elif field == 'status' and run:
            run.status = int(value)
        else:
            raise SystemExit('%s:%d: unknown field %r' % (path, i, field))
    return cases


def differ(what, expected, actual):
    if expected == actual:
        return []
    if isinstance(expected, int):
        return ['%s: expected %d, got %d\n' % (what, expected, actual)]
    return ['%s differs:\n' % what] + list(difflib.unified_diff(
        expected.splitlines(True), actual.splitlines(True), 'expected', 'actual'))


def stderr_matches(expected, actual, datadir):
    pattern = re.escape(expected).replace(re.escape('@DATADIR@'), re.escape(datadir))
    return re.fullmatch(pattern.replace(re.escape('@LINE@'), '[0-9]+'), actual)


def misplaced_synclines(tmp):
    """The line directives of the generated files that point elsewhere
    than at the line after them in the same file."""
    problems = []
    for name in sorted(os.listdir(tmp)):
        if not name.endswith(('.c', '.h')):
            continue
        for k, line in enumerate(open(os.path.join(tmp, name)), 1):
            m = re.match(r'#line (\d+) "(.*)"$', line)
            if m and m.group(2) == name and int(m.group(1)) != k + 1:
                problems.append('%s:%d: %s' % (name, k, line))
    return problems


def compilers(case, opts):
    """The names and command lines of the builds of a case's program: a
    C parser as C89, as C99 and as C++; a C++ parser as C++98, C++11 and
    C++17."""
    if case.skeleton == 'c++-skel.m4':
        return [('C++' + std, [opts.cxx, '-std=c++' + std])
                for std in ('98', '11', '17')]
    return [('C89', [opts.cc, '-std=c89', '-pedantic']),
            ('C99', [opts.cc, '-std=c99', '-pedantic']),
            ('C++', [opts.cxx, '-x', 'c++'])]


def run_case(case, opts):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        stream = open(os.path.join(opts.dir, case.muscles)).read() + case.append
        with open(os.path.join(tmp, 'definitions'), 'w') as f:
            f.write(stream)
        for name, text in case.files.items():
            with open(os.path.join(tmp, name), 'w') as f:
                f.write(text)
        for name in case.copy:
            shutil.copy(os.path.join(opts.dir, name), tmp)
        grammar = case.grammar or case.muscles.rsplit('.', 1)[0] + '.y'
        env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'LC_ALL': 'C',
               'M4': os.path.join(opts.data, 'm4-wrapper')}
        for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS'):
            if name in os.environ:
                env[name] = os.environ[name]
        p = subprocess.run([opts.skel_run, opts.data, case.skeleton, 'definitions',
                            grammar], cwd=tmp, env=env, capture_output=True, text=True)
        problems += differ('generation status', case.gen_status, p.returncode)
        if not stderr_matches(case.gen_stderr, p.stderr, opts.data):
            problems += differ('generation stderr', case.gen_stderr, p.stderr)
        problems += misplaced_synclines(tmp)
        for name in case.absent:
            if os.path.exists(os.path.join(tmp, name)):
                problems.append('%s exists\n' % name)
        for name, text in case.expect.items():
            path = os.path.join(tmp, name)
            if not os.path.exists(path):
                problems.append('%s is missing\n' % name)
            else:
                problems += differ(name, text, open(path).read())
        for name, text, wanted in ([l + (False,) for l in case.lacks]
                                   + [h + (True,) for h in case.holds]):
            path = os.path.join(tmp, name)
            if not os.path.exists(path):
                problems.append('%s is missing\n' % name)
            elif (text in open(path).read()) != wanted:
                problems.append('%s %s %r\n' % (name, 'lacks' if wanted else 'holds', text))
        if problems or not case.compile:
            return problems
        for lang, compiler in compilers(case, opts):
            exe = os.path.join(tmp, 'parser-' + lang)
            c = subprocess.run(compiler + CFLAGS + ['-o', exe] + case.compile,
                               cwd=tmp, capture_output=True, text=True)
            if c.returncode:
                problems.append('%s compilation failed:\n%s' % (lang, c.stderr))
                continue
            for k, run in enumerate(case.runs):
                r = subprocess.run([exe] + run.args, cwd=tmp, input=run.stdin,
                                   capture_output=True, text=True)
                what = '%s run %d' % (lang, k + 1)
                problems += differ(what + ' status', run.status, r.returncode)
                problems += differ(what + ' stdout', run.stdout, r.stdout)
                problems += differ(what + ' stderr', run.stderr, r.stderr)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--skel-run', required=True)
    ap.add_argument('--data', required=True)
    ap.add_argument('--dir', required=True)
    ap.add_argument('--cc', default='cc')
    ap.add_argument('--cxx', default='c++')
    ap.add_argument('cases', nargs='+')
    opts = ap.parse_args()
    opts.skel_run = os.path.abspath(opts.skel_run)
    opts.data = os.path.abspath(opts.data)
    opts.dir = os.path.abspath(opts.dir)
    failures = 0
    for path in opts.cases:
        for case in read_cases(path):
            problems = run_case(case, opts)
            if problems:
                failures += 1
                sys.stdout.write('FAIL: %s (%s)\n' % (case.name, case.where))
                sys.stdout.write(''.join('  ' + l for l in ''.join(problems).splitlines(True)))
            else:
                sys.stdout.write('ok: %s\n' % case.name)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
