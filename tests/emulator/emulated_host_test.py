"""The emulated 32-bit host finds the faults it is there to find. A plug-in
built to misbehave on request (Misbehaving.cpp: the text names the fault) is
run through the host once per fault: the host must stop with exit code 4 and
a message that names what happened, and where. A call that Windows fails must
fail as Windows fails it; a well-behaved call must pass, with the lines the
host prints for it; loading and unloading must follow Windows' rules,
pinning included; and a command line the host does not take ends it.

usage: emulated_host_test.py PYTHON HOST FIXTURE
"""
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Text given to the fixture; what the host's message must say.
FAULTS = [
    ("write-rdata", ["write to memory that may not be written", "mov byte ptr [eax + 0x10], 0x58"]),
    ("read-past-text", ["read of unmapped memory: 2 bytes", "the host's text", "movzx"]),
    ("touch-window", ["read of memory that may not be read", "memory the plug-in must not touch"]),
    ("execute-data", ["execution of memory that may not be executed"]),
    ("divide-by-zero", ["divide error", "idiv"]),
    ("leave-file-open", ["left 1 file handle(s) open", "Misbehaving.hmf"]),
    ("#ebx", ["broke its calling convention: ebx changed from 0xbb0bb0b to 0x12345678"]),
    ("!pop", ["broke its calling convention: the stack pointer is off by +16 bytes"]),
    ("set-direction-flag", ["broke its calling convention: the direction flag is left set"]),
    ("double-free", ["msvcrt.dll!free", "double free of heap block"]),
    ("foreign-free", ["msvcrt.dll!free", "which is no heap block", "the image of Misbehaving.hmf"]),
    ("use-after-free", ["read of unmapped memory", "freed heap block"]),
    ("write-past-block", ["write to unmapped memory", "heap block 2 of 4096 bytes"]),
    ("write-into-slack", ["heap block 2 of 5 bytes", "was written outside its bounds"]),
    ("unserved-import", ["kernel32.dll!GetTickCount, which the host does not serve"]),
    ("leave-menu", ["Misbehaving left 1 popup menu(s) undestroyed"]),
    ("menu-item-flags", ["user32.dll!AppendMenuW", "flags 0x8: the host serves MF_STRING"]),
    ("separator-with-text", ["user32.dll!AppendMenuW", "a separator with a text"]),
    ("menu-track-flags", ["user32.dll!TrackPopupMenuEx", "flags 0x100: the host serves"]),
    ("menu-track-params", ["user32.dll!TrackPopupMenuEx", "with a TPMPARAMS of size 16"]),
    ("monitor-flags", ["user32.dll!MonitorFromPoint", "flags 0"]),
    ("other-system-metric", ["user32.dll!GetSystemMetrics", "(0)"]),
    ("gui-info-other-thread", ["user32.dll!GetGUIThreadInfo", "of thread 0x123c"]),
]

ERROR_INVALID_PARAMETER = 87
ERROR_INVALID_WINDOW_HANDLE = 1400
ERROR_INVALID_MENU_HANDLE = 1401
ERROR_INVALID_MONITOR_HANDLE = 1461

# Text given to the fixture, which makes one call that Windows fails; the
# last error it must leave, which the fixture returns.
FAILURES = [
    ("destroy-window-as-menu", ERROR_INVALID_MENU_HANDLE),
    ("destroy-menu-twice", ERROR_INVALID_MENU_HANDLE),
    ("append-to-destroyed-menu", ERROR_INVALID_MENU_HANDLE),
    ("track-destroyed-menu", ERROR_INVALID_MENU_HANDLE),
    ("track-with-menu-as-owner", ERROR_INVALID_WINDOW_HANDLE),
    ("track-without-owner", ERROR_INVALID_WINDOW_HANDLE),
    ("gui-info-size", ERROR_INVALID_PARAMETER),
    ("client-to-screen-without-window", ERROR_INVALID_WINDOW_HANDLE),
    ("client-rect-of-a-menu", ERROR_INVALID_WINDOW_HANDLE),
    ("window-rect-without-window", ERROR_INVALID_WINDOW_HANDLE),
    ("monitor-info-of-a-window", ERROR_INVALID_MONITOR_HANDLE),
]

# Options, text; the lines the host prints of the calls' shell requests,
# menus and results ({window}: the window handle passed to the filter). The
# fixture returns the id chosen from its menu; its filter Counting, the
# length of its text.
MENU_ITEMS = [b"item 1 1 id=1 flags=00000000 text=&1 A&&B",
              "item 1 2 id=2 flags=00000000 text=&2 日本".encode()]
ANSWERS = [
    # ShellExecuteW's URL in UTF-8, a lone surrogate as the bytes UTF-8 would
    # give it.
    ([], "shell", [b"shell 1 exact=no function=ShellExecuteW window=00000000 verb=open params=null "
                   b"dir=null show=1 url=x\xed\xa0\x80y", b"result 1 0"]),
    # The item chosen by its id, or none when no item has the id; the menu
    # at the mouse pointer, or at the caret's top right in the edit window.
    (["--menu-choose", "2"], "menu",
     [b"menu 1 owner={window} flags=00000180 x=640 y=480 exclude=none items=2 chosen=2"] + MENU_ITEMS
     + [b"result 1 2"]),
    (["--menu-choose", "3", "--cursor", "-5,7"], "menu",
     [b"menu 1 owner={window} flags=00000180 x=-5 y=7 exclude=none items=2 chosen=0"] + MENU_ITEMS
     + [b"result 1 0"]),
    (["--caret", "10,20,11,36", "--cursor", "1,2"], "menu",
     [b"menu 1 owner={window} flags=00000180 x=311 y=220 exclude=none items=2 chosen=0"] + MENU_ITEMS
     + [b"result 1 0"]),
    # The filter the table names so, not the first; a call for each piece
    # of the text, the last one shorter, a surrogate pair perhaps cut in two.
    (["--filter", "Counting"], "abcdefgh", [b"result 1 8"]),
    (["--filter", "Counting", "--text-chunk", "3"], "abcdefgh",
     [b"result 1 3", b"result 2 3", b"result 3 2"]),
    (["--filter", "Counting", "--text-chunk", "3"], "\U0001F600\U0001F600",
     [b"result 1 3", b"result 2 1"]),
    (["--filter", "Counting", "--text-chunk", "3"], "", []),
]
RECORDED = (b"shell", b"menu", b"item", b"result")

