#!/usr/bin/python3
"""The filter host for the 32-bit plug-in (Kestrova.hmf): the same command
line and the same output lines as the 64-bit host, tools/filterhost/, with
the plug-in's own machine code run in a CPU emulator (Unicorn) inside an
emulated Windows process (see process.py) that serves every import itself
(see served/). tools/README.md has the command line and the lines, and what
this host adds: its strictness (a fault stops the run with exit code 4),
exact books, FILTERHOST32_BASE, FILTERHOST32_TRACE and its defaults.
"""
import os
import sys

# Run as a link from a test's folder, the modules still come from here.
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
# Unicorn's Python module imports distutils, which setuptools' shim, when
# installed, would replace by loading much of setuptools: half the start-up.
if hasattr(sys.modules.get("_distutils_hack"), "remove_shim"):
    sys.modules["_distutils_hack"].remove_shim()

from options import Options  # noqa: E402  (light: --hold needs no emulator)
from run import run  # noqa: E402


def main(argv):
    return run(Options(argv))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
