"""End-to-end tests of the built-in sites and of the menu's last item, which
opens the user's own settings file to add and edit sites, through a filter
host (see harness.py for the two targets). With no settings file anywhere,
the plug-in reads the sample it ships as if it were the file; choosing the
edit item opens %APPDATA%\\Kestrova\\Kestrova.ini in the editor (the host's
own executable, which the hosts record instead of starting), making it
first from the machine's file or the built-in sample.

usage: sites_test.py --list
       sites_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, ERROR_ACCESS_DENIED, ERROR_DISK_FULL,
                     ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, SETTINGS_SIZE_LIMIT, TEST_PREFIX,
                     built_in_engine_missing, check_rows, engine_missing, padded, param, settings,
                     windows_path)

CASES, case = harness.case_table()

MENU = ("--filter", "KestrovaMenu")
# The menu's last item, in Japanese and in English.
EDIT_ITEMS = ("サイトの追加と編集...", "Add or edit sites...")
SEE_MASK_FLAG_NO_UI = 0x400

# The shipped sample, as the plug-in carries it and writes it for a user:
# UTF-8 with a byte-order mark and CR LF line ends.
SAMPLE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "package",
                             "Kestrova.ini")
with open(SAMPLE_SOURCE, "rb") as _sample_file:
    BUILT_IN_BYTES = b"\xef\xbb\xbf" + _sample_file.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")

# The eight built-in sites: the macro's name, the menu item, and the search
# of 駅 (UTF-8 %E9%A7%85, Shift_JIS %89w).
BUILT_IN_SITES = [
    ("google", "&1 Google (日本語)", b"https://www.google.co.jp/search?hl=ja&q=%E9%A7%85&lr=lang_ja"),
    ("google-en", "&2 Google (英語)", b"https://www.google.com/search?hl=en&q=%E9%A7%85"),
    ("wikipedia", "&3 Wikipedia 日本語版", b"https://ja.wikipedia.org/w/index.php?search=%E9%A7%85"),
    ("weblio", "&4 Weblio 辞書", b"https://www.weblio.jp/content/%E9%A7%85"),
    ("amazon", "&5 Amazon.co.jp", b"https://www.amazon.co.jp/s?k=%E9%A7%85"),
    ("kakaku", "&6 価格.com", b"https://kakaku.com/search_results/%89w/"),
    ("github", "&7 GitHub (コード検索)", b"https://github.com/search?q=%E9%A7%85&type=code"),
    ("deepl", "&8 DeepL 翻訳 (日本語→英語)", b"https://www.deepl.com/translator#ja/en/%E9%A7%85"),
]
SITE_ITEMS = [item for _, item, _ in BUILT_IN_SITES]

# A machine's settings file as an administrator would leave it, in code
# page 932.
MACHINE = "\r\n".join(["[General]", "Prefix=" + TEST_PREFIX.decode(), "Encode=SJIS",
                       "[jisho]", "Title=辞書", "Prefix=https://jisho.test/?q=", ""]).encode("cp932")


class Place:
    """A sandbox's places: its roaming folder (made, empty) and the user's
    own settings file's path in it."""

    def __init__(self, box):
        self.box = box
        self.roaming = os.path.join(box.root, "roaming")
        os.makedirs(self.roaming)
        self.folder = os.path.join(self.roaming, "Kestrova")
        self.user_file = os.path.join(self.folder, "Kestrova.ini")
        self.args = ("--roaming-folder", windows_path(self.roaming))

    def user_bytes(self):
        """The user's file's bytes, or None when no file stands there."""
        if not os.path.isfile(self.user_file):
            return None
        with open(self.user_file, "rb") as stream:
            return stream.read()


def site_items(menu):
    """The items of a menu that are sites: those with an access key."""
    return [text for _, _, text in menu.items if text.startswith("&")]


def choose_site(box, args, item, text="駅"):
    """Runs the menu of sites and chooses the item `item` (its text), as a
    user does: the menu shown once to find the item's id, then again to
    choose it. Returns the second run."""
    first = box.run(*MENU, *args, "--text", text)
    first.expect_call(1, None)
    menus = first.menus.get(1, [])
    ids = [item_id for item_id, _, shown in (menus[0].items if len(menus) == 1 else []) if shown == item]
    if len(ids) != 1:
        first.fail("no single menu item %r to choose" % item)
    return box.run(*MENU, *args, "--menu-choose", str(ids[0]), "--text", text)


def choose_edit_item(box, args):
    """Runs the menu of sites and chooses the item that edits them."""
    japanese = "0409" not in args
    return choose_site(box, args, EDIT_ITEMS[0 if japanese else 1])


