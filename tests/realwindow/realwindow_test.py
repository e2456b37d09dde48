"""The 64-bit plug-in in real windows, as a person uses it: Wine's own
user32 and shell32, unpatched, on a virtual X display; the stand-in editor
(tools/standin-editor) applies the filter when F2 is pressed in its edit
control; keys and clicks come from outside the process (xdotool); Wine's
shell opens the stand-in browser (tools/standin-browser). What the rows check
is read back from the real windows by a second thread of the editor: the
popup menu's place and items, a message box's owner, modality and text, the
focus afterwards, the processes the call started.

Each row is one editor run in a display and Wine server of its own
(session.py). The prefix is made once by `prepare`.

usage: realwindow_test.py --list
       realwindow_test.py prepare STATE WINE WINESERVER TOOLS
       realwindow_test.py run STATE WINE WINESERVER TOOLS PLUGIN ROW
       realwindow_test.py screenshots OUTDIR STATE WINE WINESERVER TOOLS PLUGIN SETTINGS
"""
import os
import shutil
import subprocess
import sys
import time
from collections import namedtuple

import session as stage
from session import ENGLISH, JAPANESE, Failure, windows_path

MFT_SEPARATOR = 0x800

SITES = ("[General]\r\nPrefix=https://general.test/?q=\r\nSuffix=&general\r\n"
         "[one]\r\nTitle=サイト一\r\nPrefix=https://one.test/?q=\r\n"
         "[two]\r\nTitle=Site Two\r\nPrefix=https://two.test/?q=\r\nSuffix=&two\r\n"
         "[three]\r\nTitle=三番\r\nPrefix=https://three.test/?q=\r\nEncode=SJIS\r\n"
         ).encode("cp932")
SITE_ITEMS = ["&1 サイト一", "&2 Site Two", "&3 三番"]
# The selection: the second line, with white space to tidy.
TEXT = "first line\n  東京\t駅  \nthird line\n"
SELECTION = "  東京\t駅  "
QUERY = "%E6%9D%B1%E4%BA%AC%20%E9%A7%85"
URLS = {1: "https://one.test/?q=" + QUERY, 2: "https://two.test/?q=" + QUERY + "&two",
        3: "https://three.test/?q=%93%8C%8B%9E%20%89w"}

# What the editor prints (tools/README.md, "The stand-in editor").
Rect = namedtuple("Rect", "left top right bottom")


def rect(text):
    return Rect(*(int(number) for number in text.split(",")))


def fields(line):
    """A line's key=value fields; the text field is the rest of the line."""
    head, _, text = line.partition(" text=")
    result = dict(part.split("=", 1) for part in head.split() if "=" in part)
    if " text=" in line:
        result["text"] = text
    return result


def in_client(editor, menu):
    """Whether the menu's top-left corner lies in the editor's client area."""
    client = editor.client
    return client.left <= menu.left < client.right and client.top <= menu.top < client.bottom


class Editor:
    """The stand-in editor on a text, in a folder of its own beside its
    settings file, started and ready (its edit control has the focus)."""

    def __init__(self, session, settings, filter_name, window, scroll=0, calls=1,
                 language=JAPANESE, text=TEXT, selection=SELECTION, folder=None, system=JAPANESE):
        tools = session.tools
        self.session = session
        self.folder = folder or os.path.join(session.work, "editor")
        os.makedirs(self.folder, exist_ok=True)
        self.exe = os.path.join(self.folder, "standin-editor.exe")
        shutil.copy(tools.editor, self.exe)
        self.settings_path = os.path.join(self.folder, "Kestrova.ini")
        if settings is not None:
            with open(self.settings_path, "wb") as stream:
                stream.write(settings)
        text_path = os.path.join(session.work, "text.txt")
        with open(text_path, "w", encoding="utf-8", newline="\n") as stream:
            stream.write(text)
        start = text.replace("\n", "\r\n").index(selection.replace("\n", "\r\n"))
        end = start + len(selection.replace("\n", "\r\n"))
        self.browser_log = os.path.join(session.work, "browser.log")
        self.editor_log = os.path.join(session.work, "editor.log")
        env = session.env(language, system, KESTROVA_BROWSER_LOG=windows_path(self.browser_log),
                          KESTROVA_EDITOR_LOG=windows_path(self.editor_log))
        self.program = stage.Program(session, [
            self.exe, "--plugin", windows_path(tools.plugin), "--filter", filter_name,
            "--window", ",".join(str(number) for number in window), "--text-file", windows_path(text_path),
            "--select", "%d,%d" % (start, end), "--scroll", str(scroll), "--calls", str(calls)],
            env)
        ready = fields(self.program.wait_for("ready "))
        self.window, self.client = rect(ready["window"]), rect(ready["client"])
        self.caret, self.screen = rect(ready["caret"]), rect(ready["screen"])
        self.calls = 0

    def fail(self, message):
        raise Failure("%s\n--- the editor: %s" % (message, self.program.describe()))

    def apply(self):
        """Presses F2, which applies the filter; waits for the call."""
        self.calls += 1
        self.session.xdotool("key", "F2")
        self.program.wait_for("call %d " % self.calls)

    def shown(self):
        """What the call shows next: ("menu", rect, items) with the items as
        (id, type, state, text), or ("message", fields)."""
        lines = []
        while True:
            line = self.program.wait_for("")
            if line.startswith("shown "):
                break
            lines.append(line)
        if line.startswith("shown menu"):
            menu = fields(lines[0])
            items = [(int(item["id"]), int(item["type"], 16), int(item["state"], 16), item["text"])
                     for item in map(fields, lines[1:])]
            return "menu", rect(menu["rect"]), items
        return "message", fields(lines[0])

    def settle(self):
        """The call's end: its result, where the focus is, the processes it
        started (each line as printed)."""
        seen = []
        while True:
            line = self.program.wait_for("")
            if line.startswith("ended "):
                return seen
            seen.append(line)

    def close(self):
        self.program.wait_for("exit")
        self.program.finish()

    def logged(self, path):
        try:
            with open(path, encoding="utf-8") as stream:
                return stream.read().splitlines()
        except FileNotFoundError:
            return []


