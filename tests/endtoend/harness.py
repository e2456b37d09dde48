"""The harness of the end-to-end tests of the real plug-ins, which run
through a filter host: the 64-bit one under Wine (tools/filterhost), the
32-bit one in the emulated host (tools/filterhost32), which take the same
command line and print the same lines (tools/README.md). Each case puts the
host into a folder of its own (Sandbox), writes the settings file next to it
(where the plug-in looks) and reads what the plug-in asked the shell to open
(Run).

TARGET says which build runs, and with it what differs between them by
design (the filter table's record size) and how the host is put in place;
LAUNCHER runs HOST (wine for the Wine host, python3 for the emulated one).

Each case file (search_test.py, selection_test.py, settings_test.py,
engines_test.py, menu_test.py, groups_test.py, hostile_input_test.py,
reload_test.py, real_shell_test.py) is a table of cases that main() lists or runs one of:

usage: CASE_FILE --list
       CASE_FILE TARGET LAUNCHER HOST PLUGIN CASE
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


class Target:
    """One build of the plug-in and the host that runs it. Every host's
    command starts with `wrapper`, then the launcher. A host that ends
    before its closing line is run once more with `diagnostics` added to its
    environment, where given, and what that run prints goes into the
    failure's message. `url_limit` is the longest URL the plug-in opens there
    (UTF-16 units), and `reasons` the system's own texts, Japanese and
    English, for the file errors a settings file can meet."""

    def __init__(self, name, record_size, install_host, url_limit, reasons, wrapper=(),
                 diagnostics=None):
        self.name, self.record_size = name, record_size
        self.install_host, self.wrapper = install_host, list(wrapper)
        self.url_limit, self.reasons = url_limit, reasons
        self.diagnostics = diagnostics


# Error codes of the file errors the cases make, and of the shell's.
ERROR_FILE_NOT_FOUND = 2
ERROR_PATH_NOT_FOUND = 3
ERROR_ACCESS_DENIED = 5
ERROR_GEN_FAILURE = 31  # also SE_ERR_NOASSOC, as some Windows versions leave it
ERROR_SHARING_VIOLATION = 32
ERROR_HANDLE_EOF = 38
ERROR_INVALID_PARAMETER = 87
ERROR_DISK_FULL = 112
ERROR_INVALID_NAME = 123
ERROR_NO_ASSOCIATION = 1155
# The system's texts of a system that has them in German only (the hosts'
# --system-language 0407), as the system words them, trailing space and
# line end included.
GERMAN_REASONS = {
    ERROR_ACCESS_DENIED: "Zugriff verweigert\r\n",
    ERROR_NO_ASSOCIATION: "Für diesen Vorgang ist dieser Datei keine Anwendung zugeordnet. \r\n",
}


TARGETS = {
    # The Wine host is a Windows program: a copy of it runs from the case's
    # folder. Wine's error messages say why a process ended without a word:
    # the tests keep them (see tests/endtoend/CMakeLists.txt), and the rerun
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
    #
    # Under Wine the URL is kept below what Wine 8.0's shell survives; the
    # system's texts are Wine's.
    "win64": Target("win64", record_size=40, install_host=shutil.copy, url_limit=960,
                    reasons={ERROR_SHARING_VIOLATION: ("共有違反です。", "Sharing violation."),
                             ERROR_HANDLE_EOF: ("ファイルの終端です。", "End of file."),
                             ERROR_INVALID_PARAMETER: ("パラメーターは正しくありません。",
                                                       "Invalid parameter."),
                             ERROR_FILE_NOT_FOUND: ("ファイルが見つかりません。", "File not found."),
                             ERROR_PATH_NOT_FOUND: ("パスが見つかりません。", "Path not found."),
                             ERROR_ACCESS_DENIED: ("アクセスが拒否されました。", "Access denied."),
                             ERROR_DISK_FULL: ("ディスクがいっぱいです。", "Disk full."),
                             ERROR_NO_ASSOCIATION: ("関連づけられたアプリケーションがありません。",
                                                    "No associated application."),
                             ERROR_GEN_FAILURE: ("一般的なデバイスの不具合です。", "General failure."),
                             ERROR_INVALID_NAME: ("名前は正しくありません。", "Invalid name.")},
                    wrapper=("setarch", "-R"), diagnostics={"WINEDEBUG": "err+all"}),
    # The emulated host reports its own path as invoked, so a link to it
    # puts it into the case's folder under the case's name. The link holds
    # the host's absolute path: a relative one, as the script may be given,
    # would be read from the case's folder and lead nowhere.
    # The emulated host is Windows, with its limit and its texts.
    "win32": Target("win32", record_size=20,
                    install_host=lambda host, link: os.symlink(os.path.abspath(host), link),
                    url_limit=2083,
                    reasons={ERROR_SHARING_VIOLATION: (
                                 "プロセスはファイルにアクセスできません。別のプロセスが使用中です。",
                                 "The process cannot access the file because it is being used by "
                                 "another process."),
                             ERROR_HANDLE_EOF: ("ファイルの終わりに到達しました。",
                                                "Reached the end of the file."),
                             ERROR_INVALID_PARAMETER: ("パラメーターが間違っています。",
                                                       "The parameter is incorrect."),
                             ERROR_FILE_NOT_FOUND: ("指定されたファイルが見つかりません。",
                                                    "The system cannot find the file specified."),
                             ERROR_PATH_NOT_FOUND: ("指定されたパスが見つかりません。",
                                                    "The system cannot find the path specified."),
                             ERROR_ACCESS_DENIED: ("アクセスが拒否されました。", "Access is denied."),
                             ERROR_DISK_FULL: ("ディスクに十分な空き領域がありません。",
                                               "There is not enough space on the disk."),
                             ERROR_NO_ASSOCIATION: (
                                 "この操作を実行するために指定されたファイルに関連付けられた"
                                 "アプリケーションがありません。",
                                 "No application is associated with the specified file for this "
                                 "operation."),
                             ERROR_GEN_FAILURE: (
                                 "システムに接続されたデバイスが機能していません。",
                                 "A device attached to the system is not functioning."),
                             ERROR_INVALID_NAME: (
                                 "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が"
                                 "間違っています。",
                                 "The filename, directory name, or volume label syntax is "
                                 "incorrect.")}),
}


def case_table():
    """A case file's table of cases by name, and the decorator that puts a
    function into it."""
    cases = {}

    def case(function):
        cases[function.__name__] = function
        return function

    return cases, case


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


class Menu:
    """A popup menu the plug-in tracked: its owner window, flags, position,
    the rectangle it keeps clear (None: none), items as (id, flags, text)
    and what the host answered."""

    def __init__(self, fields):
        self.owner = fields[b"owner"]
        self.flags = int(fields[b"flags"], 16)
        self.point_x, self.point_y = int(fields[b"x"]), int(fields[b"y"])
        exclude = fields[b"exclude"]
        self.exclude = None if exclude == b"none" else tuple(int(edge) for edge in exclude.split(b","))
        self.chosen = int(fields[b"chosen"])
        self.items = []


class Run:
    """What the host printed: per call, the shell requests and the result."""

    def __init__(self, output, log=""):
        self.output = output
        self.log = log
        # By call: each URL the plug-in asked the shell to open, with whether
        # it called ShellExecuteExW with exactly the arguments it must pass.
        self.shell = {}
        # By call: the popup menus the plug-in tracked.
        self.menus = {}
        # By call: the processes the plug-in asked to start, each as its
        # fields (application, inherit, flags, dir) and its command line.
        self.processes = {}
        # By call: the window handle passed to the filter, and the message
        # boxes asked for, each as (owner, flags, caption, text).
        self.windows = {}
        self.messages = {}
        self.results = {}
        # By call: what the plug-in left for a debugger (OutputDebugStringW),
        # as text.
        self.traces = {}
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
                fields = dict(word.split(b"=", 1) for word in head.split(b" ")[2:])
                exact = fields[b"exact"] == b"yes" and fields.get(b"function") == b"ShellExecuteExW"
                self.shell.setdefault(int(words[1]), []).append((exact, url))
            elif words[0] == b"menu":
                fields = dict(word.split(b"=", 1) for word in words[2:])
                self.menus.setdefault(int(words[1]), []).append(Menu(fields))
            elif words[0] == b"item":
                head, text = line.split(b" text=", 1)
                fields = dict(word.split(b"=", 1) for word in head.split(b" ")[3:])
                self.menus[int(words[1])][-1].items.append(
                    (int(fields[b"id"]), int(fields[b"flags"], 16), text.decode("utf-8")))
            elif words[0] == b"process":
                head, command = line.split(b" command=", 1)
                fields = dict(word.split(b"=", 1) for word in head.split(b" ")[2:])
                self.processes.setdefault(int(words[1]), []).append(
                    (fields, command.decode("utf-8")))
            elif words[0] == b"call":
                self.windows[int(words[1])] = words[2].split(b"=", 1)[1]
            elif words[0] == b"message":
                head, text = line.split(b" text=", 1)
                fields = dict(word.split(b"=", 1) for word in head.split(b" ")[2:])
                self.messages.setdefault(int(words[1]), []).append(
                    (fields[b"owner"], int(fields[b"flags"], 16), fields[b"caption"],
                     text.decode("utf-8")))
            elif words[0] == b"result":
                self.results[int(words[1])] = int(words[2])
            elif words[0] == b"debug":
                text = line.split(b" text=", 1)[1]
                self.traces.setdefault(int(words[1]), []).append(text.decode("utf-8"))
            elif words[0] in (b"memory", b"resources"):
                counts = self.memory if words[0] == b"memory" else self.resources
                counts[int(words[1])] = {key.decode(): int(value) for key, value in
                                         (word.split(b"=", 1) for word in words[2:])}
            elif words[0] == b"allocations":
                self.allocations[int(words[1])] = int(words[2])
            elif words[0] in (b"table", b"record", b"version"):
                key = b" ".join(words[:2]) if words[0] == b"record" else words[0]
                rest = words[2:] if words[0] == b"record" else words[1:]
                self.fields[key] = dict(word.split(b"=", 1) if b"=" in word else (b"value", word) for word in rest)

    def fail(self, message, after=""):
        """Fails with `message`, then what the host printed, then `after`."""
        raise Failure("%s\n--- host output ---\n%s--- host's standard error ---\n%s%s" % (
            message, self.output.decode("utf-8", "replace"), self.log or "(nothing)\n", after))

    def expect_call(self, call, url, message=None, trace=None):
        """Call `call` returned 0 and opened `url` (None: opened nothing; a
        list: each of its URLs, in that order, one shell call each), with
        exactly the shell arguments the plug-in must pass, showed the
        message `message` (None: showed none) in a warning box owned by the
        window the host passed, and left the text `trace` for a debugger
        (None: none, as nothing reached an export's guard)."""
        if self.results.get(call) != 0:
            self.fail("call %d: result %r, expected 0" % (call, self.results.get(call)))
        traced = self.traces.get(call, [])
        if traced != ([] if trace is None else [trace]):
            self.fail("call %d: debugger traces %r, expected %r" % (call, traced, trace))
        opened = self.shell.get(call, [])
        urls = [] if url is None else url if isinstance(url, list) else [url]
        wanted = [(True, url) for url in urls]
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
        # The host as built, beside the other tools built with it.
        self.built_host = host
        self.settings_path = os.path.join(self.folder, "Kestrova.ini")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write_settings(self, content):
        with open(self.settings_path, "wb") as stream:
            stream.write(content)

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

    def two_calls_held_first(self, text, *args, japanese=True):
        """Applies the filter twice in one host process: first while another
        program holds the settings file open for writing, which must open
        nothing and say so, then once the file is free."""
        holder = self.hold_settings()

        def release():
            holder.send_line()
            holder.read_until(b"released")

        run = self.two_calls(text, release, *args)
        run.expect_call(1, None, unreadable(self, ERROR_SHARING_VIOLATION, japanese))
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


def every_allocation_failing(box, searches, text):
    """Makes every allocation that one call makes fail in turn (the host's
    --fail-alloc), for each search of `searches`, each as (name, host
    options, the URL it opens, the message it shows): the call returns 0,
    opens and shows nothing, leaves the export's guard's trace of the
    std::bad_alloc for a debugger, and afterwards the plug-in holds no more
    than before it. The call before it in the same process finds the settings
    file held open, so that the C++ run-time has already thrown once: what
    its first exception sets up stays for the thread's or the module's life
    (the thread's exception state; on the 32-bit build also the unwinder's
    sorted table of the module's frames) and is no call's to give back."""
    rows = []
    for name, args, url, message in searches:
        counted = box.two_calls_held_first(text, "--count-alloc", *args)
        counted.expect_call(2, url, message)
        first, per_call = counted.allocations[1], counted.allocations[2]
        rows += [(name, args, first, nth, per_call) for nth in range(1, per_call + 1)]

    def check(_, args, first, nth, per_call):
        run = box.two_calls_held_first(text, "--fail-alloc", str(first + nth), "--memory", *args)
        export = args[args.index("--filter") + 1] if "--filter" in args else "Kestrova"
        run.expect_call(2, None, trace=guard_trace(export, "std::bad_alloc", "std::bad_alloc"))
        held = run.memory[2]["plugin-live"] - run.memory[1]["plugin-live"]
        if held:
            run.fail("the call whose allocation %d of %d failed left %d bytes held"
                     % (nth, per_call, held))

    check_rows(rows, check)


def guard_trace(export, kind, what):
    """The text an export's guard leaves for a debugger when an exception of
    the type `kind` with the message `what` stopped it."""
    return "Kestrova: %s stopped by %s: %s" % (export, kind, what)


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


def engine_missing(box, section, japanese=True, path=None):
    """The message for an engine the settings file (by default the one beside
    the host) lacks, as the user reads it."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return ("設定ファイル「%s」にサイト「%s」がありません ([%s] セクションか、その Prefix キーが"
                "ありません)。マクロに書いたサイト名を確かめるか、設定ファイルにそのサイトを追加して"
                "ください。" % (path, section, section))
    return ('The settings file "%s" has no site "%s": its section [%s] or that section\'s Prefix '
            "key is missing. Check the site's name in the macro, or add the site to the settings "
            "file." % (path, section, section))


def built_in_engine_missing(box, section, japanese=True, path=None):
    """The message for an engine that the built-in sites lack, with no
    settings file, which names the file where the user's own would be (by
    default the one beside the host)."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return ("設定ファイル「%s」がなく、組み込みのサイトにも「%s」はありません。マクロに書いた"
                "サイト名を確かめるか、メニューの「サイトの追加と編集...」で設定ファイルを作って"
                "サイトを追加してください。" % (path, section))
    return ('There is no settings file "%s", and no built-in site is named "%s". Check the site\'s '
            'name in the macro, or make the settings file with "Add or edit sites..." in the menu '
            "of sites and add the site there." % (path, section))


