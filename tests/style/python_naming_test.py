"""The check of the Python's names (scripts/check-python-naming) refuses what
the rule refuses and nothing else: each case is a file of its own in one
folder, and the check must name exactly the case's names that break the
rule, by kind; a folder of the cases that keep it passes; a folder without
Python is an error, not a pass.

usage: python_naming_test.py CHECK
"""
import os
import subprocess
import sys
import tempfile

# (file name, source, the (kind, name) the check must refuse in it)
REFUSED = [
    ("assigned.py", "x = 1\n", {("variable", "x")}),
    ("loop.py", "for i in range(3):\n    pass\n", {("variable", "i")}),
    ("comprehension.py", "pairs = {k: v for k, v in {}.items()}\n",
     {("variable", "k"), ("variable", "v")}),
    ("generator.py", "total = sum(n for n in range(3))\n", {("variable", "n")}),
    ("with.py", "with open(__file__) as f:\n    pass\n", {("variable", "f")}),
    ("walrus.py", "if (n := 3):\n    pass\n", {("variable", "n")}),
    ("unpacked.py", "first, b = 1, 2\n", {("variable", "b")}),
    ("underscored.py", "_f = 1\n", {("variable", "_f")}),
    ("parameters.py", "def run(a, /, b, *c, d=1, **e):\n    pass\n",
     {("parameter", "a"), ("parameter", "b"), ("parameter", "c"), ("parameter", "d"),
      ("parameter", "e")}),
    ("lambda.py", "twice = lambda x: 2 * x\n", {("parameter", "x")}),
    ("function.py", "def f():\n    pass\n", {("function", "f")}),
    ("class.py", "class A:\n    pass\n", {("class", "A")}),
    ("exception.py", "try:\n    pass\nexcept OSError as e:\n    pass\n", {("exception", "e")}),
    ("alias.py", "import os as o\nfrom os import path as p\n",
     {("import alias", "o"), ("import alias", "p")}),
    ("member.py", "class Box:\n    def __init__(self):\n        self.w = 1\n",
     {("attribute", "w")}),
    ("match.py", "match [1]:\n    case [x, *r]:\n        pass\n",
     {("variable", "x"), ("variable", "r")}),
    ("camel_function.py", "def readFile():\n    pass\n", {("function", "readFile")}),
    ("camel_parameter.py", "def read(filePath):\n    pass\n", {("parameter", "filePath")}),
    ("lower_class.py", "class box_maker:\n    pass\n", {("class", "box_maker")}),
    ("script", "#!/usr/bin/env python3\ny = 1\n", {("variable", "y")}),
]

# Files that keep the rule.
KEPT = [
    ("placeholder.py", "for _ in range(2):\n    _ = 1\n"),
    ("constants.py", "MAX_SIZE = 2\nRow = tuple\nindex = 0\n"),
    ("methods.py", "class TwoWords:\n    def __init__(self, value):\n        self.value = value\n\n"
                   "    def _read_all(self, *items, **options):\n        return items, options\n"),
    ("calls.py", "import types\nprint(1, sep='')\nother = types.SimpleNamespace()\nother.x = 1\n"),
    ("trailing.py", "def errno_(process):\n    return process\n"),
    ("shell-script", "#!/bin/sh\nx=1\n"),
]


def run_check(check, folder):
    done = subprocess.run([sys.executable, check, folder], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def refused_by_file(output):
    """{file name: {(kind, name)}} from the check's lines."""
    found = {}
    for line in output.splitlines():
        path, _, rest = line.split(":", 2)
        kind, name = rest.strip().split(" '", 1)
        found.setdefault(os.path.basename(path), set()).add((kind, name.split("'", 1)[0]))
    return found


def write_cases(folder, cases):
    for name, source in cases:
        with open(os.path.join(folder, name), "w", encoding="utf-8") as case_file:
            case_file.write(source)


def main(argv):
    check = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        write_cases(folder, [(name, source) for name, source, _ in REFUSED] + KEPT)
        code, out, err = run_check(check, folder)
        found = refused_by_file(out)
        if code != 1:
            failures.append("all cases: exit %d, expected 1\n%s%s" % (code, out, err))
        for name, source, expected in REFUSED:
            if found.get(name, set()) != expected:
                failures.append("%s %r: refused %r, expected %r"
                                % (name, source, sorted(found.get(name, set())), sorted(expected)))
        for name, source in KEPT:
            if name in found:
                failures.append("%s %r: refused %r, expected nothing"
                                % (name, source, sorted(found[name])))
    with tempfile.TemporaryDirectory() as folder:
        write_cases(folder, KEPT)
        code, out, err = run_check(check, folder)
        if code != 0 or out:
            failures.append("the kept cases alone: exit %d, expected 0\n%s%s" % (code, out, err))
    with tempfile.TemporaryDirectory() as folder:
        write_cases(folder, [("notes.txt", "x = 1\n")])
        code, out, err = run_check(check, folder)
        if code != 2 or "no Python file" not in err:
            failures.append("a folder without Python: exit %d, expected 2 and a message\n%s%s"
                            % (code, out, err))
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: %d refused, %d kept" % (len(REFUSED), len(KEPT)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