# Where the editor's window stands: in the middle of the screen, or with its
# bottom at the screen's bottom.
MIDDLE = (100, 100, 520, 300)


def bottom_window():
    width, height = stage.SCREEN
    return (100, height - 260, 520, 260)


Row = namedtuple("Row", "keys site")


def press(editor, keys, menu):
    """Presses the row's keys: a list of key names, or a function of the
    editor and the menu that presses them."""
    if callable(keys):
        keys(editor, menu)
    else:
        editor.session.xdotool("key", *keys)


def arrows_to_site_2(editor, menu):
    """Down to the third site, Up to the second, Enter: the arrows step over
    separators only, from no item selected."""
    _, _, items = menu
    steps = [item for item in items if not item[1] & MFT_SEPARATOR]
    texts = [item[3] for item in steps]
    if SITE_ITEMS[2] not in texts:
        editor.fail("the menu has no item %r: %r" % (SITE_ITEMS[2], items))
    downs = texts.index(SITE_ITEMS[2]) + 1
    editor.session.xdotool("key", *(["Down"] * downs), "Up", "Return")


def click_outside(editor, menu):
    """A click into the edit control, away from the menu."""
    _, at, _ = menu
    point_x, point_y = editor.client.right - 30, editor.client.bottom - 10
    if at.left <= point_x < at.right and at.top <= point_y < at.bottom:
        editor.fail("the point to click, (%d, %d), lies in the menu %r" % (point_x, point_y, at))
    editor.session.xdotool("mousemove", str(point_x), str(point_y), "click", "1")


# The menu of sites in the middle of the screen, each row a way to leave it:
# the keys pressed, and the site that opens (None: nothing opens).
MENU_ROWS = {
    "access_key_2_opens_site_2": Row(["2"], 2),
    "arrows_and_enter_choose": Row(arrows_to_site_2, 2),
    "escape_opens_nothing": Row(["Escape"], None),
    "a_click_outside_opens_nothing": Row(click_outside, None),
}


def check_menu_place(editor, menu):
    """The menu inside the editor's window, right below the caret line, at
    the caret."""
    _, at, _ = menu
    line = editor.caret.bottom - editor.caret.top
    if not in_client(editor, at):
        editor.fail("the menu %r opened outside the editor's client area %r" % (at, editor.client))
    if not editor.caret.bottom <= at.top < editor.caret.bottom + line:
        editor.fail("the menu %r is not right below the caret line %r" % (at, editor.caret))
    if abs(at.left - editor.caret.left) > line:
        editor.fail("the menu %r is not at the caret %r" % (at, editor.caret))


def check_sites(editor, menu):
    _, _, items = menu
    texts = [item[3] for item in items]
    listed = [text for text in texts if text in SITE_ITEMS]
    if listed != SITE_ITEMS:
        editor.fail("the menu's items %r do not list the sites %r in order" % (texts, SITE_ITEMS))


def check_settled(editor, settled, opened, focus=True, editors=0):
    """The call returned 0, left the focus in the edit control, and started
    exactly the browsers of `opened` (URLs), each of which ended with 0 and
    logged its URL, and `editors` editors, each of which ended with 0."""
    lines = " / ".join(settled)
    if "result %d 0" % editor.calls not in settled:
        editor.fail("the call did not return 0: %s" % lines)
    if focus and not any(line.startswith("focus %d focus=edit " % editor.calls)
                         for line in settled):
        editor.fail("the focus is not back in the edit control: %s" % lines)
    children = [line for line in settled if line.startswith("child ")]
    expected = (["child %d exe=browser.exe code=0" % editor.calls] * len(opened) +
                ["child %d exe=standin-editor.exe code=0" % editor.calls] * editors)
    if sorted(children) != sorted(expected):
        editor.fail("the call started %r, expected %r" % (children, expected))
    logged = editor.logged(editor.browser_log)
    wanted = ['"%s" "%s"' % (stage.BROWSER, url) for url in opened]
    if logged != wanted:
        editor.fail("the stand-in browser logged %r, expected %r" % (logged, wanted))


