"""The plug-in loaded afresh for every call and unloaded after it, over a
thousand times in one host process, as a host that keeps no filter module
loaded between uses would do: every call still gives the right result, and
the process's free TLS slots, open handles and committed memory end where
they stood after the first few cycles. A module that used up one TLS slot
per cycle would end the process before the last cycle; one that kept a few
handles or a block of memory per cycle would show it many times over.

usage: reload_test.py --list
       reload_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import sys

import filter_host_test
from filter_host_test import DEFAULT_SUFFIX, TEST_PREFIX, check_rows, settings

CASES = {}


def case(function):
    CASES[function.__name__] = function
    return function


# A process has 64 + 1024 TLS slots; one more cycle than that is needed to
# run out of them.
CYCLES = 1200
# The cycle after which the resources are taken as settled: whatever the
# plug-in's first load and first call set up for the process's life is in
# place by then.
SETTLED = 10
# How far each resource may move after that, in all: a loss of one slot,
# one handle or 1 KiB per cycle is past it by the last cycle.
TOLERANCE = {"tls-free": 2, "handles": 8, "committed": 1 << 20}


def expect_settled(run, what):
    """Every cycle has its resource line, and from cycle SETTLED on each
    resource stays within its tolerance of where it stood then (TLS slots and
    handles must not go down, nor committed memory up)."""
    counts = run.resources
    if sorted(counts) != list(range(CYCLES + 1)):
        run.fail("%s: resource lines for %d of the cycles 0 to %d" % (what, len(counts), CYCLES))
    settled = counts[SETTLED]
    later = [counts[cycle] for cycle in range(SETTLED, CYCLES + 1)]
    drift = {
        "tls-free": max(settled["tls-free"] - c["tls-free"] for c in later),
        "handles": max(c["handles"] - settled["handles"] for c in later),
        "committed": max(c["committed"] - settled["committed"] for c in later),
    }
    print("%s: after cycle %d: %s; at most, after it: %s" % (
        what, SETTLED, settled, {name: "%+d" % drift[name] for name in drift}))
    over = {name: drift[name] for name in drift if drift[name] > TOLERANCE[name]}
    if over:
        run.fail("%s: after cycle %d, moved by %r, more than the %r allowed" % (what, SETTLED, over,
                                                                                TOLERANCE))


@case
def reload_every_call(sandbox):
    box = sandbox()
    box.write_settings(settings())

    def every_call(url):
        def expect(run):
            for call in range(1, CYCLES + 1):
                run.expect_call(call, url)
        return expect

    def no_call(run):
        if run.results or run.shell:
            run.fail("the filter was called")
        if run.output.count(b"\nversion 00010001") != CYCLES:
            run.fail("the table was not read at every load")

    rows = [
        ("searches", ["--text", "x"], False, every_call(TEST_PREFIX + b"x" + DEFAULT_SUFFIX)),
        # With the settings file held open for writing over the whole run,
        # every search fails inside the plug-in (an exception stopped at the
        # export) and opens nothing.
        ("failed searches", ["--text", "x"], True, every_call(None)),
        # What the editor does before it applies a filter: load, read the
        # table and the version; here followed by the unload.
        ("loads without a search", ["--table"], False, no_call),
    ]

    def check(what, args, hold, expect):
        def run_host():
            return box.run(*args, "--reload", "--calls", str(CYCLES), "--resources")
        if not hold:
            run = run_host()
        else:
            holder = box.hold_settings("--hold")
            try:
                run = run_host()
            finally:
                holder.send_line()
                holder.read_until(b"released")
        expect(run)
        expect_settled(run, what)

    check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(filter_host_test.main(sys.argv, CASES, __doc__))
