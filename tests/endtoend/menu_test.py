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
# result, and no message to the owner; at the caret, the caret's rectangle
# kept clear (TPM_VERTICAL), and the menu above it (TPM_BOTTOMALIGN) when
# it does not fit below.
TPM_RETURNCMD_NONOTIFY = 0x0180
AT_CARET = TPM_RETURNCMD_NONOTIFY | 0x0040
ABOVE_CARET = AT_CARET | 0x0020
MF_STRING, MF_GRAYED, MF_SEPARATOR = 0, 1, 0x800
# The hosts' desktop (see tools/README.md): the editor's window, unless a
# case moves it, and the client areas inside it, the edit window's (which
# holds the caret) and the editor's own; the mouse pointer, inside them
# unless a case moves it; the work area of the one monitor.
WINDOW = (280, 120, 1240, 840)
CARET_ORIGIN = (300, 200)
EDITOR_CLIENT_ORIGIN = (290, 170)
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
NOTHING_SELECTED = ("(選択範囲なし: サイトのページを開きます)", "(Nothing selected: opens the site's page)")
NO_SITES = ("(サイトがありません)", "(no sites)")
EDIT_SITES = ("サイトの追加と編集...", "Add or edit sites...")
# The ids of the first site's item, below the query and a separator, and
# of the edit item below the five sites of SITES.
FIRST_SITE = 3
EDIT_ITEM = FIRST_SITE + len(SITE_ITEMS) + 1


def menu_items(query, sites, japanese=True):
    """The menu of sites as the host prints its items, (id, flags, text):
    the query (None: the header that says nothing is selected) with a
    separator, the sites (or the grayed
    item that says there are none), a separator and the edit item. Every
    item but a separator has its place from 1 as its id."""
    language = 0 if japanese else 1
    kinds = []
    header = NOTHING_SELECTED[language] if query is None else HEADER[language] % query
    kinds += [(MF_STRING | MF_GRAYED, header), (MF_SEPARATOR, "")]
    kinds += [(MF_STRING, site) for site in sites] or [(MF_STRING | MF_GRAYED, NO_SITES[language])]
    kinds += [(MF_SEPARATOR, ""), (MF_STRING, EDIT_SITES[language])]
    return [(0 if flags == MF_SEPARATOR else index, flags, text)
            for index, (flags, text) in enumerate(kinds, 1)]