def menu_row(name):
    row = MENU_ROWS[name]

    def check(session):
        editor = Editor(session, SITES, "KestrovaMenu", MIDDLE)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        check_menu_place(editor, menu)
        check_sites(editor, menu)
        press(editor, row.keys, menu)
        check_settled(editor, editor.settle(), [URLS[row.site]] if row.site else [])
        editor.close()

    check.__name__ = name
    return check


# Where the menu opens when the caret is not where the menu can go below it.
# Each row: the editor's window, its text and selection, how far it is
# scrolled, where the pointer stands (None: where it is), and the check of
# the menu's place.
def line_of(text, count):
    return "".join("line %d\n" % number for number in range(1, count + 1)) + text


def check_inside_client(editor, menu):
    """The caret out of view: the menu opens inside the editor's window, its
    top-left corner in the client area."""
    _, at, _ = menu
    if editor.client.top <= editor.caret.top < editor.client.bottom:
        editor.fail("the row's caret %r is in view in %r" % (editor.caret, editor.client))
    if not in_client(editor, at):
        editor.fail("the menu %r opened outside the editor's client area %r, the caret %r "
                    "being out of view" % (at, editor.client, editor.caret))


def check_at_pointer(point_x, point_y):
    def check(editor, menu):
        check_inside_client(editor, menu)
        _, at, _ = menu
        if (at.left, at.top) != (point_x, point_y):
            editor.fail("the menu %r did not open at the pointer (%d, %d)" % (at, point_x, point_y))
    return check


def check_above_caret(editor, menu):
    """Near the screen's bottom, where the menu does not fit below the caret
    line: it opens above it, the caret line left uncovered."""
    _, at, _ = menu
    if editor.caret.bottom + (at.bottom - at.top) <= editor.screen.bottom:
        editor.fail("the row's menu %r would fit below the caret %r on the screen %r" %
                    (at, editor.caret, editor.screen))
    if at.bottom > editor.caret.top or at.top < editor.screen.top:
        editor.fail("the menu %r covers the caret line %r or leaves the screen %r" %
                    (at, editor.caret, editor.screen))
    if abs(at.left - editor.caret.left) > editor.caret.bottom - editor.caret.top:
        editor.fail("the menu %r is not at the caret %r" % (at, editor.caret))


PlaceRow = namedtuple("PlaceRow", "window text scroll pointer check")
# The point of the client area where the pointer stands in the row that puts
# it there (the client area of MIDDLE starts near (104, 123)).
POINTER_INSIDE = (300, 250)
PLACE_ROWS = {
    "caret_out_of_view_pointer_elsewhere_menu_in_window":
        PlaceRow(MIDDLE, TEXT + line_of("", 80), 40, (1000, 740), check_inside_client),
    "caret_out_of_view_menu_at_pointer_in_window":
        PlaceRow(MIDDLE, TEXT + line_of("", 80), 40, POINTER_INSIDE,
                 check_at_pointer(*POINTER_INSIDE)),
    "near_the_screens_bottom_menu_above_caret_line":
        PlaceRow(bottom_window(), line_of(SELECTION + "\n", 40), 0, None, check_above_caret),
}


def place_row(name):
    row = PLACE_ROWS[name]

    def check(session):
        editor = Editor(session, SITES, "KestrovaMenu", row.window, scroll=row.scroll,
                        text=row.text)
        if row.pointer:
            session.xdotool("mousemove", *(str(number) for number in row.pointer))
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        row.check(editor, menu)
        session.xdotool("key", "Escape")
        check_settled(editor, editor.settle(), [])
        editor.close()

    return check


# The menu's height: Wine ignores the caret's rectangle that a menu must keep
# clear, so the plug-in tells the menu's height beforehand and opens it above
# the caret when it would not fit below. Each row: a menu of a number of
# items (the fewest the plug-in shows: with nothing selected, the grayed item
# that says so, "(no sites)", the edit item and two separators; 6 with two
# sites and nothing selected; 11 and 40 with a selection), measured in the middle of the screen, then opened with
# one pixel too little room below the caret (it must open above it, the caret
# line uncovered) and with 15% more room than it needs (it must open below):
# so the estimate lies between the real height and 15% more.
def numbered_sites(count):
    return ("[General]\r\nPrefix=https://general.test/?q=\r\n" + "".join(
        "[s%d]\r\nTitle=Site %d\r\nPrefix=https://s%d.test/?q=\r\n" % (number, number, number)
        for number in range(1, count + 1))).encode()