@case
def built_in_sites(sandbox):
    # No settings file beside the editor or in the roaming folder: the
    # built-in sites are the settings. Each row: host options and what the
    # search of 駅 opens, or the message shown.
    box = sandbox()
    place = Place(box)
    rows = [
        ("the first filter searches [General]", (), DEFAULT_PREFIX + b"%E9%A7%85" + DEFAULT_SUFFIX),
        ("General named", param("GENERAL"), DEFAULT_PREFIX + b"%E9%A7%85" + DEFAULT_SUFFIX),
        ("a name in another case", param("WikiPedia"), BUILT_IN_SITES[2][2]),
        ("a site the built-in settings lack", param("wiki"),
         (built_in_engine_missing, box, "wiki", True, place.user_file)),
        ("the same, in English", param("wiki") + ("--ui-language", "0409"),
         (built_in_engine_missing, box, "wiki", False, place.user_file)),
        ("no roaming folder: the message names the file beside the editor",
         param("wiki") + ("--no-roaming-folder",), (built_in_engine_missing, box, "wiki")),
    ] + [("a macro naming " + name, param(name), url) for name, _, url in BUILT_IN_SITES]

    def check(_, args, expected):
        if "--no-roaming-folder" not in args:
            args = place.args + args
        run = box.run(*args, "--text", "駅")
        if isinstance(expected, tuple):
            run.expect_call(1, None, expected[0](*expected[1:]))
        else:
            run.expect_call(1, expected)

    check_rows(rows, check)


@case
def built_in_menu(sandbox):
    # The menu lists the eight sites under their titles, and each choice
    # searches exactly what the macro naming that site searches.
    box = sandbox()
    place = Place(box)
    run = box.run(*MENU, *place.args, "--text", "駅")
    if len(run.menus.get(1, [])) != 1 or site_items(run.menus[1][0]) != SITE_ITEMS:
        run.fail("the menu's sites are not the eight built-in ones")

    def check(name, item, url):
        choose_site(box, place.args, item).expect_call(1, url)
        box.run(*place.args, *param(name), "--text", "駅").expect_call(1, url)

    check_rows(BUILT_IN_SITES, check)


@case
def a_found_file_wins_whole(sandbox):
    # A settings file beside the editor, or the user's own, holds the only
    # sites: none of the built-in ones come with it.
    box = sandbox()
    place = Place(box)
    box.write_settings(settings())
    run = box.run(*place.args, *param("wikipedia"), "--text", "駅")
    run.expect_call(1, None, engine_missing(box, "wikipedia"))
    os.remove(box.settings_path)
    os.makedirs(place.folder)
    with open(place.user_file, "wb") as stream:
        stream.write(MACHINE)
    run = box.run(*place.args, *param("wikipedia"), "--text", "駅")
    run.expect_call(1, None, engine_missing(box, "wikipedia", path=place.user_file))


def expect_opened(run, box, path, shell):
    """The call opened `path`: the editor (the host's own executable) was
    asked to start on it, with `"<exe>" "<file>"`, and, when `shell`, the
    shell was then asked to open it, owned by the editor's window, without
    a dialog of its own."""
    exe = windows_path(box.host)
    wanted = [({b"application": exe.encode(), b"inherit": b"no", b"flags": b"00000000",
                b"dir": b"null"}, '"%s" "%s"' % (exe, windows_path(path)))]
    if run.processes.get(1, []) != wanted:
        run.fail("processes %r, expected %r" % (run.processes.get(1), wanted))
    lines = [line for line in run.output.split(b"\n") if line.startswith(b"shell 1 ")]
    wanted = [b"shell 1 exact=yes function=ShellExecuteExW mask=%08X window=%s verb=null params=null "
              b"dir=null show=1 url=%s" % (SEE_MASK_FLAG_NO_UI, run.windows.get(1),
                                          windows_path(path).encode())] if shell else []
    if [line.rstrip(b"\r") for line in lines] != wanted:
        run.fail("shell lines %r, expected %r" % (lines, wanted))


def not_made(box, path, error, japanese=True):
    reason = box.target.reasons[error][0 if japanese else 1]
    if japanese:
        return ("自分用の設定ファイル「%s」を作れません: %sそのフォルダーに書き込めるか、ドライブに"
                "空きがあるかを確かめてください。" % (windows_path(path), reason))
    return ('Your own settings file "%s" cannot be made: %s Check that you may write in its folder '
            "and that its drive has room." % (windows_path(path), reason))


def not_opened(box, path, error, japanese=True):
    reason = box.target.reasons[error][0 if japanese else 1]
    if japanese:
        return ("設定ファイル「%s」を開けません: %s秀丸エディタの「ファイル」メニューから開いて"
                "ください。" % (windows_path(path), reason))
    return ('The settings file "%s" cannot be opened: %s Open it from the editor\'s File menu '
            "instead." % (windows_path(path), reason))