def unreadable(box, error, japanese=True, path=None):
    """The message for a settings file (by default the one beside the host)
    that cannot be read for `error`, as the user reads it: the file and the
    system's own text for the error."""
    path = windows_path(path or box.settings_path)
    reason = box.target.reasons[error][0 if japanese else 1]
    if japanese:
        return ("設定ファイル「%s」を読み込めません: %sファイルを開いているほかのプログラムを閉じるか、"
                "ファイルのアクセス許可を確かめてください。" % (path, reason))
    return ('The settings file "%s" cannot be read: %s Close any program that holds it open, or '
            "check that you may read it." % (path, reason))


# The most bytes a settings file may hold to be read: 1 MiB.
SETTINGS_SIZE_LIMIT = 1 << 20


def too_large(path, size, japanese=True):
    """The message for a settings file at `path` of `size` bytes, past the
    limit, which is not read."""
    path = windows_path(path)
    if japanese:
        return ("設定ファイル「%s」は %d バイトあり、読める %d バイトを超えるので読みません。"
                "正しいファイルか確かめ、小さくしてください。" % (path, size, SETTINGS_SIZE_LIMIT))
    return ('The settings file "%s" holds %d bytes, more than the %d a settings file may hold, so '
            'it is not read. Check that it is the right file, and make it smaller.'
            % (path, size, SETTINGS_SIZE_LIMIT))


