"""What the real-window cases run in: a virtual X display of their own
(Xvfb, on the first free display number) and a Wine server for the stage's
own prefix, started for one case and stopped after it, so that nothing stays
running. The prefix is made once (prepare): Wine's virtual desktop of
SCREEN's size (so that Wine, not a window manager, draws the windows' frames
and places the keyboard's focus) and the stand-in browser registered for
https, as Wine's shell looks for it under HKLM\\Software\\Classes.

Every program runs with an environment pinned here, whatever the caller's:
its own home, the prefix, Wine's messages off but its errors, no menu
builder, the fonts (Wine's own, and IPA Gothic alone of the machine's, through
a fontconfig file of the stage's), and the Japanese locale (code page 932) or
the English one (code page 1252); a case chooses the system's locale (LANG)
and the user's interface language (LC_MESSAGES).
"""
import os
import queue
import select
import shutil
import subprocess
import tempfile
import threading
import time

# Guards against a hung program only; no case depends on timing.
HANG_GUARD = 120
# Tall enough for a menu of 40 items to fit, with room to spare, both below
# and above the caret.
SCREEN = (1024, 1600)
# The stand-in browser, at a short path that is the same on every machine.
BROWSER = r"C:\kestrova-tests\browser.exe"
HTTPS_COMMAND = r"HKLM\Software\Classes\https\shell\open\command"
# The user's interface language comes from LC_MESSAGES; the system's (code
# page 932 or 1252) from LANG. Both locales are compiled into the stage's
# folder (LOCPATH), so that the machine needs none but the locales' sources.
JAPANESE, ENGLISH = "ja_JP.UTF-8", "en_US.UTF-8"
# The fonts Wine draws with: its own (Tahoma for menus and dialogs, Marlett
# for the title bar's buttons, from Debian's fonts-wine) and the machine's
# IPA Gothic for Japanese, the only one of the machine's fonts Wine is shown,
# so that no other font installed on a machine changes what the rows see.
WINE_FONTS = ("/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/marlett.ttf")
JAPANESE_FONT = "IPAGothic"


class Failure(Exception):
    pass


def windows_path(path):
    """The path as Wine's drive Z: (the Unix root) shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def describe_exit(code):
    if code is None:
        return "still running"
    if code >= 0:
        return "exit code %d" % code
    return "killed by signal %d" % -code


class Tools:
    """The programs of the stage: Wine's, the win64 build's tools and the
    plug-in, and the folder the stage keeps its prefix and home in."""

    def __init__(self, state, wine, wineserver, tools, plugin=None):
        self.state, self.wine, self.wineserver = os.path.abspath(state), wine, wineserver
        self.editor = os.path.join(tools, "standin-editor.exe")
        self.browser = os.path.join(tools, "standin-browser.exe")
        self.filterhost = os.path.join(tools, "filterhost.exe")
        self.plugin = plugin
        self.prefix = os.path.join(self.state, "wineprefix")
        self.home = os.path.join(self.state, "home")
        self.locales = os.path.join(self.state, "locale")
        self.fonts_conf = os.path.join(self.state, "fonts.conf")

    def environment(self, display="", language=JAPANESE, system=JAPANESE, **extra):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("LC_", "WINE", "XDG_", "LANG"))}
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, ".runtime"),
                   WINEPREFIX=self.prefix, WINEDEBUG="-all,err+all",
                   WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=",
                   FONTCONFIG_FILE=self.fonts_conf,
                   LOCPATH=self.locales, LANG=system, LC_MESSAGES=language, DISPLAY=display, WAYLAND_DISPLAY="")
        env.update(extra)
        return env

    def roaming(self):
        """The user's roaming application-data folder in the prefix."""
        users = os.path.join(self.prefix, "drive_c", "users")
        for user in sorted(os.listdir(users)):
            folder = os.path.join(users, user, "AppData", "Roaming")
            if user != "Public" and os.path.isdir(folder):
                return folder
        raise Failure("the prefix has no user's roaming folder under %s" % users)


