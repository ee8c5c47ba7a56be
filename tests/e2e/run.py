#!/usr/bin/env python3
"""Run the end-to-end cases of one or more .cases files against quarn.

Usage: run.py --quarn BINARY --data DATADIR FILE.cases...

A .cases file holds several cases.  Lines before the first case, and
lines starting with "#" but not "###" between fields, are comments.

    ### name of the case
    args: -o out.c g.y          arguments, split like a shell would
    env: LC_CTYPE=C             extra environment (repeatable)
    unset: QUARN_PKGDATADIR     leave a variable of the base environment out
    argv0: path                 run with argv[0] = the binary's full path
    stdout-to: /dev/full        send standard output to this file
    file g.y:                   a file created before the run
    | %%
    | exp: 'x';
    stdin:                      standard input (default: empty)
    | ...
    status: 1                   expected exit status (default 0)
    stderr:                     expected standard error (default: empty)
    | quarn: ...
    stderr-re:                  or: a regular expression that the whole
    | \nExecution times.*       standard error must match (for timings)
    stdout:                     expected standard output (default: empty,
    | ...                       unless stdout-to is given)
    expect out.c:               a file that must exist with this content
    | ...
    absent: out.c out.h         files that must not exist after the run
    setup: mkfifo p             a shell command run in the case's directory
                                before the run (repeatable)
    check: test -p p            a shell command run there after the run,
                                which must succeed (repeatable)

A block is the run of lines right after its field line that start with
"|"; each loses the "|" and one following blank, and ends with a newline.
A last block line "|\\" (bar, backslash) ends the block's text without a
final newline.

Each case runs in a fresh temporary directory, with an environment made
only of PATH, LC_ALL=C, QUARN_PKGDATADIR=DATADIR, M4=DATADIR/m4-wrapper
and the case's env and unset lines.  The program runs with argv[0]
"quarn", so the expected texts read as users see them; with "argv0: path"
it runs with its full path, which the expected texts spell "@QUARN@";
they spell the data directory "@DATADIR@".  Standard error, standard
output, the status and the listed files are compared exactly; a failure
prints a unified diff.
"""

import argparse
import difflib
import os
import re
import shlex
import subprocess
import sys
import tempfile


class Case:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.args = []
        self.env = {}
        self.argv0_path = False
        self.stdout_to = None
        self.files = {}
        self.stdin = ""
        self.status = 0
        self.stderr = ""
        self.stderr_re = None
        self.unset = []
        self.stdout = None
        self.expect = {}
        self.absent = []
        self.setup = []
        self.check = []


class ParseError(Exception):
    pass


def read_block(lines, i):
    """The block starting at line I; returns (text, next line index)."""
    out = []
    while i < len(lines) and lines[i].startswith("|"):
        line = lines[i][1:]
        if line == "\\":
            i += 1
            return "".join(out)[:-1] if out else "", i
        if line.startswith(" "):
            line = line[1:]
        out.append(line + "\n")
        i += 1
    return "".join(out), i