# Options, text (None: none); the exit code with which the host ends the run
# early, and what its message must say: a command line it does not take, a
# filter the table lacks, and a piece of the text that, like the whole text,
# ends right before memory that faults when touched.
EARLY_ENDS = [
    (["--text-chunk", "0"], "ok", 2, "usage:"),
    (["--text-chunk", "x"], "ok", 2, "usage:"),
    (["--text-chunk", "2", "--calls", "1"], "ok", 2, "usage:"),
    (["--text-chunk", "2", "--null-text"], "ok", 2, "usage:"),
    (["--filter", "Misbehaving", "--only", "Misbehaving"], "ok", 2, "usage:"),
    (["--filter", ""], "ok", 2, "usage:"),
    (["--filter", "Counting", "--table"], None, 2, "usage:"),
    (["--menu-choose", "-1"], "ok", 2, "usage:"),
    (["--menu-choose", "0"], "ok", 2, "usage:"),
    (["--caret", "1,2,3"], "ok", 2, "usage:"),
    (["--cursor", "1,y"], "ok", 2, "usage:"),
    (["--filter", "Elsewhere"], "ok", 3, "the filter table has no filter Elsewhere"),
    (["--text-chunk", "14"], "read-past-textread-past-text", 4, "the host's text"),
]

# Options, text; the debug strings that the fixture's entry point prints at
# each load and unload, in order. Without --reload the plug-in is loaded
# once; with it, afresh for each call, unless it pinned itself, after which
# a load only counts a reference and an unload does nothing.
LOADS = [
    (["--calls", "2"], "ok", ["attach", "detach"]),
    (["--reload", "--calls", "2"], "ok", ["attach", "detach", "attach", "detach"]),
    (["--reload", "--calls", "3"], "pin", ["attach"]),
]


def run(python, host, fixture, folder, text, *options):
    """The host's exit code, its standard output as bytes and its standard
    error, for the text (None: none) and the options."""
    given = [] if text is None else ["--text", text]
    result = subprocess.run([python, host, *options, *given, fixture], cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def shown(out):
    return out.decode("utf-8", "replace")


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    python, host, fixture = argv[1:]
    failures = []
    runs = [(text, ()) for text, _ in FAULTS + FAILURES] + [
        (text, tuple(options)) for options, text, *_ in ANSWERS + EARLY_ENDS + LOADS]
    with tempfile.TemporaryDirectory(prefix="kestrova-") as folder:
        # Each run is a process of its own that shares nothing with the
        # others: a few run at a time.
        with ThreadPoolExecutor(max_workers=4) as pool:
            outcomes = dict(zip(runs, pool.map(
                lambda row: run(python, host, fixture, folder, row[0], *row[1]), runs)))
        for text, fragments in FAULTS:
            code, out, err = outcomes[text, ()]
            missing = [fragment for fragment in fragments if fragment not in err]
            if code != 4 or missing:
                failures.append("%s: exit %d, message lacks %r\n%s%s" % (text, code, missing,
                                                                          shown(out), err))
        for text, error in FAILURES:
            code, out, err = outcomes[text, ()]
            if code != 0 or b"result 1 %d\n" % error not in out:
                failures.append("%s: exit %d, expected the last error %d as the result\n%s%s"
                                % (text, code, error, shown(out), err))
        for options, text, expected in ANSWERS:
            code, out, err = outcomes[text, tuple(options)]
            lines = out.splitlines()
            window = b"".join(line.split(b"window=")[1] for line in lines
                              if line.startswith(b"call 1 "))
            recorded = [line for line in lines if line.split(b" ")[0] in RECORDED]
            expected = [line.replace(b"{window}", window) for line in expected]
            if code != 0 or recorded != expected:
                failures.append("%s %s: exit %d, lines %r, expected %r\n%s"
                                % (" ".join(options), text, code, recorded, expected, err))
        for options, text, expected_code, fragment in EARLY_ENDS:
            code, out, err = outcomes[text, tuple(options)]
            if code != expected_code or fragment not in err:
                failures.append("%s %s: exit %d, expected %d and %r\n%s%s"
                                % (" ".join(options), text, code, expected_code, fragment,
                                   shown(out), err))
        for options, text, expected in LOADS:
            code, out, err = outcomes[text, tuple(options)]
            notes = [line.split(": ", 2)[2] for line in err.splitlines()
                     if line.startswith("filterhost: debug string: ")]
            if code != 0 or notes != expected or out.count(b"result") != int(options[-1]):
                failures.append("%s %s: exit %d, loads and unloads %r, expected %r\n%s%s"
                                % (" ".join(options), text, code, notes, expected, shown(out), err))
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: %d faults found, %d failures as Windows fails, %d runs answered, %d load "
              "patterns, %d runs ended early" % (len(FAULTS), len(FAILURES), len(ANSWERS),
                                                  len(LOADS), len(EARLY_ENDS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
