"""End-to-end tests of the real plug-ins through a filter host: the 64-bit
one under Wine (tools/FilterHost.cpp), the 32-bit one in the emulated host
(tools/filterhost32), which take the same command line and print the same
lines. Each case puts the host into a folder of its own, writes the settings
file next to it (where the plug-in looks) and reads what the plug-in asked the
shell to open.

TARGET says which build runs, and with it what differs between them by
design (the filter table's record size) and how the host is put in place;
LAUNCHER runs HOST (wine for the Wine host, python3 for the emulated one).

usage: filter_host_test.py --list
       filter_host_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

DEFAULT_PREFIX = b"https://www.google.co.jp/search?hl=ja&q="
DEFAULT_SUFFIX = b"&lr=lang_ja"
TEST_PREFIX = b"https://search.test/?q="
# Guards against a hung Wine process only; no case depends on timing.
HANG_GUARD = 120

CASES = {}


class Target:
    """One build of the plug-in and the host that runs it. A host that ends
    before its closing line is run once more with `diagnostics` added to its
    environment, where given, and what that run prints goes into the
    failure's message."""

    def __init__(self, name, record_size, install_host, diagnostics=None):
        self.name, self.record_size = name, record_size
        self.install_host = install_host
        self.diagnostics = diagnostics


TARGETS = {
    # The Wine host is a Windows program: a copy of it runs from the case's
    # folder. Wine's error messages, silenced for the tests, say why a
    # process ended without a word.
    "win64": Target("win64", record_size=40, install_host=shutil.copy,
                    diagnostics={"WINEDEBUG": "err+all"}),
    # The emulated host reports its own path as invoked, so a link to it
    # puts it into the case's folder under the case's name.
    "win32": Target("win32", record_size=20, install_host=os.symlink),
}


def case(function):
    CASES[function.__name__] = function
    return function


class Failure(Exception):
    pass


def windows_path(path):
    """The path as Wine's drive Z: (the Unix root) shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def settings(prefix=TEST_PREFIX, suffix=None, encode=None):
    """A settings file's bytes; None leaves a key out."""
    lines = [b"[General]"]
    for key, value in ((b"Prefix", prefix), (b"Suffix", suffix), (b"Encode", encode)):
        if value is not None:
            lines.append(key + b"=" + value)
    return b"\r\n".join(lines) + b"\r\n"


class Run:
    """What the host printed: per call, the shell requests and the result."""

    def __init__(self, output, log=""):
        self.output = output
        self.log = log
        self.shell = {}
        self.results = {}
        self.fields = {}
        # By call (0: before the first), the name=value counts of the memory
        # and resource lines.
        self.memory = {}
        self.resources = {}
        self.allocations = {}
        for line in output.split(b"\n"):
            line = line.rstrip(b"\r")
            words = line.split(b" ")
            if words[0] == b"shell":
                head, url = line.split(b" url=", 1)
                fields = dict(w.split(b"=", 1) for w in head.split(b" ")[2:])
                self.shell.setdefault(int(words[1]), []).append((fields[b"exact"] == b"yes", url))
            elif words[0] == b"result":
                self.results[int(words[1])] = int(words[2])
            elif words[0] in (b"memory", b"resources"):
                counts = self.memory if words[0] == b"memory" else self.resources
                counts[int(words[1])] = {k.decode(): int(v) for k, v in (w.split(b"=", 1)
                                                                        for w in words[2:])}
            elif words[0] == b"allocations":
                self.allocations[int(words[1])] = int(words[2])
            elif words[0] in (b"table", b"record", b"version"):
                key = b" ".join(words[:2]) if words[0] == b"record" else words[0]
                rest = words[2:] if words[0] == b"record" else words[1:]
                self.fields[key] = dict(w.split(b"=", 1) if b"=" in w else (b"value", w) for w in rest)

    def fail(self, message, after=""):
        """Fails with `message`, then what the host printed, then `after`."""
        raise Failure("%s\n--- host output ---\n%s--- host's standard error ---\n%s%s" % (
            message, self.output.decode("utf-8", "replace"), self.log or "(nothing)\n", after))

    def expect_call(self, call, url):
        """Call `call` returned 0 and opened `url` (None: opened nothing), with
        exactly the shell arguments the plug-in must pass."""
        if self.results.get(call) != 0:
            self.fail("call %d: result %r, expected 0" % (call, self.results.get(call)))
        opened = self.shell.get(call, [])
        wanted = [] if url is None else [(True, url)]
        if opened != wanted:
            self.fail("call %d: shell requests %r, expected %r" % (call, opened, wanted))