def padded(content, size):
    """A settings file's bytes `content` followed by a comment line that
    makes them `size` bytes in all."""
    content += b"\r\n;"
    return content + b"x" * (size - len(content))


def shell_refused(box, site, section, reason, japanese=True, path=None):
    """The message for a search the shell did not open: the site (text), the
    system's reason as the message shows it, and the section of the settings
    file (by default the one beside the host) whose Prefix led there."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return ("サイト「%s」を開けません: %s設定ファイル「%s」の [%s] の Prefix を確かめて"
                "ください。" % (site, reason, path, section))
    return ('Windows cannot open the site %s: %s Check the Prefix of [%s] in the settings file '
            '"%s".' % (site, reason, section, path))


def no_browser(site, reason, japanese=True):
    """The message for a search the shell did not open as no program opens
    such a URL: the site, the system's reason, and the default browser."""
    if japanese:
        return ("サイト「%s」を開けません: %s既定のブラウザーが設定されているか確かめて"
                "ください。" % (site, reason))
    return ("Windows cannot open the site %s: %s Check that a default web browser is set in "
            "Windows' settings." % (site, reason))


def address_too_long(box, section, length, limit, japanese=True, path=None):
    """The message for a Prefix and Suffix that alone pass the URL's limit."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return ("設定ファイル「%s」の [%s] の Prefix と Suffix は合わせて %d 文字あり、開ける URL の"
                "上限 %d 文字を超えています。Prefix と Suffix を短くしてください。" %
                (path, section, length, limit))
    return ('The Prefix and Suffix of [%s] in the settings file "%s" are %d characters together, '
            "more than the %d an address may have. Shorten them." % (section, path, length, limit))


def unsent_encoding(box, section, value, japanese=True, path=None):
    """The message for an Encode that names an encoding the plug-in does not
    send."""
    path = windows_path(path or box.settings_path)
    if japanese:
        return ("設定ファイル「%s」の [%s] の Encode「%s」は、このプラグインが送れない文字コード"
                "です。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取るものにして"
                "ください。" % (path, section, value))
    return ('The Encode "%s" of [%s] in the settings file "%s" names an encoding the plug-in '
            "cannot send. Set it to UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP, whichever the site "
            "takes." % (value, section, path))


def param(name, size=None, end=b"\0"):
    """Host options that pass `name` (text in code page 932, or bytes) in the
    parameter buffer, ended by `end`, with the buffer's size when given."""
    data = (name.encode("cp932") if isinstance(name, str) else name) + end
    return ("--param-hex", data.hex()) + (() if size is None else ("--param-size", str(size)))


def main(argv, cases, usage):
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