# One line selected, the first, so that the caret lies near the window's top.
HEIGHT_TEXT = "東京 駅\nsecond line\n"
HeightRow = namedtuple("HeightRow", "settings selection rooms")
# The rooms below the caret a row opens the menu with, from its height H,
# and where it must open.
NARROW_AND_ROOMY = ((lambda height: height - 1, "above"), (lambda height: height * 115 // 100,
                                                          "below"))
HEIGHT_ROWS = {
    5: HeightRow(lambda: numbered_sites(0), "\n", NARROW_AND_ROOMY),
    6: HeightRow(lambda: numbered_sites(2), "\n", NARROW_AND_ROOMY),
    11: HeightRow(lambda: numbered_sites(7), "東京 駅", NARROW_AND_ROOMY),
    40: HeightRow(lambda: numbered_sites(36), "東京 駅", NARROW_AND_ROOMY),
}
# The menu of the release's Kestrova.ini (12 items, 194 pixels under Wine)
# with 13 pixels to spare below the caret (207 free): it opens below.
LITTLE_ROOM = HeightRow(lambda: release_settings(), "東京 駅",
                        ((lambda height: height + 13, "below"),))
HEIGHT_WINDOW = (100, 100, 420, 100)


def open_menu_at(session, row, count, window, system=JAPANESE):
    """The row's menu opened in an editor at `window`: the editor and the
    menu, checked to have `count` items."""
    editor = Editor(session, row.settings(), "KestrovaMenu", window, text=HEIGHT_TEXT,
                    selection=row.selection, language=system, system=system)
    editor.apply()
    menu = editor.shown()
    if menu[0] != "menu":
        editor.fail("expected the menu of sites, saw %r" % (menu,))
    if len(menu[2]) != count:
        editor.fail("the row is built for a menu of %d items, the menu has %d: %r" %
                    (count, len(menu[2]), menu[2]))
    return editor, menu


def close_menu(session, editor):
    session.xdotool("key", "Escape")
    check_settled(editor, editor.settle(), [])
    editor.close()


def height_row(count, row):
    def check(session):
        editor, menu = open_menu_at(session, row, count, HEIGHT_WINDOW)
        _, at, _ = menu
        height = at.bottom - at.top
        # Where the caret's bottom lies below the window's top edge.
        offset = editor.caret.bottom - HEIGHT_WINDOW[1]
        close_menu(session, editor)
        for room_for, side in row.rooms:
            room = room_for(height)
            bottom = editor.screen.bottom - room
            if bottom - editor.caret.bottom + editor.caret.top - editor.screen.top <= room:
                raise Failure("the screen %r is too small for %d pixels both below and above "
                              "the caret" % (editor.screen, room))
            window = (HEIGHT_WINDOW[0], bottom - offset) + HEIGHT_WINDOW[2:]
            placed, menu = open_menu_at(session, row, count, window)
            _, at, _ = menu
            if placed.caret.bottom != bottom:
                placed.fail("the caret's bottom is at %d, the row needs it at %d" %
                            (placed.caret.bottom, bottom))
            if at.bottom - at.top != height:
                placed.fail("the menu %r is not %d pixels tall as in the middle" % (at, height))
            line = placed.caret.bottom - placed.caret.top
            if side == "below" and not placed.caret.bottom <= at.top < placed.caret.bottom + line:
                placed.fail("the menu of %d items, %d pixels tall, opened at %r, not below the "
                            "caret %r with %d pixels free below it: the plug-in thinks it "
                            "taller than it is" % (count, height, at, placed.caret, room))
            if side == "above" and not (at.bottom <= placed.caret.top and
                                        at.top >= placed.screen.top):
                placed.fail("the menu of %d items, %d pixels tall, opened at %r, not above the "
                            "caret %r with %d pixels free below it: the plug-in thinks it "
                            "shorter than it is" % (count, height, at, placed.caret, room))
            close_menu(session, placed)

    return check


# The release's own Kestrova.ini, as the zip ships it (scripts/sample-ini).
SAMPLE_INI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                          "sample-ini")


def release_settings():
    made = subprocess.run(["bash", SAMPLE_INI], capture_output=True)
    if made.returncode != 0:
        raise Failure("%s ended with %s:\n%s" % (SAMPLE_INI, stage.describe_exit(made.returncode),
                                                 made.stderr.decode("utf-8", "replace")))
    return made.stdout


