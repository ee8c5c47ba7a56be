#!/usr/bin/env python3
"""Write the seed corpora of the fuzz targets.

Usage: make-seeds.py [SOURCE-DIR]   (default: the tree holding this script)

corpus/pipeline/: every grammar of examples/, src/ and tests/skeleton/, and
every grammar file (.y) of the end-to-end cases, each after the two option
bytes that its case's arguments ask for (none outside a case).
corpus/skeleton/: what m4 prints for each captured definitions stream of
tests/skeleton/ through its skeleton (the post-processor's real input),
and a few directive texts, each after one settings byte of 0.

Existing seeds of these names are overwritten; others are left alone.
"""

import glob
import os
import shlex
import subprocess
import sys

top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")
top = os.path.abspath(top)
fuzz = os.path.join(top, "tests", "fuzz")
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import run  # noqa: E402  (the end-to-end runner's case reader)

# The option bits of the pipeline target (pipeline_fuzz.cc).
LR_TYPES = {"lalr": 1, "ielr": 2, "canonical-lr": 3}
DEFAULT_REDUCTIONS = {"most": 1, "consistent": 2, "accepting": 3}
FLAGS = {"-x": 6, "--xml": 6, "-g": 7, "--graph": 7, "-d": 8,
         "--defines": 8, "--header": 8, "-y": 9, "--yacc": 9,
         "-Werror": 10, "--locations": 11, "-k": 12, "--token-table": 12,
         "-Wall": 15}


def option_bits(args):
    bits = 0
    for a in args:
        for prefix in ("-Dlr.type=", "--define=lr.type="):
            if a.startswith(prefix):
                bits |= LR_TYPES.get(a[len(prefix):], 0)
        for prefix in ("-Dlr.default-reduction=",
                       "--define=lr.default-reduction="):
            if a.startswith(prefix):
                bits |= DEFAULT_REDUCTIONS.get(a[len(prefix):], 0) << 2
        if a.startswith(("-Dlr.keep-unreachable-state",
                         "--define=lr.keep-unreachable-state")):
            bits |= 1 << 4
        if a in ("-v", "--verbose") or a.startswith(("-r", "--report")):
            bits |= 1 << 5
        if a in FLAGS:
            bits |= 1 << FLAGS[a]
        if a.startswith("--trace"):
            bits |= 1 << 13
    return bits


def write(corpus, name, data):
    d = os.path.join(fuzz, "corpus", corpus)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pipeline_seeds():
    n = 0
    for path in sorted(glob.glob(os.path.join(top, "examples", "*.y"))
                       + glob.glob(os.path.join(top, "src", "*.y"))
                       + glob.glob(os.path.join(top, "tests", "skeleton",
                                                "*.y"))):
        rel = os.path.relpath(path, top).replace("/", "-")
        with open(path, "rb") as f:
            write("pipeline", rel, b"\0\0" + f.read())
        n += 1
    for cases in sorted(glob.glob(os.path.join(top, "tests", "e2e",
                                               "*.cases"))):
        group = os.path.basename(cases)[:-len(".cases")]
        for i, case in enumerate(run.parse_cases(cases)):
            args = case.args
            for name, text in case.files.items():
                if not name.endswith(".y"):
                    continue
                bits = option_bits(args)
                write("pipeline", "e2e-%s-%03d-%s" % (
                    group, i, name.replace("/", "-")),
                    bits.to_bytes(2, "little") + text.encode("utf-8"))
                n += 1
    return n


def skeleton_seeds():
    data = os.path.join(top, "data")
    n = 0
    for muscles in sorted(glob.glob(os.path.join(top, "tests", "skeleton",
                                                 "*.muscles"))):
        base = os.path.basename(muscles)[:-len(".muscles")]
        skeleton = "c++-skel.m4" if base.startswith("cxx") else "c-skel.m4"
        with open(muscles, "rb") as f:
            stream = f.read()
        p = subprocess.run(
            [os.path.join(data, "m4-wrapper"), "--zel", "-I", data,
             os.path.join(data, "m4lode", "m4lode.m4"), "-",
             os.path.join(data, "quarn.m4"), os.path.join(data, skeleton)],
            input=stream, capture_output=True)
        if p.returncode != 0:
            sys.exit("m4 failed on %s:\n%s" % (muscles, p.stderr.decode()))
        write("skeleton", "m4-" + base, b"\0" + p.stdout)
        n += 1
    directives = {
        "escapes": b"@@ @{ @} @' @\n@oline@\n",
        "output": b"@output(out.c@)\na\n#line @oline@ @ofile@\n"
                  b"@basename(/a/b/c.y@) @basename(a/b/@)\n",
        "complain": b"@complain(warn@,@,@,some text@)\n"
                    b"@complain(complain@,g.y:3.5@,g.y:3.9@,bad %s@,x@)\n"
                    b"@complain(note@,@,@,see %s@,y@)\n",
    }
    for name, text in directives.items():
        write("skeleton", "directive-" + name, b"\0" + text)
        n += 1
    return n


print("pipeline: %d seeds, skeleton: %d seeds"
      % (pipeline_seeds(), skeleton_seeds()))