def folder_not_made(box, folder, error, japanese=True):
    reason = box.target.reasons[error][0 if japanese else 1]
    if japanese:
        return ("自分用の設定ファイルのフォルダー「%s」を作れません: %s"
                "そこにフォルダーを作れるか確かめてください。" % (windows_path(folder), reason))
    return ('The folder "%s" for your own settings file cannot be made: %s Check that you may make '
            'a folder there.' % (windows_path(folder), reason))


def file_in_folder_place(folder, japanese=True):
    if japanese:
        return ("自分用の設定ファイルのフォルダー「%s」を作れません。同じ名前のファイルがあるので、"
                "そのファイルの名前を変えるか削除してください。" % windows_path(folder))
    return ('The folder "%s" for your own settings file cannot be made, as a file of that name '
            'stands there. Rename or remove that file.' % windows_path(folder))


def unfinished_left(box, left, error, japanese=True):
    reason = box.target.reasons[error][0 if japanese else 1]
    if japanese:
        return ("自分用の設定ファイルを作れません: %s作りかけのファイル「%s」も消せなかったので、"
                "削除してください。" % (reason, windows_path(left)))
    return ('Your own settings file cannot be made: %s Its unfinished copy "%s" could not be '
            'removed either, so delete it.' % (reason, windows_path(left)))


def no_roaming_folder(japanese=True):
    if japanese:
        return ("Windows がこのユーザーのアプリケーション データ (Roaming) フォルダーを示さないため、"
                "自分用の設定ファイル %APPDATA%\\Kestrova\\Kestrova.ini を作れません。代わりに、"
                "秀丸エディタの Hidemaru.exe と同じフォルダーに Kestrova.ini を置いてください。")
    return ("Your own settings file %APPDATA%\\Kestrova\\Kestrova.ini cannot be made, as Windows "
            "names no roaming application-data folder for this user. Put a Kestrova.ini next to "
            "the editor's Hidemaru.exe instead.")