def written_titles(settings, system):
    """The title of each site of a settings file in UTF-8, in file order, as
    the file writes it for the system's interface language (Title[en] on an
    English system, where there is one; else Title): each section but
    [General] that has a Prefix or a Url."""
    sections = {}
    keys = None
    for line in settings.decode("utf-8-sig").splitlines():
        if line.startswith("[") and line.endswith("]"):
            keys = sections.setdefault(line[1:-1], {})
        elif keys is not None and "=" in line and not line.startswith(";"):
            name, value = line.split("=", 1)
            keys[name] = value
    return [keys.get("Title[en]", keys["Title"]) if system == ENGLISH else keys["Title"]
            for name, keys in sections.items()
            if name != "General" and ("Prefix" in keys or keys.get("Url"))]


def release_sample_row(system):
    """The release's Kestrova.ini beside the editor, on a Japanese and on an
    English system (code page 1252): every site under its title as written,
    not the file's bytes read in the system's code page."""
    def check(session):
        settings = release_settings()
        wanted = ["&%d %s" % (number, title)
                  for number, title in enumerate(written_titles(settings, system), 1)]
        editor = Editor(session, settings, "KestrovaMenu", MIDDLE, language=system,
                        system=system)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        sites = [item[3] for item in menu[2]
                 if not item[1] & MFT_SEPARATOR and item[3].startswith("&")]
        if sites != wanted:
            editor.fail("the menu lists the sites %r, expected the titles as written %r" %
                        (sites, wanted))
        close_menu(session, editor)

    return check


MFS_GRAYED = 0x3
# The menu's own items, by the user's interface language: the query it will
# search for, grayed at its top above a separator, and the edit item, last
# below a separator.
MENU_TEXTS = {
    JAPANESE: ('"東京 駅" を検索', "サイトの追加と編集..."),
    ENGLISH: ('Search for "東京 駅"', "Add or edit sites..."),
}


def check_menu_texts(editor, menu, language):
    _, _, items = menu
    header, edit = MENU_TEXTS[language]
    # A separator's state does not count (Wine's say grayed).
    seen = [("separator",) if item[1] & MFT_SEPARATOR else
            ("grayed" if item[2] & MFS_GRAYED else "enabled", item[3]) for item in items]
    wanted_top = [("grayed", header), ("separator",)]
    wanted_end = [("separator",), ("enabled", edit)]
    if seen[:2] != wanted_top or seen[-2:] != wanted_end:
        editor.fail("the menu's items are %r; expected the grayed "
                    "query %r at the top and the item %r last, each beside a separator" %
                    (seen, header, edit))


def menu_texts_row(language):
    def check(session):
        editor = Editor(session, SITES, "KestrovaMenu", MIDDLE, language=language)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        check_menu_texts(editor, menu, language)
        session.xdotool("key", "Escape")
        check_settled(editor, editor.settle(), [])
        editor.close()

    return check


def edit_item_opens_the_users_file(session):
    """The edit item, last in the menu (Up from no item), makes the user's
    own settings file in the roaming folder and starts the editor that runs
    the plug-in on it."""
    user_folder = os.path.join(session.tools.roaming(), "Kestrova")
    shutil.rmtree(user_folder, ignore_errors=True)
    try:
        editor = Editor(session, SITES, "KestrovaMenu", MIDDLE)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        session.xdotool("key", "Up", "Return")
        check_settled(editor, editor.settle(), [], editors=1)
        user = os.path.basename(os.path.dirname(os.path.dirname(session.tools.roaming())))
        path = r"C:\users\%s\AppData\Roaming\Kestrova\Kestrova.ini" % user
        opened = editor.logged(editor.editor_log)
        if [line.lower() for line in opened] != ["opened " + path.lower()]:
            editor.fail("the editor started by the edit item logged %r, expected %r" %
                        (opened, ["opened " + path]))
        if not os.path.isfile(os.path.join(user_folder, "Kestrova.ini")):
            editor.fail("the edit item made no file %s" % path)
        editor.close()
    finally:
        shutil.rmtree(user_folder, ignore_errors=True)


# The site that no program opens: no program is registered for its scheme,
# and Wine 8.0's shell refuses such a URL with ERROR_INVALID_NAME.
NO_PROGRAM = "kestrova-none://search.test"


def check_message(editor, shown, text):
    """A message box owned by the editor's window, modal, saying `text`."""
    if shown[0] != "message":
        editor.fail("expected a message box, saw %r" % (shown,))
    box = shown[1]
    seen = {key: box.get(key) for key in ("owner", "modal", "caption", "text")}
    wanted = {"owner": "editor", "modal": "yes", "caption": "Kestrova", "text": text}
    if seen != wanted:
        editor.fail("the message box shows %r,\nexpected %r" % (seen, wanted))


def unreadable(editor, language):
    """The message for a settings file that another program holds open for
    writing, with Wine's text for the sharing violation."""
    path = windows_path(editor.settings_path)
    if language == JAPANESE:
        return ("設定ファイル「%s」を読み込めません: 共有違反です。ファイルを開いているほかの"
                "プログラムを閉じるか、ファイルのアクセス許可を確かめてください。" % path)
    return ('The settings file "%s" cannot be read: Sharing violation. Close any program that '
            "holds it open, or check that you may read it." % path)


