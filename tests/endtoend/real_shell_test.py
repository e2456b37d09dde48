"""End-to-end test of the 64-bit plug-in opening its searches through Wine's
own shell, with no recorder between them (the host's --real-shell): the
stand-in browser (tools/standin-browser), registered for https in the test
prefix, logs the command line the shell started it with. Wine 8.0's shell
ends the process for a URL of 997 UTF-16 units or more, so this case shows
that the plug-in's limit under Wine keeps the editor alive, and that a URL at
that limit still reaches the browser whole; that a group of sites starts
one browser per site, in the order listed; and what the user is told when
no program is registered for the URL's scheme. The 64-bit build only: the
shell is Wine's.

usage: real_shell_test.py --list
       real_shell_test.py win64 WINE HOST PLUGIN CASE
"""
import os
import re
import shutil
import subprocess
import sys
import time

import harness
from harness import (HANG_GUARD, TEST_PREFIX, Failure, describe_exit, no_browser, settings,
                     windows_path)


CASES, case = harness.case_table()

# Where Wine 8.0 looks for the program that opens an https URL: it reads
# class registrations from HKLM\Software\Classes, not from HKCU's.
HTTPS_COMMAND = r"HKLM\Software\Classes\https\shell\open\command"
# The stand-in browser, put where its path is short and the same on every
# machine: Wine's shell makes the browser's command line in a buffer of 1,024
# units and leaves out a URL that does not fit beside the path, so a path
# that grew with the build folder's would change what the case sees.
BROWSER = r"C:\kestrova-tests\browser.exe"
# The longest URL the plug-in opens under Wine, in UTF-16 units
# (src/search/UrlLimit.h).
WINE_URL_LIMIT = 960
# A selection that, uncut, makes a URL of 1,200 units: past the point where
# Wine's shell ends the process.
LONG_SELECTION = "a" * (1200 - len(TEST_PREFIX))


def run_wine(wine, *args):
    """Runs a Wine program of the prefix (such as reg) to its end; fails with
    its exit status and what it wrote when it does not succeed. It starts as
    the host does, with the address space's layout fixed: randomised, a Wine
    process now and then exits before it runs ("failed to map the shared
    user data", see harness.TARGETS)."""
    try:
        done = subprocess.run([*harness.TARGETS["win64"].wrapper, wine, *args],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=HANG_GUARD)
    except subprocess.TimeoutExpired:
        raise Failure("wine %s did not end within %d s" % (" ".join(args), HANG_GUARD))
    if done.returncode != 0:
        # Wine's programs write in the console's code page, 932 under the
        # Japanese locale.
        raise Failure("wine %s ended with %s:\n%s" % (
            " ".join(args), describe_exit(done.returncode),
            (done.stdout + done.stderr).decode("cp932", "replace")))