def parse_cases(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cases = []
    case = None
    i = 0
    while i < len(lines):
        line = lines[i]
        where = "%s:%d" % (path, i + 1)
        i += 1
        if line.startswith("### "):
            case = Case(line[4:].strip(), where)
            cases.append(case)
            continue
        if not line.strip() or line.startswith("#") or case is None:
            continue
        key, sep, value = line.partition(":")
        if not sep:
            raise ParseError("%s: expected a field: %s" % (where, line))
        value = value.strip()
        words = key.split(None, 1)
        field = words[0]
        arg = words[1] if len(words) > 1 else None
        if field in ("file", "expect", "stdin", "stderr", "stderr-re",
                     "stdout"):
            text, i = read_block(lines, i)
            if field == "file":
                case.files[arg] = text
            elif field == "expect":
                case.expect[arg] = text
            else:
                setattr(case, field.replace("-", "_"), text)
        elif field == "args":
            case.args = shlex.split(value)
        elif field == "env":
            name, _, val = value.partition("=")
            case.env[name] = val
        elif field == "unset":
            case.unset += value.split()
        elif field == "argv0" and value == "path":
            case.argv0_path = True
        elif field == "stdout-to":
            case.stdout_to = value
        elif field == "status":
            case.status = int(value)
        elif field == "absent":
            case.absent = value.split()
        elif field in ("setup", "check"):
            getattr(case, field).append(value)
        else:
            raise ParseError("%s: unknown field: %s" % (where, line))
    return cases


def diff(what, expected, actual):
    return "".join(difflib.unified_diff(
        expected.splitlines(True), actual.splitlines(True),
        "expected " + what, "actual " + what))


def run_case(case, quarn, data):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "LC_ALL": "C",
           "QUARN_PKGDATADIR": data,
           "M4": os.path.join(data, "m4-wrapper")}
    for name in case.unset:
        env.pop(name, None)
    env.update(case.env)
    argv0 = quarn if case.argv0_path else "quarn"

    def expand(text):
        return text.replace("@QUARN@", quarn).replace("@DATADIR@", data)

    problems = []
    # A sanitizer build's reports go to files of their own: the leak
    # report comes at exit, after the program has closed standard error.
    reports = tempfile.TemporaryDirectory(prefix="quarn-e2e-san-")
    env["ASAN_OPTIONS"] = "log_path=" + os.path.join(reports.name, "report")
    with reports, tempfile.TemporaryDirectory(prefix="quarn-e2e-") as tmp:
        for name, text in case.files.items():
            full = os.path.join(tmp, name)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        for command in case.setup:
            subprocess.run(command, shell=True, cwd=tmp, check=True)
        out = (open(case.stdout_to, "wb") if case.stdout_to
               else subprocess.PIPE)
        try:
            proc = subprocess.run([argv0] + case.args, executable=quarn,
                                  cwd=tmp, env=env, stdout=out,
                                  stderr=subprocess.PIPE,
                                  input=case.stdin.encode(), timeout=60)
        finally:
            if case.stdout_to:
                out.close()
        stderr = proc.stderr.decode("utf-8", "replace")
        stdout = (proc.stdout.decode("utf-8", "replace")
                  if proc.stdout is not None else None)
        if proc.returncode != case.status:
            problems.append("status: expected %d, got %d"
                            % (case.status, proc.returncode))
        if case.stderr_re is not None:
            pattern = (case.stderr_re.replace("@QUARN@", re.escape(quarn))
                       .replace("@DATADIR@", re.escape(data)))
            if not re.fullmatch(pattern, stderr):
                problems.append("stderr does not match:\n%s\nactual:\n%s"
                                % (case.stderr_re, stderr))
        elif stderr != expand(case.stderr):
            problems.append(diff("stderr", expand(case.stderr), stderr))
        expected_stdout = case.stdout
        if expected_stdout is None and not case.stdout_to:
            expected_stdout = ""
        if expected_stdout is not None and stdout != expand(expected_stdout):
            problems.append(diff("stdout", expand(expected_stdout), stdout))
        for name, text in case.expect.items():
            full = os.path.join(tmp, name)
            if not os.path.exists(full):
                problems.append("file %s: missing" % name)
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                actual = f.read()
            if actual != expand(text):
                problems.append(diff(name, expand(text), actual))
        for name in case.absent:
            if os.path.lexists(os.path.join(tmp, name)):
                problems.append("file %s: should not exist" % name)
        for command in case.check:
            if subprocess.run(command, shell=True, cwd=tmp).returncode != 0:
                problems.append("check failed: %s" % command)
        for name in sorted(os.listdir(reports.name)):
            with open(os.path.join(reports.name, name), errors="replace") as f:
                problems.append("sanitizer report:\n" + f.read())
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quarn", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("cases", nargs="+")
    opts = parser.parse_args()
    quarn = os.path.abspath(opts.quarn)
    data = os.path.abspath(opts.data)

    failures = 0
    total = 0
    for path in opts.cases:
        try:
            cases = parse_cases(path)
        except ParseError as e:
            print(e, file=sys.stderr)
            return 2
        for case in cases:
            total += 1
            problems = run_case(case, quarn, data)
            if problems:
                failures += 1
                print("FAIL %s (%s)" % (case.name, case.where))
                for p in problems:
                    print(p.rstrip("\n"))
            else:
                print("ok   %s" % case.name)
    print("%d of %d cases failed" % (failures, total) if failures
          else "all %d cases passed" % total)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