def no_browser(editor, language):
    """The message for a site no program opens, with Wine's text for it."""
    if language == JAPANESE:
        return ("サイト「%s」を開けません: 名前は正しくありません。既定のブラウザーが設定されて"
                "いるか確かめてください。" % NO_PROGRAM)
    return ("Windows cannot open the site %s: Invalid name. Check that a default web browser is "
            "set in Windows' settings." % NO_PROGRAM)


# [General] with an Encode the plug-in does not send, and with a Prefix too
# long for any URL: their messages name the settings file too.
UNSENT = b"[General]\r\nPrefix=https://general.test/?q=\r\nEncode=EUC-KR\r\n"
TOO_LONG = b"[General]\r\nPrefix=https://general.test/?q=" + b"p" * 2000 + b"\r\nSuffix=\r\n"


def unsent_encoding(editor, language):
    path = windows_path(editor.settings_path)
    if language == JAPANESE:
        return ("設定ファイル「%s」の [General] の Encode「EUC-KR」は、このプラグインが送れない"
                "文字コードです。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取る"
                "ものにしてください。" % path)
    return ('The Encode "EUC-KR" of [General] in the settings file "%s" names an encoding the '
            "plug-in cannot send. Set it to UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP, whichever "
            "the site takes." % path)


def address_too_long(editor, language):
    # Under Wine the plug-in opens URLs of up to 960 characters.
    path = windows_path(editor.settings_path)
    length = len(TOO_LONG.split(b"Prefix=")[1].split(b"\r\n")[0])
    if language == JAPANESE:
        return ("設定ファイル「%s」の [General] の Prefix と Suffix は合わせて %d 文字あり、開ける "
                "URL の上限 960 文字を超えています。Prefix と Suffix を短くしてください。" %
                (path, length))
    return ('The Prefix and Suffix of [General] in the settings file "%s" are %d characters '
            "together, more than the 960 an address may have. Shorten them." % (path, length))


# A search that opens nothing and says why: the settings file, whether it is
# held open for writing by another program while the first call runs, and
# the message; then a second call in the same process, which opens the URL
# given (None: the second call fails as the first).
MessageRow = namedtuple("MessageRow", "settings held message second")
MESSAGE_CAUSES = {
    "unreadable_settings": MessageRow(SITES, True, unreadable,
                                      "https://general.test/?q=" + QUERY + "&general"),
    "failing_shell": MessageRow(("[General]\r\nPrefix=%s/?q=\r\nSuffix=\r\n" % NO_PROGRAM)
                                .encode(), False, no_browser, None),
    "unsent_encoding": MessageRow(UNSENT, False, unsent_encoding, None),
    "address_too_long": MessageRow(TOO_LONG, False, address_too_long, None),
}


def message_row(cause, language):
    """The first call shows a message box; Enter closes it and the focus is
    back in the text; the second call, in the same process, behaves as the
    row says."""
    row = MESSAGE_CAUSES[cause]

    def check(session):
        holder = None
        editor = Editor(session, row.settings, "Kestrova", MIDDLE, calls=2, language=language,
                        system=language)
        try:
            if row.held:
                holder = stage.Program(session, [session.tools.filterhost, "--hold",
                                                 windows_path(editor.settings_path)],
                                       session.env())
                holder.wait_for("held")
            for _ in range(1 if row.second else 2):
                editor.apply()
                check_message(editor, editor.shown(), row.message(editor, language))
                session.xdotool("key", "Return")
                check_settled(editor, editor.settle(), [])
            if holder:
                holder.send_line()
                holder.wait_for("released")
                holder.finish()
            if row.second:
                editor.apply()
                check_settled(editor, editor.settle(), [row.second])
            editor.close()
        finally:
            if holder:
                holder.kill()

    return check


# The built-in sites' titles in English, for a user whose Windows speaks
# English and who has no settings file.
ENGLISH_BUILT_IN_ITEMS = ["&1 Google (Japanese)", "&2 Google (English)", "&3 Wikipedia (Japanese)",
                          "&4 Weblio (Japanese dictionary)", "&5 Amazon.co.jp", "&6 Kakaku.com",
                          "&7 GitHub (code search)", "&8 DeepL (Japanese to English)"]


def english_titles_without_a_file(session):
    """No settings file, an English interface: the built-in sites under their
    English titles."""
    editor = Editor(session, None, "KestrovaMenu", MIDDLE, language=ENGLISH, system=ENGLISH)
    editor.apply()
    menu = editor.shown()
    if menu[0] != "menu":
        editor.fail("expected the menu of sites, saw %r" % (menu,))
    texts = [item[3] for item in menu[2]]
    listed = [text for text in texts if text.startswith("&")]
    if listed != ENGLISH_BUILT_IN_ITEMS:
        editor.fail("the menu lists %r, expected %r" % (listed, ENGLISH_BUILT_IN_ITEMS))
    session.xdotool("key", "Escape")
    check_settled(editor, editor.settle(), [])
    editor.close()