def expect_menu(run, items, chosen, at=CURSOR, flags=TPM_RETURNCMD_NONOTIFY, exclude=None,
                call=1):
    """Call `call` tracked one menu, owned by the window the host passed,
    with `flags`, at `at`, keeping `exclude` clear (None: no TPMPARAMS),
    whose items are `items` (see menu_items), and the host answered
    `chosen`."""
    menus = run.menus.get(call, [])
    if len(menus) != 1:
        run.fail("call %d: %d menus, expected 1" % (call, len(menus)))
    menu = menus[0]
    got = (menu.owner, menu.flags, (menu.point_x, menu.point_y), menu.exclude, menu.items, menu.chosen)
    wanted = (run.windows.get(call), flags, at, exclude, items, chosen)
    if got != wanted:
        run.fail("call %d: menu owner=%r flags=%#x at %r exclude %r items %r chosen %d, expected "
                 "owner=%r flags=%#x at %r exclude %r items %r chosen %d"
                 % ((call,) + got + wanted))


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
    # Next to the text, inside the editor: below the caret when it lies in
    # its window's client area, keeping it clear, and above it when the menu
    # does not fit below in the work area; else at the pointer inside the
    # editor's window; else at the client area's top-left corner. What the
    # system cannot say (a call failing) is not guessed. The menu of SITES
    # under the query 駅 is 150 pixels tall by the hosts' metrics: 7 items
    # of 18, 2 separators of 9, edges of 6.
    box = sandbox()
    box.write_settings(SITES)
    caret = ("--caret", "10,20,12,36")
    on_screen = (310, 220, 312, 236)
    below = ((310, 236), AT_CARET, on_screen)
    above = ((310, 220), ABOVE_CARET, on_screen)
    # A caret scrolled out of view, above the client area (screen y -390).
    scrolled_out = ("--caret", "28,-606,30,-590")
    outside = ("--cursor", "1500,900")
    at_pointer = ((500, 300), TPM_RETURNCMD_NONOTIFY, None)
    pointer = ("--cursor", "500,300")

    def plain(point):
        return (point, TPM_RETURNCMD_NONOTIFY, None)

    # The editor's window low on the screen: its caret's line 44 pixels
    # above the work area's bottom.
    low = ("--window", "280,300,1240,1040", "--caret", "10,600,12,616")
    low_caret = (310, 980, 312, 996)
    rows = [
        ("the caret in the client area", caret, below),
        ("the caret above the client area", scrolled_out + pointer, at_pointer),
        ("the caret below it", ("--caret", "10,700,12,716") + pointer, at_pointer),
        ("the caret above it, the pointer outside the window", scrolled_out + outside,
         plain(CARET_ORIGIN)),
        ("no caret, the pointer where the host keeps it", (), plain(CURSOR)),
        ("no caret, the pointer outside the window: the editor's client area", ("--cursor",
                                                                                 "123,456"),
         plain(EDITOR_CLIENT_ORIGIN)),
        ("near the work area's bottom: above the caret", low, ((310, 980), ABOVE_CARET,
                                                               low_caret)),
        ("just room enough below", caret + ("--work-area", "0,0,1920,386"), below),
        ("one pixel short", caret + ("--work-area", "0,0,1920,385"), above),
        ("as much room above as below: below", caret + ("--work-area", "0,86,1920,370"), below),
        # The editor's thread is not the foreground thread, whose caret (it
        # has none) is not the editor's.
        ("another program's thread in the foreground", caret + ("--foreground-elsewhere",),
         below),
        ("no caret known", caret + ("--fail-call", "GetGUIThreadInfo"), plain(CURSOR)),
        ("the caret's window not on the screen", caret + pointer + ("--fail-call",
                                                                     "ClientToScreen"),
         at_pointer),
        ("nor the editor's, the pointer outside", ("--fail-call", "ClientToScreen") + outside,
         plain(WINDOW[:2])),
        ("no client area", caret + ("--fail-call", "GetClientRect"), plain(CURSOR)),
        ("no window: the pointer not known to be inside", scrolled_out + ("--fail-call",
                                                                           "GetWindowRect"),
         plain(CARET_ORIGIN)),
        ("no pointer", ("--fail-call", "GetCursorPos"), plain(EDITOR_CLIENT_ORIGIN)),
        ("no monitor: below", low + ("--fail-call", "MonitorFromPoint"),
         ((310, 996), AT_CARET, low_caret)),
        ("no work area: below", low + ("--fail-call", "GetMonitorInfoW"),
         ((310, 996), AT_CARET, low_caret)),
    ]

    def check(_, args, place):
        at, flags, exclude = place
        run = box.run(*MENU, *args, "--text", "駅")
        expect_menu(run, menu_items("駅", SITE_ITEMS), 0, at, flags, exclude)
        run.expect_call(1, None)

    check_rows(rows, check)