class Sandbox:
    """A temporary folder holding the host (under a name and in a subfolder of
    the case's choosing) and, if written, its settings file."""

    def __init__(self, target, launcher, host, plugin, folder="host", exe="filterhost.exe"):
        self.target, self.launcher, self.plugin = target, launcher, windows_path(plugin)
        self.root = tempfile.mkdtemp(prefix="kestrova-")
        self.folder = os.path.join(self.root, folder)
        os.makedirs(self.folder)
        self.host = os.path.join(self.folder, exe)
        target.install_host(host, self.host)
        self.settings_path = os.path.join(self.folder, "Kestrova.ini")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write_settings(self, content):
        with open(self.settings_path, "wb") as f:
            f.write(content)

    def command(self, *args):
        return [self.launcher, self.host, *args, self.plugin]

    def start(self, *args):
        """The host started on the plug-in with the options `args`."""
        return Host(self.command(*args), self.target.diagnostics)

    def hold_settings(self, option="--hold"):
        """A second host that holds the settings file open (see the host's
        --hold and --hold-read), once it says so."""
        holder = Host([self.launcher, self.host, option, windows_path(self.settings_path)],
                      self.target.diagnostics)
        holder.read_until(b"held")
        return holder

    def run(self, *args):
        return self.start(*args).finish()

    def two_calls(self, text, between, *args):
        """Applies the filter twice in one host process, running `between`
        while the host waits after the first call; `args` are further host
        options."""
        host = self.start("--text", text, "--calls", "2", "--pause", *args)
        host.read_until(b"pause")
        between()
        host.send_line()
        return host.finish()


def describe_exit(code):
    """An exit status as subprocess gives it, in words."""
    if code >= 0:
        return "exit code %d" % code
    try:
        name = signal.Signals(-code).name
    except ValueError:
        name = "an unknown signal"
    return "killed by signal %d (%s)" % (-code, name)


class Host:
    """A host program whose output is read line by line. Only its lines and its
    exit are waited for, never the end of its output stream, which a Wine
    process it started (such as the server) may hold open."""

    def __init__(self, args, diagnostics=None):
        self.args, self.diagnostics = args, diagnostics
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.errors)
        self.output = b""

    def result(self):
        self.errors.seek(0)
        return Run(self.output, self.errors.read().decode("utf-8", "replace"))

    def read_until(self, word):
        while True:
            line = self.process.stdout.readline()
            self.output += line
            if line.rstrip() == word:
                return
            if not line:
                self.ended_before(word)

    def ended_before(self, word):
        """Fails, once the host has closed its output before printing `word`,
        with how it ended, all it wrote to standard error (in the message's
        tail) and what one rerun with the target's diagnostics printed."""
        try:
            ended = describe_exit(self.process.wait(timeout=HANG_GUARD))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            ended = "its output closed, but it had not exited after %d s and was killed" % HANG_GUARD
        self.result().fail("ended before printing %r: %s" % (word, ended),
                           self.rerun() if self.diagnostics else "")

    def rerun(self):
        """Runs the same command once more with the diagnostics added to the
        environment and nothing on standard input (a pause or a hold then
        goes straight on): how it ended, and its output and error output as
        they came. Files stand in for pipes, so that a server the rerun
        starts cannot keep the reading open."""
        settings = " ".join("%s=%s" % item for item in self.diagnostics.items())
        with tempfile.TemporaryFile() as printed:
            rerun = subprocess.Popen(self.args, stdin=subprocess.DEVNULL, stdout=printed,
                                     stderr=subprocess.STDOUT,
                                     env={**os.environ, **self.diagnostics})
            try:
                ended = describe_exit(rerun.wait(timeout=HANG_GUARD))
            except subprocess.TimeoutExpired:
                rerun.kill()
                rerun.wait()
                ended = "killed after %d s" % HANG_GUARD
            printed.seek(0)
            text = printed.read().decode("utf-8", "replace")
        return "--- one rerun with %s: %s; what it printed ---\n%s" % (settings, ended,
                                                                    text or "(nothing)\n")

    def send_line(self):
        self.process.stdin.write(b"\n")
        self.process.stdin.flush()

    def finish(self):
        """Reads up to the closing line and waits for the exit."""
        self.read_until(b"done")
        code = self.process.wait(timeout=HANG_GUARD)
        if code != 0:
            self.result().fail("host ended with %s" % describe_exit(code))
        return self.result()


