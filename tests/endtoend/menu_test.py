"""End-to-end tests of the menu of sites, the plug-in's second filter
(KestrovaMenu), through a filter host (see harness.py for the two targets):
found through the filter table as the editor finds it, it shows a popup menu
of the settings file's named engines, owned by the editor's window, at the
caret or else at the mouse pointer, and searches on the one chosen exactly
as a macro naming it does.

usage: menu_test.py --list
       menu_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import TEST_PREFIX, check_rows, no_sites, param, settings, windows_path

CASES, case = harness.case_table()

MENU = ("--filter", "KestrovaMenu")
# What the plug-in asks of TrackPopupMenuEx: the chosen item's id as the
# result, and no message to the owner.
TPM_RETURNCMD_NONOTIFY = 0x0180
MF_STRING = 0
# The caret window's client area starts here on the screen (the hosts'
# contract), and the mouse pointer is here unless a case moves it.
CARET_ORIGIN = (300, 200)
CURSOR = (640, 480)

SITES = "\r\n".join([
    "[General]", "Prefix=" + TEST_PREFIX.decode(), "Encode=SJIS",
    "[google]", "Title=Google (日本語)", "Prefix=https://google.test/?q=", "Suffix=&lr=lang_ja",
    "[wiki]", "Title=Wikipedia 日本語版", "Prefix=https://wiki.test/?search=", "Encode=EUC",
    "[kakaku]", "Title=価格 & 比較", "Prefix=https://kakaku.test/", "Suffix=/", "Encode=SJIS",
    "[notitle]", "Prefix=https://notitle.test/?q=", "Encode=JIS",
    "[dup]", "Title=First", "Prefix=https://first.test/?q=",
    "[draft]", "Suffix=&no-prefix",
    "[DUP]", "Title=Last", "Prefix=https://last.test/?q=", "Encode=SJIS",
    ""]).encode("cp932")
SITE_ITEMS = ["&1 Google (日本語)", "&2 Wikipedia 日本語版", "&3 価格 && 比較", "&4 notitle",
              "&5 Last"]


def expect_menu(run, items, chosen, at=CURSOR, call=1):
    """Call `call` tracked one menu, owned by the window the host passed,
    with the plug-in's flags, at `at`, whose items are `items` (string
    items with ids from 1), and the host answered `chosen`."""
    menus = run.menus.get(call, [])
    if len(menus) != 1:
        run.fail("call %d: %d menus, expected 1" % (call, len(menus)))
    menu = menus[0]
    wanted = [(i, MF_STRING, text) for i, text in enumerate(items, 1)]
    if (menu.owner, menu.flags, (menu.x, menu.y), menu.items, menu.chosen) != (
            run.windows.get(call), TPM_RETURNCMD_NONOTIFY, at, wanted, chosen):
        run.fail("call %d: menu owner=%r flags=%#x at %r items %r chosen %d, expected owner=%r "
                 "flags=%#x at %r items %r chosen %d"
                 % (call, menu.owner, menu.flags, (menu.x, menu.y), menu.items, menu.chosen,
                    run.windows.get(call), TPM_RETURNCMD_NONOTIFY, at, wanted, chosen))


@case
def choose_a_site(sandbox):
    # Each row: the host's answer (the id chosen, or none: cancelled) and
    # what the search of 駅 then opens: exactly what a macro naming that
    # engine opens.
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("the first", 1, b"https://google.test/?q=%E9%A7%85&lr=lang_ja"),
        ("a middle one, an & in its title", 3, b"https://kakaku.test/%89w/"),
        ("one without a title", 4, b"https://notitle.test/?q=%1B%24B1X%1B%28J"),
        # A name given twice is listed once, where it first appears, with
        # the last section's title and settings.
        ("the last, a name given twice", 5, b"https://last.test/?q=%89w"),
        ("cancelled", None, None),
    ]

    def check(_, chosen, url):
        choice = ("--menu-choose", str(chosen)) if chosen else ()
        run = box.run(*MENU, *choice, "--text", " 駅\r\n")
        expect_menu(run, SITE_ITEMS, chosen or 0)
        run.expect_call(1, url)
        if chosen:
            # The same search as a macro naming the engine.
            name = ["google", "wiki", "kakaku", "notitle", "dup"][chosen - 1]
            box.run(*param(name), "--text", " 駅\r\n").expect_call(1, url)

    check_rows(rows, check)


@case
def where_the_menu_opens(sandbox):
    # Below the caret, through the caret window's client coordinates; with
    # no caret, at the mouse pointer.
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("the caret", ("--caret", "10,20,12,36"), (CARET_ORIGIN[0] + 10, CARET_ORIGIN[1] + 36)),
        ("no caret", ("--cursor", "123,456"), (123, 456)),
        ("no caret, the pointer where the host keeps it", (), CURSOR),
    ]

    def check(_, args, at):
        run = box.run(*MENU, *args, "--text", "駅")
        expect_menu(run, SITE_ITEMS, 0, at)
        run.expect_call(1, None)

    check_rows(rows, check)


@case
def menu_texts(sandbox):
    # Titles as written in every encoding (an & shown as it is), and access
    # keys 1 to 9, 0, A to Z for the first 36 of 40 engines.
    box = sandbox()
    forty = "".join("[e%d]\r\nPrefix=https://e%d.test/?q=\r\n" % (i, i) for i in range(40))
    keys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    rows = [
        ("40 engines", forty.encode(), ["&%s e%d" % (keys[i], i) for i in range(36)] +
         ["e%d" % i for i in range(36, 40)]),
        ("Japanese titles in UTF-8", "[a]\r\nTitle=価格.com\r\nPrefix=p\r\n[b]\r\nTitle=A&B 辞書\r\n"
         "Prefix=q\r\n".encode(), ["&1 価格.com", "&2 A&&B 辞書"]),
        ("a Korean title in UTF-16", b"\xff\xfe" + "[k]\r\nTitle=네이버\r\nPrefix=p\r\n".encode("utf-16-le"),
         ["&1 네이버"]),
    ]

    def check(_, file, items):
        box.write_settings(file)
        run = box.run(*MENU, "--text", "駅")
        expect_menu(run, items, 0)

    check_rows(rows, check)


def roaming_folder(box):
    """A roaming folder of the box's own, and the path of the user's own
    settings file in it."""
    roaming = os.path.join(box.root, "roaming")
    user_file = os.path.join(roaming, "Kestrova", "Kestrova.ini")
    os.makedirs(os.path.dirname(user_file), exist_ok=True)
    return roaming, user_file


@case
def no_sites_to_choose(sandbox):
    # No named engine, or a file that cannot be read: no menu, one message
    # instead. (With no file at all, the built-in sites are listed.)
    box = sandbox()
    rows = [
        ("only [General]", settings(), (), lambda: no_sites(box)),
        ("a section without Prefix", settings() + b"[draft]\r\nSuffix=s\r\n", (),
         lambda: no_sites(box)),
        ("in English", settings(), ("--ui-language", "0409"), lambda: no_sites(box, False)),
    ]

    def check(_, file, args, message):
        box.write_settings(file)
        run = box.run(*MENU, *args, "--text", "駅")
        if run.menus:
            run.fail("a menu was shown: %r" % run.menus[1][0].items)
        run.expect_call(1, None, message())

    check_rows(rows, check)


@case
def sites_of_the_users_file(sandbox):
    # The user's own settings file, when it is there, is the one listed.
    box = sandbox()
    roaming, user_file = roaming_folder(box)
    with open(user_file, "wb") as f:
        f.write("[mine]\r\nTitle=自分の\r\nPrefix=https://mine.test/?q=\r\n".encode("utf-8-sig"))
    box.write_settings(SITES)
    run = box.run(*MENU, "--roaming-folder", windows_path(roaming), "--menu-choose", "1",
                  "--text", "駅")
    expect_menu(run, ["&1 自分の"], 1)
    run.expect_call(1, b"https://mine.test/?q=%E9%A7%85")


@case
def from_a_macro(sandbox):
    # A macro reaches the menu by the filter's name; its parameter is not
    # read, whatever it holds.
    box = sandbox()
    box.write_settings(SITES)
    for args in [("--only", "KestrovaMenu"), ("--only", "KestrovaMenu") + param("wiki"),
                 ("--only", "KestrovaMenu", "--param-null")]:
        run = box.run(*args, "--menu-choose", "2", "--text", "駅")
        expect_menu(run, SITE_ITEMS, 2)
        run.expect_call(1, b"https://wiki.test/?search=%B1%D8")


@case
def menu_allocation_failures(sandbox):
    # Every allocation of a call of the menu filter failing in turn (see
    # harness.every_allocation_failing): nothing is opened or shown, no menu
    # is left behind (the host stops a run that leaves one) and nothing is
    # held.
    box = sandbox()
    box.write_settings(SITES)
    harness.every_allocation_failing(box, [
        ("the menu of sites", (*MENU, "--menu-choose", "2"), b"https://wiki.test/?search=%B1%D8",
         None),
    ], "駅")


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
