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
from harness import TEST_PREFIX, check_rows, param, settings, windows_path

CASES, case = harness.case_table()

MENU = ("--filter", "KestrovaMenu")
# What the plug-in asks of TrackPopupMenuEx: the chosen item's id as the
# result, and no message to the owner.
TPM_RETURNCMD_NONOTIFY = 0x0180
MF_STRING, MF_GRAYED, MF_SEPARATOR = 0, 1, 0x800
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
# The menu's texts that are not the sites', Japanese and English.
HEADER = ('"%s" を検索', 'Search for "%s"')
NO_SITES = ("(サイトがありません)", "(no sites)")
EDIT_SITES = ("サイトの追加と編集...", "Add or edit sites...")
# The ids of the first site's item, below the query and a separator, and
# of the edit item below the five sites of SITES.
FIRST_SITE = 3
EDIT_ITEM = FIRST_SITE + len(SITE_ITEMS) + 1


def menu_items(query, sites, japanese=True):
    """The menu of sites as the host prints its items, (id, flags, text):
    the query (None: no header) with a separator, the sites (or the grayed
    item that says there are none), a separator and the edit item. Every
    item but a separator has its place from 1 as its id."""
    language = 0 if japanese else 1
    kinds = []
    if query is not None:
        kinds += [(MF_STRING | MF_GRAYED, HEADER[language] % query), (MF_SEPARATOR, "")]
    kinds += [(MF_STRING, site) for site in sites] or [(MF_STRING | MF_GRAYED, NO_SITES[language])]
    kinds += [(MF_SEPARATOR, ""), (MF_STRING, EDIT_SITES[language])]
    return [(0 if flags == MF_SEPARATOR else i, flags, text)
            for i, (flags, text) in enumerate(kinds, 1)]


def expect_menu(run, items, chosen, at=CURSOR, call=1):
    """Call `call` tracked one menu, owned by the window the host passed,
    with the plug-in's flags, at `at`, whose items are `items` (see
    menu_items), and the host answered `chosen`."""
    menus = run.menus.get(call, [])
    if len(menus) != 1:
        run.fail("call %d: %d menus, expected 1" % (call, len(menus)))
    menu = menus[0]
    if (menu.owner, menu.flags, (menu.x, menu.y), menu.items, menu.chosen) != (
            run.windows.get(call), TPM_RETURNCMD_NONOTIFY, at, items, chosen):
        run.fail("call %d: menu owner=%r flags=%#x at %r items %r chosen %d, expected owner=%r "
                 "flags=%#x at %r items %r chosen %d"
                 % (call, menu.owner, menu.flags, (menu.x, menu.y), menu.items, menu.chosen,
                    run.windows.get(call), TPM_RETURNCMD_NONOTIFY, at, items, chosen))


@case
def choose_a_site(sandbox):
    # Each row: the host's answer (the site chosen, from 1, or none:
    # cancelled) and what the search of 駅 then opens: exactly what a macro
    # naming that engine opens.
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

    def check(_, site, url):
        chosen = FIRST_SITE + site - 1 if site else 0
        choice = ("--menu-choose", str(chosen)) if chosen else ()
        run = box.run(*MENU, *choice, "--text", " 駅\r\n")
        expect_menu(run, menu_items("駅", SITE_ITEMS), chosen)
        run.expect_call(1, url)
        if site:
            # The same search as a macro naming the engine.
            name = ["google", "wiki", "kakaku", "notitle", "dup"][site - 1]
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
        expect_menu(run, menu_items("駅", SITE_ITEMS), 0, at)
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
        expect_menu(run, menu_items("駅", items), 0)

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
    # No named engine: the menu all the same, with one grayed item that says
    # so, and the edit item; no message. (With no settings file at all, the
    # built-in sites are listed: sites_test.py.)
    box = sandbox()
    rows = [
        ("only [General]", settings(), (), True),
        ("a section without Prefix", settings() + b"[draft]\r\nSuffix=s\r\n", (), True),
        ("in English", settings(), ("--ui-language", "0409"), False),
    ]

    def check(_, file, args, japanese):
        box.write_settings(file)
        # Neither the grayed item nor a separator can be chosen.
        for chosen in (0, 3, 4):
            choice = ("--menu-choose", str(chosen)) if chosen else ()
            run = box.run(*MENU, *args, *choice, "--text", "駅")
            expect_menu(run, menu_items("駅", [], japanese), 0)
            run.expect_call(1, None)

    check_rows(rows, check)


@case
def sites_of_the_users_file(sandbox):
    # The user's own settings file, when it is there, is the one listed.
    box = sandbox()
    roaming, user_file = roaming_folder(box)
    with open(user_file, "wb") as f:
        f.write("[mine]\r\nTitle=自分の\r\nPrefix=https://mine.test/?q=\r\n".encode("utf-8-sig"))
    box.write_settings(SITES)
    run = box.run(*MENU, "--roaming-folder", windows_path(roaming), "--menu-choose",
                  str(FIRST_SITE), "--text", "駅")
    expect_menu(run, menu_items("駅", ["&1 自分の"]), FIRST_SITE)
    run.expect_call(1, b"https://mine.test/?q=%E9%A7%85")


@case
def from_a_macro(sandbox):
    # A macro reaches the menu by the filter's name; its parameter is not
    # read, whatever it holds.
    box = sandbox()
    box.write_settings(SITES)
    for args in [("--only", "KestrovaMenu"), ("--only", "KestrovaMenu") + param("wiki"),
                 ("--only", "KestrovaMenu", "--param-null")]:
        run = box.run(*args, "--menu-choose", str(FIRST_SITE + 1), "--text", "駅")
        expect_menu(run, menu_items("駅", SITE_ITEMS), FIRST_SITE + 1)
        run.expect_call(1, b"https://wiki.test/?search=%B1%D8")


@case
def menu_item_not_added(sandbox):
    # AppendMenuW failing for one item (the system out of memory for it,
    # with no exception in the plug-in): no menu is tracked, none is left
    # behind (the host stops a run that leaves one), nothing is opened or
    # shown.
    box = sandbox()
    box.write_settings(SITES)
    items = len(menu_items("駅", SITE_ITEMS))
    rows = [("item %d of %d" % (k, items), k) for k in (1, 2, FIRST_SITE + 1, items)]

    def check(_, k):
        run = box.run(*MENU, "--fail-append-menu", str(k), "--menu-choose", str(FIRST_SITE),
                      "--text", "駅")
        if run.menus:
            run.fail("a menu was tracked: %r" % run.menus[1][0].items)
        run.expect_call(1, None)

    check_rows(rows, check)


@case
def menu_allocation_failures(sandbox):
    # Every allocation of a call of the menu filter failing in turn (see
    # harness.every_allocation_failing): nothing is opened or shown, no menu
    # is left behind (the host stops a run that leaves one) and nothing is
    # held.
    box = sandbox()
    box.write_settings(SITES)
    harness.every_allocation_failing(box, [
        ("the menu of sites", (*MENU, "--menu-choose", str(FIRST_SITE + 1)),
         b"https://wiki.test/?search=%B1%D8",
         None),
    ], "駅")


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
