"""End-to-end tests of the settings files, through a filter host (see
harness.py for the two targets): their bytes reaching the URL, names in any
case, an empty prefix, a file held open by another program or changed between
two calls, the file beside a host wherever it lies, a folder in its place,
and the user's own file under the roaming folder.

usage: settings_test.py --list
       settings_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import DEFAULT_PREFIX, DEFAULT_SUFFIX, DIRECTORY, TEST_PREFIX, check_rows, settings, windows_path


CASES, case = harness.case_table()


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


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
