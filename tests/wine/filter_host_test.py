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
# Stands for a folder where a settings file could be.
DIRECTORY = object()
# A message box the plug-in may show: the OK button and the warning icon
# (the low byte of its type flags; the bits above it are free).
MB_OK_WARNING = 0x30
# Guards against a hung Wine process only; no case depends on timing.
HANG_GUARD = 120

CASES = {}


class Target:
    """One build of the plug-in and the host that runs it. Every host's
    command starts with `wrapper`, then the launcher. A host that ends
    before its closing line is run once more with `diagnostics` added to its
    environment, where given, and what that run prints goes into the
    failure's message."""

    def __init__(self, name, record_size, install_host, wrapper=(), diagnostics=None):
        self.name, self.record_size = name, record_size
        self.install_host, self.wrapper = install_host, list(wrapper)
        self.diagnostics = diagnostics


TARGETS = {
    # The Wine host is a Windows program: a copy of it runs from the case's
    # folder. Wine's error messages say why a process ended without a word:
    # the tests keep them (see tests/wine/CMakeLists.txt), and the rerun
    # prints them whatever the first run's WINEDEBUG.
    #
    # It runs with the address space's layout fixed (setarch -R), which its
    # Wine processes inherit. Wine maps its shared user data page at the
    # fixed address 0x7ffe0000 as it starts; Debian's wine64 ships no
    # preloader to reserve that page before the process runs, and the
    # kernel puts the 64-bit loader's heap anywhere in the 1 GiB above the
    # loader (0x7d000000). Randomised, about one start in 8000 finds its
    # heap over the page and exits with status 1 before the host runs
    # ("failed to map the shared user data"). Unrandomised, the heap starts
    # right above the loader, 47 MiB below the page.
    "win64": Target("win64", record_size=40, install_host=shutil.copy,
                    wrapper=("setarch", "-R"), diagnostics={"WINEDEBUG": "err+all"}),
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
        # By call: the window handle passed to the filter, and the message
        # boxes asked for, each as (owner, flags, caption, text).
        self.windows = {}
        self.messages = {}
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
            elif words[0] == b"call":
                self.windows[int(words[1])] = words[2].split(b"=", 1)[1]
            elif words[0] == b"message":
                head, text = line.split(b" text=", 1)
                fields = dict(w.split(b"=", 1) for w in head.split(b" ")[2:])
                self.messages.setdefault(int(words[1]), []).append(
                    (fields[b"owner"], int(fields[b"flags"], 16), fields[b"caption"],
                     text.decode("utf-8")))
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

    def expect_call(self, call, url, message=None):
        """Call `call` returned 0 and opened `url` (None: opened nothing), with
        exactly the shell arguments the plug-in must pass, and showed the
        message `message` (None: showed none) in a warning box owned by the
        window the host passed."""
        if self.results.get(call) != 0:
            self.fail("call %d: result %r, expected 0" % (call, self.results.get(call)))
        opened = self.shell.get(call, [])
        wanted = [] if url is None else [(True, url)]
        if opened != wanted:
            self.fail("call %d: shell requests %r, expected %r" % (call, opened, wanted))
        shown = self.messages.get(call, [])
        wanted = [] if message is None else [
            (self.windows.get(call), MB_OK_WARNING, b"Kestrova", message)]
        if [(owner, flags & 0xFF, caption, text) for owner, flags, caption, text in shown] != wanted:
            self.fail("call %d: messages %r, expected %r" % (call, shown, wanted))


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
        return [*self.target.wrapper, self.launcher, self.host, *args, self.plugin]

    def start(self, *args):
        """The host started on the plug-in with the options `args`."""
        return Host(self.command(*args), self.target.diagnostics)

    def hold_settings(self, option="--hold"):
        """A second host that holds the settings file open (see the host's
        --hold and --hold-read), once it says so."""
        return self.hold(self.settings_path, option)

    def hold(self, path, option="--hold"):
        """A second host that holds the file at `path` open, once it says so."""
        holder = Host([*self.target.wrapper, self.launcher, self.host, option, windows_path(path)],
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

    def two_calls_held_first(self, text, *args):
        """Applies the filter twice in one host process: first while another
        program holds the settings file open for writing, which must open and
        show nothing, then once the file is free."""
        holder = self.hold_settings()

        def release():
            holder.send_line()
            holder.read_until(b"released")

        run = self.two_calls(text, release, *args)
        run.expect_call(1, None)
        return run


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
    # Encode value, text, query. 한 is outside code page 932: the kinds that
    # start from the code page get its default character "?", UTF-8 the
    # character itself.
    rows = [
        (b"SJIS", "東京 駅", b"%93%8C%8B%9E%20%89w"),
        (b"SJIS", "東京", b"%93%8C%8B%9E"),
        (b"JIS", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"EUC", "東京", b"%C5%EC%B5%FE"),
        (b"UTF8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"SJIS", "한", b"%3F"),
        (b"JIS", "한", b"%3F"),
        (b"EUC", "한", b"%3F"),
        (b"UTF8", "한", b"%ED%95%9C"),
        # The other kinds take the calling thread's code page, not the
        # system's (932): under 1252, é is the byte E9. UTF-8 takes none, so
        # 東, which 1252 cannot hold, arrives all the same.
        (b"SJIS", "é", b"%E9", "1252"),
        (b"UTF8", "é東", b"%C3%A9%E6%9D%B1", "1252"),
        # The names that sites and browsers use, in any case; anything else
        # is Shift_JIS.
        (b"UTF-8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"utf8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"EUC-JP", "東京", b"%C5%EC%B5%FE"),
        (b"iso-2022-jp", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"jis", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"Shift_JIS", "東京", b"%93%8C%8B%9E"),
        (b"Unknown", "東京", b"%93%8C%8B%9E"),
    ]

    def check(encode, text, query, thread_code_page=None):
        box.write_settings(settings(suffix=b"&s", encode=encode))
        code_page = ("--thread-code-page", thread_code_page) if thread_code_page else ()
        box.run(*code_page, "--text", text).expect_call(1, TEST_PREFIX + query + b"&s")

    check_rows(rows, check)


@case
def utf8_keeps_every_character(sandbox):
    # As a new user tries it: the default settings (UTF-8), no settings file.
    # The text reaches the plug-in as UTF-16 code units from a file, so that
    # lone surrogates arrive as they are.
    box = sandbox()
    text_file = os.path.join(box.root, "text.u16")
    rows = [
        ("서울", b"%EC%84%9C%EC%9A%B8"),
        ("\U0001F600", b"%F0%9F%98%80"),
        ("\U00020BB7野家", b"%F0%A0%AE%B7%E9%87%8E%E5%AE%B6"),
        ("剝離 頰", b"%E5%89%9D%E9%9B%A2%20%E9%A0%B0"),
        ("\u301C", b"%E3%80%9C"),
        ("Café Müller", b"Caf%C3%A9%20M%C3%BCller"),
        ("\uFFFF", b"%EF%BF%BF"),
        ("\U0010FFFF", b"%F4%8F%BF%BF"),
        # A surrogate that is not half of a pair becomes U+FFFD: at the
        # start, in the middle, a pair's halves the wrong way round, and a
        # pair cut by the end of the text.
        ("\uD800a", b"%EF%BF%BDa"),
        ("a\uDC00b", b"a%EF%BF%BDb"),
        ("\uDE00\uD83D", b"%EF%BF%BD%EF%BF%BD"),
        ("東\uD83D", b"%E6%9D%B1%EF%BF%BD"),
        # Long runs of one kind of character, and a pair among them.
        ("国境の長いトンネルを抜けると雪国であった", b"%E5%9B%BD%E5%A2%83%E3%81%AE%E9%95%B7%E3%81%84"
         b"%E3%83%88%E3%83%B3%E3%83%8D%E3%83%AB%E3%82%92%E6%8A%9C%E3%81%91%E3%82%8B%E3%81%A8"
         b"%E9%9B%AA%E5%9B%BD%E3%81%A7%E3%81%82%E3%81%A3%E3%81%9F"),
        ("Hidemaru\U0001F600filter", b"Hidemaru%F0%9F%98%80filter"),
    ]

    def check(text, query):
        with open(text_file, "wb") as f:
            f.write(text.encode("utf-16-le", "surrogatepass"))
        box.run("--text-utf16", windows_path(text_file)).expect_call(1, DEFAULT_PREFIX + query + DEFAULT_SUFFIX)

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
    box.two_calls_held_first("x").expect_call(2, TEST_PREFIX + b"x" + DEFAULT_SUFFIX)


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


def engine_missing(box, section, japanese=True, path=None):
    """The message for an engine the settings file (by default the one beside
    the host) lacks, as the user reads it."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return '設定ファイル "%s" に、Prefix のある [%s] セクションがありません。' % (path, section)
    return 'The settings file "%s" has no section [%s] with a Prefix.' % (path, section)


def param(name, size=None, end=b"\0"):
    """Host options that pass `name` (text in code page 932, or bytes) in the
    parameter buffer, ended by `end`, with the buffer's size when given."""
    data = (name.encode("cp932") if isinstance(name, str) else name) + end
    return ("--param-hex", data.hex()) + (() if size is None else ("--param-size", str(size)))


ENGINES = "\r\n".join([
    "[General]", "Prefix=" + TEST_PREFIX.decode(), "Suffix=&g", "Encode=SJIS",
    "[wikipedia]", "Prefix=https://wiki.test/?search=", "Suffix=&w", "Encode=EUC",
    "[dup]", "Prefix=https://first.test/?q=", "Suffix=&1", "Encode=SJIS",
    "[DUP]", "Prefix=https://last.test/?q=",
    "[bare]", "Prefix=https://bare.test/?q=",
    "[辞書]", "Prefix=https://jisho.test/?q=", "Encode=JIS",
    "[off]", "Prefix=", "Suffix=&o",
    "[noprefix]", "Suffix=&n", "Encode=SJIS",
    ""]).encode("cp932")


@case
def named_engines(sandbox):
    # The filter's parameter names a section of the settings file; empty, as
    # from the menu, or "General", it means [General] with its defaults. Each
    # row: host options, then what the search of 駅 opens, or the section a
    # message says is missing (with the user's language), or neither.
    box = sandbox()
    roaming = os.path.join(box.root, "roaming")
    general = TEST_PREFIX + b"%89w&g"
    wiki = b"https://wiki.test/?search=%B1%D8&w"
    rows = [
        # As the editor's menu calls it: a buffer of zero bytes (the host's
        # default: 256), of other sizes, of size 0, or none at all.
        ("menu", (), general),
        ("one zero byte", ("--param-size", "1"), general),
        ("4096 zero bytes", ("--param-size", "4096"), general),
        ("size 0 hides a name", param("wikipedia", 0), general),
        ("a negative size hides a name", param("wikipedia", -1), general),
        ("null buffer", ("--param-null", "--param-size", "256"), general),
        ("General", param("General"), general),
        ("General in another case", param("gENERAL"), general),
        ("a named section", param("wikipedia"), wiki),
        ("the name in another case", param("WikiPedia"), wiki),
        # The buffer ends right before memory that faults: no byte past the
        # zero, or past the size, may be read.
        ("a size beyond the zero", param("wikipedia", 4096), wiki),
        ("no zero, the size ends the name", param("wikipedia", end=b""), wiki),
        ("the size cuts the name", param("wikipediaX", 9, end=b""), wiki),
        ("the last of two sections", param("Dup"), b"https://last.test/?q=%E9%A7%85"),
        ("missing Suffix and Encode", param("bare"), b"https://bare.test/?q=%E9%A7%85"),
        ("a Japanese name in code page 932", param("辞書"), b"https://jisho.test/?q=%1B%24B1X%1B%28J"),
        ("an empty Prefix turns the engine off", param("off"), None),
        ("a missing section", param("wiki"), ("wiki", True)),
        ("a missing section, in English", param("wiki") + ("--ui-language", "0409"), ("wiki", False)),
        ("a section without Prefix", param("noprefix"), ("noprefix", True)),
        ("a name no section can have", param(b"wiki]\x01"), ("wiki]\ufffd", True)),
        # With no settings file at all, the message names the user's own
        # file, which needs no administrator rights; or, when the system
        # knows no roaming folder, the one beside the editor.
        ("no settings file", param("wikipedia") + ("--roaming-folder", windows_path(roaming)),
         ("wikipedia", True, os.path.join(roaming, "Kestrova", "Kestrova.ini")), None),
        ("no settings file, no roaming folder", param("wikipedia") + ("--no-roaming-folder",),
         ("wikipedia", True), None),
        ("no settings file, General", param("General"), DEFAULT_PREFIX + b"%E9%A7%85" + DEFAULT_SUFFIX,
         None),
        ("a held settings file", param("wikipedia"), wiki, ENGINES, True),
    ]

    def check(_, args, expected, content=ENGINES, held=False):
        if content is None:
            if os.path.exists(box.settings_path):
                os.remove(box.settings_path)
        else:
            box.write_settings(content)
        call = 1
        if held:
            # While another program holds the file open for writing, nothing
            # is opened or shown; the next call, once it is free, searches.
            run = box.two_calls_held_first("駅", *args)
            call = 2
        else:
            run = box.run(*args, "--text", "駅")
        if isinstance(expected, tuple):
            run.expect_call(call, None, engine_missing(box, *expected))
        else:
            run.expect_call(call, expected)

    check_rows(rows, check)


@case
def per_user_settings(sandbox):
    # The user's own Kestrova.ini, in Kestrova under the roaming folder that
    # the host is told of, is the settings whole when it is a file; else the
    # one beside the editor is read.
    def check(name, user, machine, url, folder="roaming", held=False, host_args=None):
        box = sandbox()
        roaming = os.path.join(box.root, folder)
        user_path = os.path.join(roaming, "Kestrova", "Kestrova.ini")
        os.makedirs(os.path.dirname(user_path))
        if user is DIRECTORY:
            os.mkdir(user_path)
        elif user is not None:
            with open(user_path, "wb") as f:
                f.write(user)
        if machine is not None:
            box.write_settings(machine)
        if host_args is None:
            host_args = ("--roaming-folder", windows_path(roaming))
        holder = box.hold(user_path) if held else None
        try:
            run = box.run(*host_args, "--text", "x")
        finally:
            if holder:
                holder.send_line()
                holder.read_until(b"released")
        run.expect_call(1, url)

    user = settings(prefix=b"https://user.test/?q=", suffix=b"&u")
    machine = settings(prefix=b"https://machine.test/?q=", suffix=b"&m")
    rows = [
        ("user's file only", user, None, b"https://user.test/?q=x&u"),
        ("machine's file only", None, machine, b"https://machine.test/?q=x&m"),
        ("both: the user's wins", user, machine, b"https://user.test/?q=x&u"),
        # Nothing is merged from the machine's file: a key the user's file
        # lacks takes its default.
        ("both: no key merged", settings(prefix=b"https://user.test/?q="), machine,
         b"https://user.test/?q=x" + DEFAULT_SUFFIX),
        # Held for writing by another program: nothing is searched, and the
        # machine's file is not read instead.
        ("user's file held for writing", user, machine, None, "roaming", True),
        ("a folder at the user's path", DIRECTORY, machine, b"https://machine.test/?q=x&m"),
        ("user folder outside code page 932", user, machine, b"https://user.test/?q=x&u",
         "사용자 🙂/AppData/Roaming"),
        # A roaming folder longer than MAX_PATH: the lookup's buffer grows.
        ("long roaming folder", user, machine, b"https://user.test/?q=x&u",
         "/".join(["r" * 60] * 5)),
        # The system cannot say where the folder is: silently the machine's.
        ("no roaming folder", user, machine, b"https://machine.test/?q=x&m", "roaming", False,
         ("--no-roaming-folder",)),
    ]
    check_rows(rows, check)


@case
def allocation_failures(sandbox):
    # Every allocation that one call makes is made to fail in turn (the
    # host's --fail-alloc): the call returns 0 and opens and shows nothing,
    # and afterwards the plug-in holds no more than before it. The call
    # before it in the same process finds the settings file held open, so
    # that the C++ run-time has already thrown once: what its first exception
    # sets up stays for the thread's or the module's life (the thread's
    # exception state; on the 32-bit build also the unwinder's sorted table
    # of the module's frames) and is no call's to give back. Two searches: one
    # from the menu in UTF-8, the default kind, and one for an engine the
    # file lacks, whose message is made in the call.
    box = sandbox()
    box.write_settings(settings(suffix=b"&s", encode=b"UTF8"))
    searches = [
        ("menu", (), TEST_PREFIX + b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85&s", None),
        ("a missing engine", param("wiki"), None, engine_missing(box, "wiki")),
    ]

    rows = []
    for name, args, url, message in searches:
        counted = box.two_calls_held_first("東京 駅", "--count-alloc", *args)
        counted.expect_call(2, url, message)
        first, per_call = counted.allocations[1], counted.allocations[2]
        rows += [(name, args, first, k, per_call) for k in range(1, per_call + 1)]

    def check(_, args, first, k, per_call):
        run = box.two_calls_held_first("東京 駅", "--fail-alloc", str(first + k), "--memory", *args)
        run.expect_call(2, None)
        held = run.memory[2]["plugin-live"] - run.memory[1]["plugin-live"]
        if held:
            run.fail("the call whose allocation %d of %d failed left %d bytes held"
                     % (k, per_call, held))

    check_rows(rows, check)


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