@case
def the_query_at_the_top(sandbox):
    # What the search will use, up to 24 characters and "…" for more, above
    # the sites; for a selection of nothing but white space, which opens
    # each site's page, that nothing is selected. Each row: the selection
    # (UTF-16 units as the host passes them), the sites, and the query shown
    # (None: nothing selected).
    box = sandbox()
    prefix = "https://c.test/?q="
    long_site = "[cut]\r\nPrefix=%s%s\r\n" % (prefix, "x" * (box.target.url_limit - 9 - len(prefix)))
    # [General], no item of its own, leaves 9 bytes too, for the groups that
    # list it.
    long_general = ("[General]\r\nPrefix=%s%s\r\nSuffix=\r\n[a]\r\nPrefix=AA:\r\n"
                    % (prefix, "x" * (box.target.url_limit - 9 - len(prefix))))
    group_items = ["&1 a", "&2 g (2 サイト)"]
    rows = [
        ("short", "駅", SITES, "駅"),
        ("tidied", " \u3000東京\r\n\t駅 ", SITES, "東京 駅"),
        ("24 characters and more", "abcdefghijklmnopqrstuvwxyz", SITES,
         "abcdefghijklmnopqrstuvwx…"),
        ("24 characters", "abcdefghijklmnopqrstuvwx", SITES, "abcdefghijklmnopqrstuvwx"),
        ("an &", "R&D", SITES, "R&&D"),
        ("a control character", "a\bb", SITES, "a\ufffdb"),
        # The site leaves 9 bytes of query: 東 in UTF-8, and "…" for the rest.
        ("a selection the URL's limit cuts", "東京 駅", long_site.encode(), "東…"),
        ("cut by a group's site", "東京 駅",
         (long_general + "[g]\r\nSites=a, general\r\n").encode(), "東…", group_items),
        # A group at fault searches none of its sites.
        ("not by a group at fault", "東京 駅",
         (long_general + "[g]\r\nSites=general, wiki\r\n").encode(), "東京 駅", group_items),
        ("empty", "", SITES, None),
        ("white space only", " \u3000\r\n", SITES, None),
    ]

    def check(_, text, file, query, sites=None):
        box.write_settings(file)
        path = os.path.join(box.root, "selection.txt")
        with open(path, "wb") as stream:
            stream.write(text.encode("utf-16-le"))
        run = box.run(*MENU, "--text-utf16", windows_path(path))
        sites = sites or (["&1 cut"] if file is not SITES else SITE_ITEMS)
        expect_menu(run, menu_items(query, sites), 0)
        run.expect_call(1, None)

    check_rows(rows, check)
    # In English.
    box.write_settings(SITES)
    for text, query in (("東京 駅", "東京 駅"), (" \t", None)):
        run = box.run(*MENU, "--ui-language", "0409", "--text", text)
        expect_menu(run, menu_items(query, SITE_ITEMS, japanese=False), 0)


@case
def menu_texts(sandbox):
    # Titles as written in every encoding (an & shown as it is), and access
    # keys 1 to 9, 0, A to Z for the first 36 of 40 engines.
    box = sandbox()
    forty = "".join("[e%d]\r\nPrefix=https://e%d.test/?q=\r\n" % (number, number) for number in range(40))
    keys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    rows = [
        ("40 engines", forty.encode(), ["&%s e%d" % (keys[number], number) for number in range(36)] +
         ["e%d" % number for number in range(36, 40)]),
        ("Japanese titles in UTF-8", "[a]\r\nTitle=価格.com\r\nPrefix=p\r\n[b]\r\nTitle=A&B 辞書\r\n"
         "Prefix=q\r\n".encode(), ["&1 価格.com", "&2 A&&B 辞書"]),
        ("a Korean title in UTF-16", b"\xff\xfe" + "[k]\r\nTitle=네이버\r\nPrefix=p\r\n".encode("utf-16-le"),
         ["&1 네이버"]),
        # A group of more sites than it may have: its item counts them all.
        ("a group of 11 sites", (forty[:forty.index("[e11]")] + "[g]\r\nSites=" +
                                 ", ".join("e%d" % number for number in range(11)) + "\r\n").encode(),
         ["&%s e%d" % (keys[number], number) for number in range(11)] + ["&B g (11 サイト)"]),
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
    with open(user_file, "wb") as stream:
        stream.write("[mine]\r\nTitle=自分の\r\nPrefix=https://mine.test/?q=\r\n".encode("utf-8-sig"))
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
    rows = [("item %d of %d" % (nth, items), nth) for nth in (1, 2, FIRST_SITE + 1, items)]

    def check(_, nth):
        run = box.run(*MENU, "--fail-append-menu", str(nth), "--menu-choose", str(FIRST_SITE),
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