def install_browser(wine, host, work):
    """Copies the stand-in browser (built beside the host) into the prefix
    and registers it for https; returns what puts the former registration
    back."""
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise Failure("WINEPREFIX is not set: the case registers the browser in the test prefix")
    target = os.path.join(prefix, "drive_c", *BROWSER[3:].split("\\"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copy(os.path.join(os.path.dirname(host), "standin-browser.exe"), target)
    saved = os.path.join(work, "https-command.reg")
    try:
        run_wine(wine, "reg", "export", HTTPS_COMMAND, windows_path(saved), "/y")
        restore = ("reg", "import", windows_path(saved))
    except Failure:
        restore = ("reg", "delete", HTTPS_COMMAND, "/f")  # there was none
    run_wine(wine, "reg", "add", HTTPS_COMMAND, "/ve", "/d", '"%s" "%%1"' % BROWSER, "/f")
    return lambda: run_wine(wine, *restore)


def abridged(lines):
    """The lines as text, each run of eight or more of one character written
    as the character and its count, so that a long URL can be read."""
    return [re.sub(r"(.)\1{7,}", lambda run: "<%s x%d>" % (run.group(1), len(run.group(0))),
                   line.decode("utf-8", "replace")) for line in lines]


def logged_lines(path, count):
    """The browser's log once it holds `count` lines (or more), waiting for
    them at most HANG_GUARD seconds: the browsers run on after the host."""
    deadline = time.monotonic() + HANG_GUARD
    while True:
        try:
            with open(path, "rb") as stream:
                lines = stream.read().splitlines()
        except FileNotFoundError:
            lines = []
        if len(lines) >= count or time.monotonic() > deadline:
            return lines
        time.sleep(0.1)


def browser_box(sandbox, settings_bytes, **environment):
    """A sandbox of the 64-bit plug-in with the settings `settings_bytes` and
    the stand-in browser registered, logging with `environment` added:
    the box, the browser's log and what puts the former registration back."""
    box = sandbox()
    if box.target.name != "win64":
        raise Failure("the shell is Wine's: this case runs the 64-bit plug-in only")
    box.write_settings(settings_bytes)
    log = os.path.join(box.root, "browser.log")
    os.environ.update(KESTROVA_BROWSER_LOG=windows_path(log), **environment)
    return box, log, install_browser(box.launcher, box.built_host, box.root)


@case
def real_shell_opens_searches(sandbox):
    box, log, restore = browser_box(sandbox, settings(suffix=b"", encode=b"UTF8"))
    try:
        # One host process, two searches: the long selection (cut to the
        # longest URL the plug-in opens under Wine), then a short one.
        host = box.start("--real-shell", "--text-chunk", str(len(LONG_SELECTION)),
                         "--text", LONG_SELECTION + "東京")
        run = host.finish()
        expected = sorted(b'"%s" "%s"' % (BROWSER.encode(), url) for url in (
            TEST_PREFIX + b"a" * (WINE_URL_LIMIT - len(TEST_PREFIX)),
            TEST_PREFIX + b"%E6%9D%B1%E4%BA%AC"))
        if run.results != {1: 0, 2: 0} or run.shell or run.messages:
            run.fail("expected two calls that return 0, with no shell line and no message")
        # The two browsers may log in either order.
        logged = sorted(logged_lines(log, len(expected)))
        if logged != expected:
            run.fail("the stand-in browser logged %r (waiting at most %d s for %d lines),\n"
                     "expected %r" % (abridged(logged), HANG_GUARD, len(expected),
                                      abridged(expected)))
    finally:
        restore()


@case
def real_shell_opens_a_group(sandbox):
    # A group of three sites: three browsers, created in the order listed
    # (each logs when its process was created, as they may log in any
    # order), each with its site's own search.
    box, log, restore = browser_box(sandbox, b"\r\n".join([
        b"[one]", b"Prefix=https://one.test/?q=", b"Encode=UTF8",
        b"[two]", b"Prefix=https://two.test/?q=", b"Suffix=&2", b"Encode=SJIS",
        b"[three]", b"Prefix=https://three.test/?q=", b"Encode=EUC",
        b"[dict]", b"Sites=two, three, one", b""]), KESTROVA_BROWSER_STAMP="1")
    try:
        run = box.run("--real-shell", *harness.param("dict"), "--text", "駅")
        expected = [b'"%s" "%s"' % (BROWSER.encode(), url) for url in (
            b"https://two.test/?q=%89w&2", b"https://three.test/?q=%B1%D8",
            b"https://one.test/?q=%E9%A7%85")]
        if run.results != {1: 0} or run.shell or run.messages:
            run.fail("expected one call that returns 0, with no shell line and no message")
        stamped = sorted(line.split(b" ", 1) for line in logged_lines(log, len(expected)))
        logged = [line for _, line in stamped]
        if logged != expected or len({created for created, _ in stamped}) != len(stamped):
            run.fail("the stand-in browser logged, by the time each was created, %r (waiting at "
                     "most %d s for %d lines),\nexpected %r"
                     % (abridged(b" ".join(pair) for pair in stamped), HANG_GUARD,
                        len(expected), abridged(expected)))
    finally:
        restore()


@case
def real_shell_without_a_program_for_the_scheme(sandbox):
    # No program is registered for the scheme: Wine 8.0's shell refuses the
    # URL with ERROR_INVALID_NAME (123), and the user reads its text and is
    # told to check the default browser.
    box = sandbox()
    if box.target.name != "win64":
        raise Failure("the shell is Wine's: this case runs the 64-bit plug-in only")
    box.write_settings(settings(prefix=b"kestrova-none://search.test/?q=", suffix=b""))
    rows = [(True, "名前は正しくありません。"), (False, "Invalid name.")]

    def check(japanese, reason):
        language = () if japanese else ("--ui-language", "0409")
        run = box.run(*language, "--real-shell", "--text", "東京")
        if run.shell:
            run.fail("expected no shell line under --real-shell")
        run.expect_call(1, None, no_browser("kestrova-none://search.test", reason, japanese))

    harness.check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