def a_long_title_is_cut(session):
    """A title of 300 characters shows its first 40 and "…", and the menu
    stays narrower than the editor's window; its site still opens."""
    title = "".join("%d長いタイトル" % (number % 10) for number in range(50))[:300]
    settings = ("[long]\r\nTitle=%s\r\nPrefix=https://long.test/?q=\r\n" % title).encode("utf-8")
    editor = Editor(session, settings, "KestrovaMenu", MIDDLE)
    editor.apply()
    menu = editor.shown()
    if menu[0] != "menu":
        editor.fail("expected the menu of sites, saw %r" % (menu,))
    _, at, items = menu
    wanted = "&1 " + title[:40] + "…"
    if wanted not in [item[3] for item in items]:
        editor.fail("the menu's items %r do not hold %r" % (items, wanted))
    if at.right - at.left >= editor.window.right - editor.window.left:
        editor.fail("the menu %r is as wide as the editor's window %r or wider" %
                    (at, editor.window))
    session.xdotool("key", "1")
    check_settled(editor, editor.settle(), ["https://long.test/?q=" + QUERY])
    editor.close()


# A selection that is empty once tidied: the menu's top says so, and a site
# chosen opens its page (its Prefix and Suffix alone), as the first filter
# opens [General]'s. Each row: the selection in the text, the language.
BLANK = "first line\n \t \nthird line\n"
NOTHING_SELECTED = {JAPANESE: "(選択範囲なし: サイトのページを開きます)",
                    ENGLISH: "(Nothing selected: opens the site's page)"}
NOTHING_ROWS = {
    "empty_selection_japanese": ("", JAPANESE),
    "empty_selection_english": ("", ENGLISH),
    "white_space_selection_japanese": (" \t ", JAPANESE),
    "white_space_selection_english": (" \t ", ENGLISH),
}


def nothing_selected_row(name):
    selection, language = NOTHING_ROWS[name]

    def check(session):
        editor = Editor(session, SITES, "KestrovaMenu", MIDDLE, calls=1, language=language,
                        system=language, text=BLANK, selection=selection)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        seen = [("separator",) if item[1] & MFT_SEPARATOR else
                ("grayed" if item[2] & MFS_GRAYED else "enabled", item[3]) for item in menu[2]]
        if seen[:2] != [("grayed", NOTHING_SELECTED[language]), ("separator",)]:
            editor.fail("the menu's items are %r; expected %r grayed at the top" %
                        (seen, NOTHING_SELECTED[language]))
        session.xdotool("key", "2")
        check_settled(editor, editor.settle(), ["https://two.test/?q=&two"])
        editor.close()

    return check


# A selection that is one web address: the item that opens it stands right
# under the query, and its access key opens the address as selected.
ADDRESS = "https://example.com/a?b=1#c"
ADDRESS_ITEMS = {
    JAPANESE: ('"https://example.com/a?b=…" を検索', "&/ このアドレスを開く: https://example.com/a?b=…"),
    ENGLISH: ('Search for "https://example.com/a?b=…"',
              "&/ Open this address: https://example.com/a?b=…"),
}


def address_item_row(language):
    def check(session):
        selection = "  %s\t" % ADDRESS
        editor = Editor(session, SITES, "KestrovaMenu", MIDDLE, language=language,
                        text="first line\n%s\nthird line\n" % selection, selection=selection)
        editor.apply()
        menu = editor.shown()
        if menu[0] != "menu":
            editor.fail("expected the menu of sites, saw %r" % (menu,))
        _, _, items = menu
        seen = [("separator",) if item[1] & MFT_SEPARATOR else
                ("grayed" if item[2] & MFS_GRAYED else "enabled", item[3]) for item in items]
        header, item = ADDRESS_ITEMS[language]
        wanted = [("grayed", header), ("enabled", item), ("separator",)]
        if seen[:3] != wanted:
            editor.fail("the menu's items are %r; expected %r at the top" % (seen, wanted))
        session.xdotool("key", "slash")
        check_settled(editor, editor.settle(), [ADDRESS])
        editor.close()

    return check


# Every menu row also checks the menu's place and its sites.
ROWS = {name: menu_row(name) for name in MENU_ROWS}
ROWS.update({name: place_row(name) for name in PLACE_ROWS})
ROWS["menu_texts_japanese"] = menu_texts_row(JAPANESE)
ROWS["menu_texts_english"] = menu_texts_row(ENGLISH)
ROWS["edit_item_opens_the_users_file"] = edit_item_opens_the_users_file
ROWS["english_titles_without_a_file"] = english_titles_without_a_file
ROWS["a_long_title_is_cut"] = a_long_title_is_cut
ROWS.update({name: nothing_selected_row(name) for name in NOTHING_ROWS})
ROWS.update({"menu_height_of_%d_items" % count: height_row(count, row)
             for count, row in HEIGHT_ROWS.items()})