def check_rows(rows, check):
    """Runs `check` on every row and reports all failing rows together."""
    failures = []
    for row in rows:
        try:
            check(*row)
        except Failure as failure:
            failures.append("row %r: %s" % (row[0], failure))
    if failures:
        raise Failure("\n\n".join(failures))


@case
def table_and_version(sandbox):
    box = sandbox()
    run = box.run("--table")
    size = box.target.record_size
    expected = {
        b"table": {b"stable": b"yes", b"readonly": b"yes", b"in-image": b"yes"},
        b"version": {b"value": b"00010001"},
        b"record 1": {b"size": b"%d" % size, b"function": b"Kestrova",
                      b"japanese": "ケストロバ".encode("cp932").hex().upper().encode(),
                      b"english": b"Kestrova", b"shared-name": b"yes", b"letter": b"57",
                      b"fill": b"000000", b"in-image": b"yes"},
        b"record 2": {b"size": b"0", b"raw": b"00" * size},
    }
    for key, values in expected.items():
        actual = run.fields.get(key, {})
        for name, value in values.items():
            if actual.get(name) != value:
                run.fail("%s %s=%r, expected %r" % (key, name, actual.get(name), value))
    if b"record 3" in run.fields:
        run.fail("the table goes on past its closing record")


@case
def default_settings(sandbox):
    box = sandbox()
    box.run("--text", "東京 駅").expect_call(
        1, DEFAULT_PREFIX + b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85" + DEFAULT_SUFFIX)


@case
def encodings(sandbox):
    box = sandbox()
    # Encode value, text, query. 한 is outside code page 932: it becomes its
    # default character "?" before any conversion.
    rows = [
        (b"SJIS", "東京 駅", b"%93%8C%8B%9E%20%89w"),
        (b"SJIS", "東京", b"%93%8C%8B%9E"),
        (b"JIS", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"EUC", "東京", b"%C5%EC%B5%FE"),
        (b"UTF8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"SJIS", "한", b"%3F"),
        (b"JIS", "한", b"%3F"),
        (b"EUC", "한", b"%3F"),
        (b"UTF8", "한", b"%3F"),
        # The text goes through the calling thread's code page, not the
        # system's (932): under 1252, é is the byte E9, and UTF-8 decodes it
        # from that code page too.
        (b"SJIS", "é", b"%E9", "1252"),
        (b"UTF8", "é", b"%C3%A9", "1252"),
    ]

    def check(encode, text, query, thread_code_page=None):
        box.write_settings(settings(suffix=b"&s", encode=encode))
        code_page = ("--thread-code-page", thread_code_page) if thread_code_page else ()
        box.run(*code_page, "--text", text).expect_call(1, TEST_PREFIX + query + b"&s")

    check_rows(rows, check)


@case
def prefix_and_suffix_bytes(sandbox):
    box = sandbox()
    # Spaces and Shift_JIS bytes in the settings reach the shell unchanged.
    prefix = "https://検索.test/a b?q=".encode("cp932")
    suffix = "&lr=日 本".encode("cp932")
    box.write_settings(settings(prefix=prefix, suffix=suffix, encode=b"SJIS"))
    box.run("--text", "a").expect_call(1, prefix + b"a" + suffix)


@case
def settings_names_ignore_case(sandbox):
    # Names are compared after the system's upper-casing.
    box = sandbox()
    box.write_settings(b"[gENERAL]\r\npREFIX=" + TEST_PREFIX + b"\r\nencode=SJIS\r\n")
    box.run("--text", "駅").expect_call(1, TEST_PREFIX + b"%89w" + DEFAULT_SUFFIX)


@case
def empty_prefix(sandbox):
    box = sandbox()
    box.write_settings(settings(prefix=b""))
    box.run("--text", "東京").expect_call(1, None)


@case
def empty_texts(sandbox):
    box = sandbox()
    rows = [("null text", "--null-text"), ("empty text", "--text", "")]

    def check(_, *args):
        box.run(*args).expect_call(1, DEFAULT_PREFIX + DEFAULT_SUFFIX)

    check_rows(rows, check)


@case
def settings_held_for_writing(sandbox):
    box = sandbox()
    # While another program holds the file open for writing, the search fails
    # with nothing opened (the defaults are not used); the host goes on, and
    # once the file is free the next call reads it.
    box.write_settings(settings())
    holder = box.hold_settings()

    def release():
        holder.send_line()
        holder.read_until(b"released")

    run = box.two_calls("x", release)
    run.expect_call(1, None)
    run.expect_call(2, TEST_PREFIX + b"x" + DEFAULT_SUFFIX)


@case
def settings_held_by_a_reader(sandbox):
    box = sandbox()
    # A viewer holding the file open for reading, sharing it for reading
    # only, does not keep the search from reading it.
    box.write_settings(settings())
    holder = box.hold_settings("--hold-read")
    run = box.run("--text", "x")
    holder.send_line()
    holder.read_until(b"released")
    run.expect_call(1, TEST_PREFIX + b"x" + DEFAULT_SUFFIX)


@case
def settings_change_between_calls(sandbox):
    box = sandbox()
    box.write_settings(settings(prefix=b"https://first.test/?q="))
    run = box.two_calls("x", lambda: box.write_settings(settings(prefix=b"https://second.test/?q=")))
    run.expect_call(1, b"https://first.test/?q=x" + DEFAULT_SUFFIX)
    run.expect_call(2, b"https://second.test/?q=x" + DEFAULT_SUFFIX)


@case
def settings_location(sandbox):
    # Folder, executable name: the settings next to the host are found
    # wherever it lies.
    rows = [
        ("설정 🙂", "filterhost.exe"),  # outside code page 932
        ("Tools", "表.exe"),  # 表 is 95 5C in Shift_JIS
        ("/".join(["d" * 60] * 5), "filterhost.exe"),  # longer than MAX_PATH
    ]

    def check(folder, exe):
        box = sandbox(folder, exe)
        box.write_settings(settings())
        box.run("--text", "x").expect_call(1, TEST_PREFIX + b"x" + DEFAULT_SUFFIX)

    check_rows(rows, check)


@case
def settings_directory(sandbox):
    box = sandbox()
    os.mkdir(box.settings_path)
    box.run("--text", "x").expect_call(1, DEFAULT_PREFIX + b"x" + DEFAULT_SUFFIX)


@case
def allocation_failures(sandbox):
    # Every allocation that one call makes is made to fail in turn (the
    # host's --fail-alloc): the call returns 0 and opens nothing, and
    # afterwards the plug-in holds no more than before it. The call before it
    # in the same process finds the settings file held open, so that the C++
    # run-time has already thrown once: what its first exception sets up
    # stays for the thread's or the module's life (the thread's exception
    # state; on the 32-bit build also the unwinder's sorted table of the
    # module's frames) and is no call's to give back. The kind is UTF-8,
    # whose conversion has the most buffers of its own.
    box = sandbox()
    box.write_settings(settings(suffix=b"&s", encode=b"UTF8"))
    url = TEST_PREFIX + b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85&s"

    def after_held_call(*args):
        holder = box.hold_settings()

        def release():
            holder.send_line()
            holder.read_until(b"released")

        run = box.two_calls("東京 駅", release, *args)
        run.expect_call(1, None)
        return run

    counted = after_held_call("--count-alloc")
    counted.expect_call(2, url)
    first, per_call = counted.allocations[1], counted.allocations[2]

    def check(k):
        run = after_held_call("--fail-alloc", str(first + k), "--memory")
        run.expect_call(2, None)
        held = run.memory[2]["plugin-live"] - run.memory[1]["plugin-live"]
        if held:
            run.fail("the call whose allocation %d of %d failed left %d bytes held"
                     % (k, per_call, held))

    check_rows([(k,) for k in range(1, per_call + 1)], check)


def main(argv, cases=CASES, usage=__doc__):
    """Lists the cases, or runs one with sandboxes that it removes after."""
    if argv[1:] == ["--list"]:
        print(";".join(cases))
        return 0
    if len(argv) != 6 or argv[1] not in TARGETS or argv[5] not in cases:
        sys.exit(usage)
    target, launcher, host, plugin, name = argv[1:]
    boxes = []

    def sandbox(*args):
        boxes.append(Sandbox(TARGETS[target], launcher, host, plugin, *args))
        return boxes[-1]

    try:
        cases[name](sandbox)
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        for box in boxes:
            box.remove()
    print("ok:", name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
