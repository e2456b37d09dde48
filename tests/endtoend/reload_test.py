"""The plug-in loaded afresh for every call and unloaded after it, over a
thousand times in one host process, as a host that keeps no filter module
loaded between uses would do: every call still gives the right result, the
module is still loaded after every unload (it pins itself at the first use
of any of its exports, whichever a host calls alone), and the process's free
TLS slots, open handles and committed memory end where they stood after the
first few cycles. A module that used up one TLS slot per cycle would end the
process before the last cycle; one that kept a few handles or a block of
memory per cycle would show it many times over.

usage: reload_test.py --list
       reload_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import re
import sys

import harness
from harness import (DEFAULT_SUFFIX, ERROR_SHARING_VIOLATION, TEST_PREFIX, check_rows,
                     settings, unreadable)

CASES, case = harness.case_table()


# A process has 64 + 1024 TLS slots; one more cycle than that is needed to
# run out of them.
CYCLES = 1200
# For a host that calls one export alone. Whether that export pins the module
# shows at the first unload; and a module left unpinned gives back less than
# it took at each load (under Wine some 70 KiB of committed memory, in the
# emulated host also a TLS slot and two handles), which is past the
# tolerance within this many cycles.
ONE_EXPORT_CYCLES = 100
# The cycle after which the resources are taken as settled: whatever the
# plug-in's first load and first call set up for the process's life is in
# place by then.
SETTLED = 10
# How far each resource may move after that, in all: a loss of one slot,
# one handle or 1 KiB per cycle is past it by the last cycle.
TOLERANCE = {"tls-free": 2, "handles": 8, "committed": 1 << 20}
# What reading the table and the version prints at each load.
TABLE_LINE = b"table stable=yes readonly=yes in-image=yes"
VERSION_LINE = b"version 00010001"


def expect_pinned(run, what, cycles):
    """After every unload the module is still loaded."""
    freed = re.findall(rb"^freed (\d+) loaded=(\w+)\r?$", run.output, re.M)
    if freed != [(b"%d" % cycle, b"yes") for cycle in range(1, cycles + 1)]:
        gone = [int(cycle) for cycle, loaded in freed if loaded != b"yes"]
        run.fail("%s: %d freed lines for %d cycles; no longer loaded after the unload of cycles %s" % (
            what, len(freed), cycles, gone[:10] or "none"))


def expect_settled(run, what, cycles):
    """Every cycle has its resource line, and from cycle SETTLED on each
    resource stays within its tolerance of where it stood then (TLS slots and
    handles must not go down, nor committed memory up)."""
    counts = run.resources
    if sorted(counts) != list(range(cycles + 1)):
        run.fail("%s: resource lines for %d of the cycles 0 to %d" % (what, len(counts), cycles))
    settled = counts[SETTLED]
    later = [counts[cycle] for cycle in range(SETTLED, cycles + 1)]
    drift = {
        "tls-free": max(settled["tls-free"] - count["tls-free"] for count in later),
        "handles": max(count["handles"] - settled["handles"] for count in later),
        "committed": max(count["committed"] - settled["committed"] for count in later),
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

    def every_call(url, message=None):
        def expect(run, cycles):
            for call in range(1, cycles + 1):
                run.expect_call(call, url, message)
        return expect

    def at_every_load(*wanted):
        """The filter was not called, and each of the `wanted` lines was
        printed at every load, and no other table or version line: the
        exports that print them were called, and no other."""
        def expect(run, cycles):
            if run.results or run.shell:
                run.fail("the filter was called")
            lines = run.output.replace(b"\r", b"").split(b"\n")
            for line in (TABLE_LINE, VERSION_LINE):
                kind = line.split(b" ")[0]
                printed = [other for other in lines if other.split(b" ")[0] == kind]
                if printed != [line] * (cycles if line in wanted else 0):
                    run.fail("%d %s lines in %d loads, expected %s" % (
                        len(printed), kind.decode(), cycles, "one each: %r" % line
                        if line in wanted else "none"))
        return expect

    def every_menu(run, cycles):
        every_call(None)(run, cycles)
        for call in range(1, cycles + 1):
            if len(run.menus.get(call, [])) != 1:
                run.fail("call %d: %d menus, expected 1" % (call, len(run.menus.get(call, []))))

    searches = every_call(TEST_PREFIX + b"x" + DEFAULT_SUFFIX)
    rows = [
        ("searches", ["--text", "x"], False, CYCLES, searches),
        # With the settings file held open for writing over the whole run,
        # every search fails inside the plug-in (the platform's exception,
        # caught where the settings are read), opens nothing and says why.
        ("failed searches", ["--text", "x"], True, CYCLES,
         every_call(None, unreadable(box, ERROR_SHARING_VIOLATION))),
        # What the editor does before it applies a filter: load, read the
        # table and the version; here followed by the unload.
        ("loads without a search", ["--table"], False, CYCLES, at_every_load(TABLE_LINE, VERSION_LINE)),
        # A host that calls one export alone after each load: the table, the
        # version, or the filter found by its name (as a macro may), without
        # reading the table first.
        ("the table alone", ["--only", "EnumHidemaruFilter"], False, ONE_EXPORT_CYCLES,
         at_every_load(TABLE_LINE)),
        ("the version alone", ["--only", "HidemaruFilterGetVersion"], False, ONE_EXPORT_CYCLES,
         at_every_load(VERSION_LINE)),
        ("the filter alone, by name", ["--only", "Kestrova", "--text", "x"], False, ONE_EXPORT_CYCLES,
         searches),
        # The menu of sites alone, by name: the settings have no site, which
        # its menu says at every call, cancelled each time.
        ("the menu of sites alone, by name", ["--only", "KestrovaMenu", "--text", "x"], False,
         ONE_EXPORT_CYCLES, every_menu),
    ]

    def check(what, args, hold, cycles, expect):
        def run_host():
            return box.run(*args, "--reload", "--calls", str(cycles), "--resources")
        if not hold:
            run = run_host()
        else:
            holder = box.hold_settings("--hold")
            try:
                run = run_host()
            finally:
                holder.send_line()
                holder.read_until(b"released")
        expect(run, cycles)
        expect_pinned(run, what, cycles)
        expect_settled(run, what, cycles)

    check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