def run_quietly(args, env, what):
    """Runs a program to its end; fails with how it ended and what it wrote.
    What it writes goes to a file, not a pipe, which a server it leaves
    running (wineserver -p) would keep open."""
    with tempfile.TemporaryFile() as printed:
        try:
            code = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=printed,
                                  stderr=subprocess.STDOUT, timeout=HANG_GUARD).returncode
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %d s" % (what, HANG_GUARD))
        if code != 0:
            printed.seek(0)
            raise Failure("%s ended with %s:\n%s" % (what, describe_exit(code),
                                                     printed.read().decode("utf-8", "replace")))


def stop_server(tools, env):
    """Stops the prefix's server, and with it every Wine process of the
    prefix, and waits until it is gone."""
    for option in ("-k", "-w"):
        subprocess.run([tools.wineserver, option], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=HANG_GUARD)


def start_server(tools, env):
    """A persistent server for the prefix, so that no program of a case
    meets one that is going away (see tests/endtoend/start_wine)."""
    stop_server(tools, env)
    os.makedirs(tools.prefix, exist_ok=True)
    run_quietly([tools.wineserver, "-p"], env, "wineserver -p")


def pin_fonts(tools):
    """Writes the stage's fontconfig file, which shows Wine the Japanese font
    alone of the machine's; fails, saying what to install, when a font the
    rows need is missing."""
    missing = [path for path in WINE_FONTS if not os.path.isfile(path)]
    if missing:
        raise Failure("Wine's own fonts are missing (%s): install Debian's fonts-wine "
                      "(scripts/setup does)" % ", ".join(missing))
    try:
        found = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", JAPANESE_FONT],
                               capture_output=True, text=True, env={"PATH": os.environ["PATH"]})
    except OSError as error:
        raise Failure("fc-match, which finds the font %s, cannot be run (%s): install "
                      "Debian's fontconfig" % (JAPANESE_FONT, error))
    family, _, path = found.stdout.partition("\n")
    if found.returncode != 0 or JAPANESE_FONT not in family.split(",") or not os.path.isfile(path):
        raise Failure("the font %s is missing (fc-match gave %r): install Debian's "
                      "fonts-ipafont-gothic (scripts/setup does)" % (JAPANESE_FONT, found.stdout))
    folder = os.path.join(tools.state, "fonts")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    os.symlink(os.path.realpath(path), os.path.join(folder, os.path.basename(path)))
    with open(tools.fonts_conf, "w") as stream:
        stream.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                     "<fontconfig>\n  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n" %
                     (folder, os.path.join(tools.state, "fontconfig-cache")))


