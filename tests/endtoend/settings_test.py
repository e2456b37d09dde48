"""End-to-end tests of the settings files, through a filter host (see
harness.py for the two targets): their bytes reaching the URL, names in any
case, an empty prefix, a file held open by another program or changed between
two calls, the file beside a host wherever it lies, a folder in its place,
and the user's own file under the roaming folder.

usage: settings_test.py --list
       settings_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import subprocess
import sys

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, DIRECTORY, ERROR_SHARING_VIOLATION,
                     SETTINGS_SIZE_LIMIT, TEST_PREFIX, built_in_engine_missing, check_rows, padded,
                     param, settings, too_large, unreadable, windows_path)


CASES, case = harness.case_table()


@case
def prefix_and_suffix_bytes(sandbox):
    box = sandbox()
    # Spaces and Shift_JIS characters in the settings reach the shell as the
    # characters they are (the shell line shows the URL in UTF-8).
    prefix = "https://検索.test/a b?q="
    suffix = "&lr=日 本"
    box.write_settings(settings(prefix=prefix.encode("cp932"), suffix=suffix.encode("cp932"),
                                encode=b"SJIS"))
    box.run("--text", "a").expect_call(1, prefix.encode() + b"a" + suffix.encode())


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
    # with nothing opened (the defaults are not used) and a message naming the
    # file and the system's reason; the host goes on, and once the file is
    # free the next call reads it.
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
    def check(name, user, machine, url, folder="roaming", held=False, host_args=None, message=None):
        box = sandbox()
        roaming = os.path.join(box.root, folder)
        user_path = os.path.join(roaming, "Kestrova", "Kestrova.ini")
        os.makedirs(os.path.dirname(user_path))
        if user is DIRECTORY:
            os.mkdir(user_path)
        elif user is not None:
            with open(user_path, "wb") as stream:
                stream.write(user)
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
        if held:
            message = unreadable(box, ERROR_SHARING_VIOLATION, path=user_path)
        elif message:
            message = message(box)
        run.expect_call(1, url, message)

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
        # Held for writing by another program: nothing is searched, the
        # machine's file is not read instead, and the user is told.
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
        # The system says it is nowhere (an empty folder): no folder either,
        # not the root of the current drive.
        ("an empty roaming folder", user, machine, b"https://machine.test/?q=x&m", "roaming", False,
         ("--roaming-folder", "")),
        # With no settings file anywhere, the message names the file a user
        # could put beside the editor, not one at the root of a drive.
        ("an empty roaming folder names the machine's file", user, None, None, "roaming", False,
         ("--roaming-folder", "") + param("wiki"), lambda box: built_in_engine_missing(box, "wiki")),
    ]
    check_rows(rows, check)


@case
def settings_size_limit(sandbox):
    # A settings file of 1 MiB is read; one byte more and nothing is
    # searched and no menu shows: a message names the file and its size.
    # Each row: whose file, its size, the filter, the host's options, and
    # whether the search runs.
    menu = ("--filter", "KestrovaMenu")
    rows = [
        ("the machine's file at the limit", "machine", SETTINGS_SIZE_LIMIT, (), (), True),
        ("the machine's file past it", "machine", SETTINGS_SIZE_LIMIT + 1, (), (), False),
        ("the user's file at the limit", "user", SETTINGS_SIZE_LIMIT, (), (), True),
        ("the user's file past it", "user", SETTINGS_SIZE_LIMIT + 1, (), (), False),
        ("the user's file past it, in English", "user", SETTINGS_SIZE_LIMIT + 1, (),
         ("--ui-language", "0409"), False),
        ("the menu, the user's file at the limit", "user", SETTINGS_SIZE_LIMIT, menu, (), True),
        ("the menu, the user's file past it: no menu", "user", SETTINGS_SIZE_LIMIT + 1, menu, (),
         False),
        ("the menu, the machine's file past it: no menu", "machine", SETTINGS_SIZE_LIMIT + 1, menu,
         (), False),
        ("a site by name, far past it", "machine", 64 * SETTINGS_SIZE_LIMIT, (), param("site"),
         False),
    ]
    content = settings(prefix=b"https://big.test/?q=", suffix=b"&b") + \
        b"\r\n[site]\r\nPrefix=https://big.test/?q=\r\nSuffix=&b"

    def check(_, whose, size, filter_args, args, searched):
        box = sandbox()
        roaming = os.path.join(box.root, "roaming")
        user_path = os.path.join(roaming, "Kestrova", "Kestrova.ini")
        os.makedirs(os.path.dirname(user_path))
        path = user_path if whose == "user" else box.settings_path
        with open(path, "wb") as stream:
            if size <= SETTINGS_SIZE_LIMIT + 1:
                stream.write(padded(content, size))
            else:
                # Sparse: a file far past the limit, made at once.
                stream.write(content)
                stream.truncate(size)
        run = box.run(*filter_args, "--roaming-folder", windows_path(roaming), *args, "--text", "x")
        if filter_args and searched:
            if len(run.menus.get(1, [])) != 1:
                run.fail("the menu did not show")
            run.expect_call(1, None)
        elif searched:
            run.expect_call(1, b"https://big.test/?q=x&b")
        else:
            if run.menus:
                run.fail("a menu showed: %r" % run.menus)
            run.expect_call(1, None, too_large(path, size, "0409" not in args))

    check_rows(rows, check)


def encoded(text, encoding):
    """A settings file's text as an editor saves it: "cp932" (Shift_JIS),
    "utf-8", "utf-8-sig" (with a mark), "utf-16le-bom" or "utf-16be-bom"."""
    text = text.replace("\n", "\r\n")
    if encoding == "utf-16le-bom":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf-16be-bom":
        return b"\xfe\xff" + text.encode("utf-16-be")
    return text.encode(encoding)


ENCODINGS = ["cp932", "utf-8", "utf-8-sig", "utf-16le-bom", "utf-16be-bom"]
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "sample-ini")


@case
def settings_encodings(sandbox):
    # A settings file in any encoding an editor saves is read as written:
    # its Prefix and Suffix reach the shell as the characters in the file
    # (the shell line shows the URL in UTF-8), and the engine named in code
    # page 932 by a macro is found by its characters.
    box = sandbox()
    japanese = ("; 日本語のコメント\n[General]\nPrefix=https://検索.test/?q=\nSuffix=&場所=東京\n"
                "Encode=UTF8\n[wiki]\nPrefix=https://ja.wikipedia.org/wiki/特別:検索?search=\n"
                "[辞書]\nPrefix=https://jisho.test/?q=\nEncode=SJIS\n")
    menu_url = "https://検索.test/?q=%E9%A7%85&場所=東京".encode()
    wiki_url = "https://ja.wikipedia.org/wiki/特別:検索?search=%E9%A7%85".encode()
    jisho_url = b"https://jisho.test/?q=%89w"
    korean = ("[General]\nPrefix=https://ko.wikipedia.org/wiki/특수:검색?search=\nSuffix=&lang=한국어\n"
              "[wiki]\nPrefix=https://ko.wikipedia.org/wiki/특수:검색?q=\n")
    rows = []
    for encoding in ENCODINGS:
        rows += [
            ("%s, from the menu" % encoding, encoded(japanese, encoding), (), menu_url),
            ("%s, a named engine" % encoding, encoded(japanese, encoding), param("wiki"), wiki_url),
            ("%s, [辞書]" % encoding, encoded(japanese, encoding), param("辞書"), jisho_url),
        ]
    rows += [
        # Characters outside code page 932 come through UTF-8 and UTF-16.
        ("a Korean Prefix and Suffix in UTF-16", encoded(korean, "utf-16le-bom"), (),
         "https://ko.wikipedia.org/wiki/특수:검색?search=%E9%A7%85&lang=한국어".encode()),
        ("a Korean Prefix in UTF-8, a named engine", encoded(korean, "utf-8"), param("WIKI"),
         "https://ko.wikipedia.org/wiki/특수:검색?q=%E9%A7%85".encode()),
        # An engine section standing first right after a mark is found.
        ("an engine first after a UTF-8 mark", encoded("[wiki]\nPrefix=https://w.test/?q=\n",
                                                        "utf-8-sig"),
         param("wiki"), b"https://w.test/?q=%E9%A7%85"),
        ("an engine first after a UTF-16 mark", encoded("[wiki]\nPrefix=https://w.test/?q=\n",
                                                         "utf-16le-bom"),
         param("wiki"), b"https://w.test/?q=%E9%A7%85"),
        # An empty Prefix in a file with a mark turns the search off, as in
        # any other.
        ("an empty Prefix after a mark", encoded("[General]\nPrefix=\n", "utf-8-sig"), (), None),
        # Shift_JIS with Japanese comments is no UTF-8, however much of it
        # is ASCII.
        ("Shift_JIS comments", encoded("; これはシフト JIS のコメントです\n[General]\n"
                                       "Prefix=https://a.test/?q=\nSuffix=&検索\n", "cp932"), (),
         "https://a.test/?q=%E9%A7%85&検索".encode()),
        # The shipped sample, UTF-8 with a mark as it ships: the same URLs as
        # the Shift_JIS file of earlier releases gave.
        ("the shipped sample, from the menu", subprocess.check_output(["bash", SAMPLE]), (),
         b"https://www.google.co.jp/search?hl=ja&q=%E9%A7%85&lr=lang_ja"),
        ("the shipped sample, wikipedia", subprocess.check_output(["bash", SAMPLE]),
         param("wikipedia"), b"https://ja.wikipedia.org/w/index.php?search=%E9%A7%85"),
        ("the shipped sample, kakaku", subprocess.check_output(["bash", SAMPLE]), param("kakaku"),
         b"https://kakaku.com/search_results/%89w/"),
    ]

    def check(_, file, args, url):
        box.write_settings(file)
        box.run(*args, "--text", "駅").expect_call(1, url)

    check_rows(rows, check)


@case
def settings_held_say_so(sandbox):
    # A settings file held open for writing by another program is never
    # ignored silently: from the menu, from a macro and from the menu of
    # sites alike, nothing is opened and one message names the file and the
    # system's reason, in the user's language.
    box = sandbox()
    box.write_settings(settings() + b"[wiki]\r\nPrefix=https://w.test/?q=\r\n")
    rows = [
        ("from the menu", ()),
        ("from a macro", param("wiki")),
        ("from the menu of sites", ("--filter", "KestrovaMenu", "--menu-choose", "1")),
        ("in English", ("--ui-language", "0409")),
    ]

    def check(_, args):
        holder = box.hold_settings()
        try:
            run = box.run(*args, "--text", "駅")
        finally:
            holder.send_line()
            holder.read_until(b"released")
        japanese = "0409" not in args
        run.expect_call(1, None, unreadable(box, ERROR_SHARING_VIOLATION, japanese))
        if run.menus:
            run.fail("a menu was shown: %r" % run.menus)

    check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
