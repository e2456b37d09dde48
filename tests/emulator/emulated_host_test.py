"""The emulated 32-bit host finds the faults it is there to find. A plug-in
built to misbehave on request (Misbehaving.cpp: the text names the fault) is
run through the host once per fault: the host must stop with exit code 4 and
a message that names what happened, and where. A well-behaved call must pass,
with the lines the host prints for it, and loading and unloading must follow
Windows' rules, pinning included.

usage: emulated_host_test.py PYTHON HOST FIXTURE
"""
import subprocess
import sys
import tempfile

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
]

# Options, text; the lines the host prints of the calls' shell requests and
# results.
ANSWERS = [
    # ShellExecuteW's URL in UTF-8, a lone surrogate as the bytes UTF-8 would
    # give it.
    ([], "shell", [b"shell 1 exact=no function=ShellExecuteW window=00000000 verb=open params=null "
                   b"dir=null show=1 url=x\xed\xa0\x80y", b"result 1 0"]),
]
RECORDED = (b"shell", b"result")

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
    error."""
    result = subprocess.run([python, host, *options, "--text", text, fixture], cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def shown(out):
    return out.decode("utf-8", "replace")


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    python, host, fixture = argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="kestrova-") as folder:
        for text, fragments in FAULTS:
            code, out, err = run(python, host, fixture, folder, text)
            missing = [f for f in fragments if f not in err]
            if code != 4 or missing:
                failures.append("%s: exit %d, message lacks %r\n%s%s" % (text, code, missing,
                                                                          shown(out), err))
        for options, text, expected in ANSWERS:
            code, out, err = run(python, host, fixture, folder, text, *options)
            recorded = [line for line in out.splitlines() if line.split(b" ")[0] in RECORDED]
            if code != 0 or recorded != expected:
                failures.append("%s %s: exit %d, lines %r, expected %r\n%s"
                                % (" ".join(options), text, code, recorded, expected, err))
        for options, text, expected in LOADS:
            code, out, err = run(python, host, fixture, folder, text, *options)
            notes = [line.split(": ", 2)[2] for line in err.splitlines()
                     if line.startswith("filterhost: debug string: ")]
            if code != 0 or notes != expected or out.count(b"result") != int(options[-1]):
                failures.append("%s %s: exit %d, loads and unloads %r, expected %r\n%s%s"
                                % (" ".join(options), text, code, notes, expected, shown(out), err))
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: %d faults found, %d runs answered, %d load patterns" % (len(FAULTS), len(ANSWERS),
                                                                         len(LOADS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