ROWS["menu_fits_below_with_little_room_opens_below"] = height_row(12, LITTLE_ROOM)
ROWS["release_sample_titles_japanese"] = release_sample_row(JAPANESE)
ROWS["release_sample_titles_english"] = release_sample_row(ENGLISH)
ROWS["address_item_japanese"] = address_item_row(JAPANESE)
ROWS["address_item_english"] = address_item_row(ENGLISH)
for cause in MESSAGE_CAUSES:
    for suffix, language in (("japanese", JAPANESE), ("english", ENGLISH)):
        ROWS["%s_message_%s" % (cause, suffix)] = message_row(cause, language)


def settle_screen(session, area, path):
    """A screenshot of `area` once two in a row are the same: Wine draws a
    window's pixels onto the display a moment after it shows."""
    previous = None
    deadline = time.monotonic() + stage.HANG_GUARD
    while time.monotonic() < deadline:
        session.screenshot(path, area)
        with open(path, "rb") as stream:
            data = stream.read()
        if data == previous:
            return
        previous = data
        time.sleep(0.3)
    raise Failure("the screen did not settle within %d s" % stage.HANG_GUARD)


def union(*rects):
    return Rect(min(rect.left for rect in rects), min(rect.top for rect in rects),
                max(rect.right for rect in rects), max(rect.bottom for rect in rects))


def margin(area, pixels=12):
    width, height = stage.SCREEN
    return Rect(max(0, area.left - pixels), max(0, area.top - pixels),
                min(width, area.right + pixels), min(height, area.bottom + pixels))


def screenshots(session, folder, settings):
    """The menu of sites over the stand-in editor and one message box, with
    the Japanese interface, and the menu again on an English system, as PNGs
    in `folder`. The editor lies where an installed one would, so that the
    message names a path a user knows."""
    os.makedirs(folder, exist_ok=True)
    installed = os.path.join(session.tools.prefix, "drive_c", "Program Files", "Editor")
    shutil.rmtree(installed, ignore_errors=True)
    try:
        take_screenshots(session, folder, settings, installed)
    finally:
        shutil.rmtree(installed, ignore_errors=True)


def picture_of_menu(session, settings, installed, path, system):
    editor = Editor(session, settings, "KestrovaMenu", MIDDLE, folder=installed, language=system,
                    system=system)
    editor.apply()
    menu = editor.shown()
    if menu[0] != "menu":
        editor.fail("expected the menu of sites, saw %r" % (menu,))
    settle_screen(session, margin(union(editor.window, menu[1])), path)
    session.xdotool("key", "Escape")
    editor.settle()
    editor.close()


def take_screenshots(session, folder, settings, installed):
    picture_of_menu(session, settings, installed, os.path.join(folder, "menu-of-sites.png"),
                    JAPANESE)
    picture_of_menu(session, settings, installed,
                    os.path.join(folder, "menu-of-sites-english.png"), ENGLISH)

    # A message box opens in the middle of the screen: the editor too.
    width, height = stage.SCREEN
    middle = ((width - MIDDLE[2]) // 2, (height - MIDDLE[3]) // 2) + MIDDLE[2:]
    editor = Editor(session, settings, "Kestrova", middle, folder=installed)
    holder = stage.Program(session, [session.tools.filterhost, "--hold",
                                     windows_path(editor.settings_path)], session.env())
    try:
        holder.wait_for("held")
        editor.apply()
        shown = editor.shown()
        if shown[0] != "message":
            editor.fail("expected a message box, saw %r" % (shown,))
        settle_screen(session, margin(union(editor.window, rect(shown[1]["rect"]))),
                      os.path.join(folder, "message-box.png"))
        session.xdotool("key", "Return")
        editor.settle()
        editor.close()
    finally:
        holder.kill()


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(ROWS))
        return 0
    command, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    try:
        if command == "prepare" and len(args) == 4:
            stage.prepare(stage.Tools(*args))
            return 0
        if command == "run" and len(args) == 6 and args[5] in ROWS:
            with stage.Session(stage.Tools(*args[:5])) as session:
                ROWS[args[5]](session)
            print("ok:", args[5])
            return 0
        if command == "screenshots" and len(args) == 7:
            tools = stage.Tools(*args[1:6])
            # Prepared every time, so that a prefix made by an older stage
            # gets the pinned fonts before a picture is drawn.
            stage.prepare(tools)
            with open(args[6], "rb") as stream:
                settings = stream.read()
            with stage.Session(tools) as session:
                screenshots(session, args[0], settings)
            return 0
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