def prepare(tools):
    """Makes the prefix, sets its virtual desktop and registers the
    stand-in browser; leaves no server running."""
    os.makedirs(tools.home, exist_ok=True)
    pin_fonts(tools)
    os.makedirs(tools.locales, exist_ok=True)
    for name in (JAPANESE, ENGLISH):
        source, charset = name.split(".")
        run_quietly(["localedef", "-i", source, "-f", charset,
                     os.path.join(tools.locales, name)], os.environ, "localedef " + name)
    env = tools.environment()
    start_server(tools, env)
    try:
        run_quietly(["setarch", "-R", tools.wine, "wineboot", "--init"], env, "wineboot")
        # Wine's own fonts in the prefix's Fonts folder, where Wine always
        # looks: without them its title bars show letters for their buttons.
        fonts = os.path.join(tools.prefix, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for path in WINE_FONTS:
            shutil.copy(path, fonts)
        reg = ["setarch", "-R", tools.wine, "reg", "add"]
        run_quietly(reg + [r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", "Default",
                           "/f"], env, "reg add (desktop)")
        run_quietly(reg + [r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default", "/d",
                           "%dx%d" % SCREEN, "/f"], env, "reg add (desktop size)")
        target = os.path.join(tools.prefix, "drive_c", *BROWSER[3:].split("\\"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(tools.browser, target)
        run_quietly(reg + [HTTPS_COMMAND, "/ve", "/d", '"%s" "%%1"' % BROWSER, "/f"], env,
                    "reg add (browser)")
    finally:
        stop_server(tools, env)


class Display:
    """Xvfb on the first free display number, which it reports once it
    accepts connections (-displayfd)."""

    def __init__(self):
        self.errors = tempfile.TemporaryFile()
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten",
             "tcp"], pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.errors)
        os.close(write)
        number = b""
        deadline = time.monotonic() + HANG_GUARD
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read], [], [], max(0, deadline - time.monotonic()))
                chunk = os.read(read, 16) if ready else b""
                if not chunk:
                    self.stop()
                    raise Failure("Xvfb gave no display number (%s):\n%s" % (
                        describe_exit(self.process.poll()), self.error_text()))
                number += chunk
        finally:
            os.close(read)
        self.name = ":" + number.decode().strip()

    def error_text(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=HANG_GUARD)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Session:
    """One case's display and Wine server; `with Session(tools) as s:`."""

    def __init__(self, tools):
        self.tools = tools

    def __enter__(self):
        self.display = Display()
        try:
            start_server(self.tools, self.env())
        except BaseException:
            self.display.stop()
            raise
        self.work = tempfile.mkdtemp(prefix="kestrova-realwindow-")
        return self

    def __exit__(self, *_):
        try:
            stop_server(self.tools, self.env())
        finally:
            self.display.stop()
            shutil.rmtree(self.work, ignore_errors=True)

    def env(self, language=JAPANESE, system=JAPANESE, **extra):
        display = getattr(self, "display", None)
        return self.tools.environment(display.name if display else "", language, system, **extra)

    def xdotool(self, *args):
        """Presses keys or moves and clicks the pointer, from outside, as a
        person does."""
        run_quietly(["xdotool", *args], self.env(), "xdotool " + " ".join(args))

    def screenshot(self, path, crop=None):
        """The screen, or the rectangle (left, top, right, bottom) of it, as
        a PNG."""
        args = ["import", "-window", "root"]
        if crop:
            left, top, right, bottom = crop
            args += ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage"]
        run_quietly(args + [path], self.env(), "import")


class Program:
    """A Wine program whose output is read line by line on a thread of its
    own, so that waiting for a line has a hang guard."""

    def __init__(self, session, args, env):
        self.session = session
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["setarch", "-R", session.tools.wine, *args], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.errors)
        self.lines, self.seen = queue.Queue(), []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.decode("utf-8", "replace").rstrip("\r\n"))
        self.lines.put(None)

    def describe(self):
        """How it ended (or that it runs), what it printed and its errors."""
        try:
            code = self.process.wait(timeout=5 if self.process.poll() is None else None)
        except subprocess.TimeoutExpired:
            code = None
        self.errors.seek(0)
        return "%s; it printed:\n%s\nits standard error:\n%s" % (
            describe_exit(code), "\n".join(self.seen) or "(nothing)",
            self.errors.read().decode("utf-8", "replace") or "(nothing)")

    def wait_for(self, start):
        """The next line that starts with `start`, waiting at most HANG_GUARD
        seconds; fails if the program ends first."""
        deadline = time.monotonic() + HANG_GUARD
        while True:
            try:
                line = self.lines.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                raise Failure("no line %r within %d s: %s" % (start, HANG_GUARD, self.describe()))
            if line is None:
                self.lines.put(None)
                raise Failure("ended before a line %r: %s" % (start, self.describe()))
            self.seen.append(line)
            if line.startswith(start):
                return line

    def send_line(self):
        self.process.stdin.write(b"\n")
        self.process.stdin.flush()

    def finish(self):
        """Waits for its exit; fails unless it is 0."""
        try:
            code = self.process.wait(timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("did not exit within %d s: %s" % (HANG_GUARD, self.describe()))
        if code != 0:
            raise Failure("ended with %s" % self.describe())

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