@case
def edit_sites(sandbox):
    # The menu's last item. Each row: what stands before (the user's own
    # file, the Kestrova folder alone, a file in its place, the machine's
    # file), host options (MEANWHILE: the path of a file holding `mine`),
    # then the user's file afterwards (None: none), whether the editor was
    # asked to open it, whether the shell was then, and the message. Nothing
    # is ever searched, and no temporary copy is left but where the message
    # names one.
    mine = "[mine]\r\nTitle=自分の\r\nPrefix=https://mine.test/?q=\r\n".encode("utf-8-sig")
    meanwhile = "MEANWHILE"
    # (A machine's file past the size limit shows no menu to choose from:
    # settings_test's settings_size_limit.)
    machine_at_limit = padded(MACHINE, SETTINGS_SIZE_LIMIT)
    rows = [
        ("the user's file: opened, bytes unchanged", mine, MACHINE, (), mine, True, False, None),
        ("the machine's file only: copied byte for byte", None, MACHINE, (), MACHINE, True, False,
         None),
        ("neither: the built-in sample", None, None, (), BUILT_IN_BYTES, True, False, None),
        ("the folder stands, empty: the sample in it", "folder", None, (), BUILT_IN_BYTES, True,
         False, None),
        ("no roaming folder: nothing made", None, MACHINE, ("--no-roaming-folder",), None, False,
         False, lambda box, place: no_roaming_folder()),
        ("no roaming folder, in English", None, None, ("--no-roaming-folder", "--ui-language", "0409"),
         None, False, False, lambda box, place: no_roaming_folder(False)),
        ("creation denied: the folder is named", None, None,
         ("--fail-create", str(ERROR_ACCESS_DENIED)), None, False, False,
         lambda box, place: folder_not_made(box, place.folder, ERROR_ACCESS_DENIED)),
        ("creation denied, in English", None, None,
         ("--fail-create", str(ERROR_ACCESS_DENIED), "--ui-language", "0409"), None, False, False,
         lambda box, place: folder_not_made(box, place.folder, ERROR_ACCESS_DENIED, False)),
        ("a file where the folder must be: named, and said so", "file", None, (), None, False,
         False, lambda box, place: file_in_folder_place(place.folder)),
        ("a file where the folder must be, in English", "file", None, ("--ui-language", "0409"),
         None, False, False, lambda box, place: file_in_folder_place(place.folder, False)),
        # A file that could not be filled is not left to be taken for the
        # user's settings, nor its temporary copy.
        ("writing fails: no part of a file is left", None, MACHINE,
         ("--fail-write", str(ERROR_DISK_FULL)), None, False, False,
         lambda box, place: not_made(box, place.user_file, ERROR_DISK_FULL)),
        ("the move fails: its copy is removed", None, MACHINE,
         ("--fail-move", str(ERROR_ACCESS_DENIED)), None, False, False,
         lambda box, place: not_made(box, place.user_file, ERROR_ACCESS_DENIED)),
        ("writing fails and the copy cannot be removed: the copy is named", None, MACHINE,
         ("--fail-write", str(ERROR_DISK_FULL), "--fail-delete", str(ERROR_ACCESS_DENIED)), None,
         False, False,
         lambda box, place: unfinished_left(box, place.user_file + ".1.tmp", ERROR_DISK_FULL)),
        ("the move fails and the copy cannot be removed, in English", None, None,
         ("--fail-move", str(ERROR_ACCESS_DENIED), "--fail-delete", str(ERROR_ACCESS_DENIED),
          "--ui-language", "0409"), None, False, False,
         lambda box, place: unfinished_left(box, place.user_file + ".1.tmp", ERROR_ACCESS_DENIED,
                                            False)),
        # Another program made the file between the look and the move: it is
        # the user's file, opened as it stands.
        ("a file made meanwhile: opened, bytes unchanged", None, MACHINE,
         ("--made-meanwhile", meanwhile), mine, True, False, None),
        ("the machine's file at the size limit: copied", None, machine_at_limit, (),
         machine_at_limit, True, False, None),
        ("the editor cannot be started: the shell opens it", None, None,
         ("--fail-process", str(ERROR_FILE_NOT_FOUND)), BUILT_IN_BYTES, True, True, None),
        ("neither can open it: the shell's reason", mine, None,
         ("--fail-process", str(ERROR_FILE_NOT_FOUND), "--fail-shell", str(ERROR_PATH_NOT_FOUND)),
         mine, True, True, lambda box, place: not_opened(box, place.user_file, ERROR_PATH_NOT_FOUND)),
        ("neither can open it, in English", mine, None,
         ("--fail-process", str(ERROR_FILE_NOT_FOUND), "--fail-shell", str(ERROR_ACCESS_DENIED),
          "--ui-language", "0409"), mine, True, True,
         lambda box, place: not_opened(box, place.user_file, ERROR_ACCESS_DENIED, False)),
    ]

    def check(_, user, machine, args, after, editor, shell, message):
        box = sandbox()
        place = Place(box)
        if user == "file":
            with open(place.folder, "wb") as stream:
                stream.write(b"x")
        elif user is not None:
            os.makedirs(place.folder)
        if isinstance(user, bytes):
            with open(place.user_file, "wb") as stream:
                stream.write(user)
        if machine is not None:
            box.write_settings(machine)
        if meanwhile in args:
            made = os.path.join(box.root, "meanwhile.ini")
            with open(made, "wb") as stream:
                stream.write(mine)
            args = tuple(windows_path(made) if arg == meanwhile else arg for arg in args)
        if "--no-roaming-folder" not in args:
            args = place.args + args
        run = choose_edit_item(box, args)
        if editor:
            expect_opened(run, box, place.user_file, shell)
        elif run.processes:
            run.fail("a process was started: %r" % run.processes)
        if shell:
            # The shell's opening of the file, checked above, is no search.
            run.shell.pop(1, None)
        run.expect_call(1, None, message and message(box, place))
        if place.user_bytes() != after:
            run.fail("the user's file holds %r, expected %r" % (place.user_bytes(), after))
        if os.path.isdir(place.folder):
            left = sorted(os.listdir(place.folder))
            wanted = (["Kestrova.ini"] if after is not None else []) + \
                (["Kestrova.ini.1.tmp"] if "--fail-delete" in args else [])
            if left != wanted:
                run.fail("the Kestrova folder holds %r, expected %r" % (left, wanted))
        if after is None and os.path.isdir(place.roaming) and os.listdir(place.roaming) not in (
                [], ["Kestrova"]):
            run.fail("the roaming folder holds %r" % os.listdir(place.roaming))

    check_rows(rows, check)


@case
def the_sample_made_reads_back(sandbox):
    # The file made from the built-in sample, now the user's own, lists the
    # same eight sites and searches the same.
    box = sandbox()
    place = Place(box)
    choose_edit_item(box, place.args).expect_call(1, None)
    if place.user_bytes() != BUILT_IN_BYTES:
        raise harness.Failure("the user's file was not made from the built-in sample")
    run = box.run(*MENU, *place.args, "--text", "駅")
    if site_items(run.menus[1][0]) != SITE_ITEMS:
        run.fail("the user's new file does not list the eight sites")
    for name, item, url in BUILT_IN_SITES[2:3] + BUILT_IN_SITES[5:6] + BUILT_IN_SITES[7:]:
        choose_site(box, place.args, item).expect_call(1, url)
        box.run(*place.args, *param(name), "--text", "駅").expect_call(1, url)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
