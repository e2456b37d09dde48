"""End-to-end tests of groups of sites, through a filter host (see harness.py
for the two targets): a section with a Sites key, named by a macro or chosen
from the menu of sites, opens the search of each site it lists, in order, one
shell call each, each exactly the search of naming that site alone; a group
with a name that is no site opens nothing and says which.

usage: groups_test.py --list
       groups_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import sys

import harness
from harness import (ERROR_ACCESS_DENIED, ERROR_NO_ASSOCIATION, TEST_PREFIX, address_too_long,
                     check_rows, no_browser, param, shell_refused, unsent_encoding, windows_path)

CASES, case = harness.case_table()

MENU = ("--filter", "KestrovaMenu")

# Sites in each encoding, the groups of the cases, ten more sites for the
# limit, and two sites that cannot be searched as written; saved in code page 932, as earlier
# releases shipped the sample and as many users' files stand.
SITES = "\r\n".join([
    "[General]", "Prefix=" + TEST_PREFIX.decode(), "Encode=SJIS",
    "[weblio]", "Title=Weblio 辞書", "Prefix=https://weblio.test/content/", "Encode=UTF8",
    "[eijiro]", "Prefix=https://eijiro.test/?q=", "Suffix=&e", "Encode=SJIS",
    "[wikipedia]", "Prefix=https://wiki.test/?search=", "Encode=EUC",
    "[jis]", "Prefix=https://jis.test/?q=", "Encode=JIS",
    "[draft]", "Suffix=&d",
    "[dict]", "Title=辞書", "Sites=weblio, eijiro, wikipedia",
    "[spaced]", "Sites= WEBLIO ,\tEijiro ,wikipedia, ",
    "[twice]", "Sites=weblio, eijiro, Weblio, EIJIRO, weblio",
    "[kinds]", "Sites=jis, eijiro, wikipedia, weblio",
    "[和英]", "Sites=eijiro, weblio",
    "[missing]", "Sites=weblio, wiki, eijiro",
    "[noprefix]", "Sites=weblio, draft",
    "[nested]", "Sites=weblio, dict",
    "[eleven]", "Sites=" + ", ".join("s%d" % number for number in range(10)) + ", weblio",
    "[ten]", "Sites=" + ", ".join("s%d" % number for number in range(10)) + ", S0, s9",
    "[empty]", "Sites=",
    "[badcode]", "Sites=weblio, eijiro, korean",
    "[toolong]", "Sites=weblio, long",
    *("[s%d]\r\nPrefix=https://s%d.test/?q=" % (number, number) for number in range(10)),
    "[korean]", "Prefix=https://korean.test/?q=", "Encode=EUC-KR",
    "[long]", "Prefix=https://long.test/?q=" + "L" * 2100,
    ""]).encode("cp932")

# The search of 駅 on each site, as naming it alone opens it.
WEBLIO = b"https://weblio.test/content/%E9%A7%85"
EIJIRO = b"https://eijiro.test/?q=%89w&e"
WIKI = b"https://wiki.test/?search=%B1%D8"
JIS = b"https://jis.test/?q=%1B%24B1X%1B%28J"
TEN = [b"https://s%d.test/?q=%%E9%%A7%%85" % number for number in range(10)]


def group_message(box, fault, group, member=None, japanese=True):
    """The message about the group `group` whose name `member` is at
    `fault` ("empty", "no site", "group", "too many"), as the user reads it."""
    path = windows_path(box.settings_path)
    if japanese:
        start = "設定ファイル「%s」のグループ [%s] の Sites キー" % (path, group)
        return start + {
            "empty": "にサイト名がありません。サイトのセクション名をコンマで区切って書いてください。",
            "no site": "にある「%s」は、このファイルのサイトではありません。名前を確かめるか、"
                       "Prefix のある [%s] セクションを追加してください。",
            "group": "にある「%s」はグループです。グループの代わりに、そのサイトの名前を書いて"
                     "ください。",
            "too many": "には 10 を超えるサイトがあります (11 番目は「%s」)。10 サイトまでの"
                        "グループに分けてください。",
        }[fault].replace("%s", member or "")
    start = 'The group [%s] in the settings file "%s" ' % (group, path)
    return start + {
        "empty": "lists no site in its Sites key. Write its sites' names there, separated by "
                 "commas.",
        "no site": 'lists "%s" in its Sites key, which is no site of the file. Check the name, or '
                   "add the site [%s] with its Prefix.",
        "group": 'lists "%s" in its Sites key, which is itself a group. List that group\'s sites '
                 "instead.",
        "too many": 'lists more than 10 sites in its Sites key, the 11th being "%s". Split it '
                    "into groups of 10 sites or fewer.",
    }[fault].replace("%s", member or "")


def expect_group(box, run, expected):
    """The call opened the searches `expected` in order, or, for a tuple,
    opened nothing and showed that group_message."""
    if isinstance(expected, tuple):
        run.expect_call(1, None, group_message(box, *expected))
    else:
        run.expect_call(1, expected)


def menu_item_id(box, text, *args):
    """The id of the item `text` in the menu of sites, as a run that chooses
    nothing shows it."""
    run = box.run(*MENU, *args, "--text", "駅")
    run.expect_call(1, None)
    items = [item for menu in run.menus.get(1, []) for item in menu.items]
    ids = [item_id for item_id, _, shown in items if shown == text]
    if len(ids) != 1:
        run.fail("the menu of sites shows %r, expected one item %r" % (
            [shown for _, _, shown in items], text))
    return ids[0]


@case
def group_searches(sandbox):
    # Each row: the group a macro names, then the searches of 駅 it opens,
    # in order, or the message it shows instead (fault, group, name).
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("a group of three", "dict", [WEBLIO, EIJIRO, WIKI]),
        ("the name in another case", "DICT", [WEBLIO, EIJIRO, WIKI]),
        ("white space and case in Sites", "spaced", [WEBLIO, EIJIRO, WIKI]),
        ("a name listed twice opens once", "twice", [WEBLIO, EIJIRO]),
        ("each site in its own encoding", "kinds", [JIS, EIJIRO, WIKI, WEBLIO]),
        ("a Japanese name in code page 932", "和英", [EIJIRO, WEBLIO]),
        # Ten sites, once names given twice are left out, are not too many.
        ("ten sites", "ten", TEN),
        ("a missing site", "missing", ("no site", "missing", "wiki")),
        ("a site without Prefix", "noprefix", ("no site", "noprefix", "draft")),
        ("a group in the group", "nested", ("group", "nested", "dict")),
        ("an 11th site", "eleven", ("too many", "eleven", "weblio")),
        ("no site at all", "empty", ("empty", "empty")),
    ]

    def check(_, group, expected):
        expect_group(box, box.run(*param(group), "--text", " 駅\r\n"), expected)

    check_rows(rows, check)


@case
def groups_in_a_utf8_file(sandbox):
    # A settings file in UTF-8 with a byte-order mark: the group's name in
    # the macro's parameter, in code page 932, is found among the file's
    # names in UTF-8; a site turned off by an empty Prefix is left out,
    # whatever else its section says.
    box = sandbox()
    box.write_settings(b"\xef\xbb\xbf" + "\r\n".join([
        "[weblio]", "Prefix=https://weblio.test/content/",
        "[off]", "Prefix=", "Encode=EUC-KR",
        "[辞書]", "Sites=weblio",
        "[withoff]", "Sites=weblio, off",
        ""]).encode("utf-8"))
    rows = [
        ("a Japanese name", "辞書", [WEBLIO]),
        ("a site turned off", "withoff", [WEBLIO]),
    ]

    def check(_, group, expected):
        expect_group(box, box.run(*param(group), "--text", "駅"), expected)

    check_rows(rows, check)


@case
def sites_checked_before_any_opens(sandbox):
    # A site of the group that cannot be searched as the user meant it (an
    # encoding the plug-in does not send, a Prefix too long to open) stops
    # the group before anything is opened, with that site's own message.
    box = sandbox()
    box.write_settings(SITES)
    limit = box.target.url_limit
    rows = [
        ("an encoding not sent", "badcode", True,
         lambda japanese: unsent_encoding(box, "korean", "EUC-KR", japanese)),
        ("in English", "badcode", False, lambda japanese: unsent_encoding(box, "korean", "EUC-KR", japanese)),
        ("a Prefix too long", "toolong", True,
         lambda japanese: address_too_long(box, "long", 2121, limit, japanese)),
    ]

    def check(_, group, japanese, message):
        language = () if japanese else ("--ui-language", "0409")
        run = box.run(*param(group), *language, "--text", "駅")
        run.expect_call(1, None, message(japanese))

    check_rows(rows, check)


@case
def shell_refuses_a_site_of_a_group(sandbox):
    # The shell refusing the K-th site stops the group there, with the
    # message naming that site and its section (or, when no program opens
    # it, the default browser); the searches before it stay open, and the
    # sites after it are not asked for.
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("the second site", 2, ERROR_ACCESS_DENIED, True, [WEBLIO, EIJIRO], "https://eijiro.test",
         "eijiro"),
        ("the second site, in English", 2, ERROR_NO_ASSOCIATION, False, [WEBLIO, EIJIRO],
         "https://eijiro.test", None),
        ("the first site", 1, ERROR_ACCESS_DENIED, True, [WEBLIO], "https://weblio.test",
         "weblio"),
        ("the last site", 3, ERROR_ACCESS_DENIED, True, [WEBLIO, EIJIRO, WIKI],
         "https://wiki.test", "wikipedia"),
    ]

    def check(_, nth, error, japanese, urls, site, section):
        language = () if japanese else ("--ui-language", "0409")
        reason = box.target.reasons[error][0 if japanese else 1]
        run = box.run(*param("dict"), *language, "--fail-shell", "%d,%d" % (error, nth),
                      "--text", "駅")
        run.expect_call(1, urls, shell_refused(box, site, section, reason, japanese) if section
                        else no_browser(site, reason, japanese))

    check_rows(rows, check)


@case
def group_messages_in_english(sandbox):
    # The same faults, in English on a system that is not Japanese.
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("a missing site", "missing", ("no site", "missing", "wiki")),
        ("a group in the group", "nested", ("group", "nested", "dict")),
        ("an 11th site", "eleven", ("too many", "eleven", "weblio")),
        ("no site at all", "empty", ("empty", "empty")),
    ]

    def check(_, group, expected):
        run = box.run(*param(group), "--ui-language", "0409", "--text", "駅")
        run.expect_call(1, None, group_message(box, *expected, japanese=False))

    check_rows(rows, check)


@case
def groups_in_the_menu(sandbox):
    # A group is an item of the menu of sites under its title (else its
    # name) and the count of its sites, with an access key, in file order;
    # choosing it opens what a macro naming it opens.
    box = sandbox()
    box.write_settings(SITES)
    rows = [
        ("a Japanese title", "&5 辞書 (3 サイト)", (), [WEBLIO, EIJIRO, WIKI]),
        ("in English", "&5 辞書 (3 sites)", ("--ui-language", "0409"), [WEBLIO, EIJIRO, WIKI]),
        ("no title: the name", "&6 spaced (3 サイト)", (), [WEBLIO, EIJIRO, WIKI]),
        ("a name listed twice counts once", "&7 twice (2 サイト)", (), [WEBLIO, EIJIRO]),
        ("a Japanese name", "&9 和英 (2 サイト)", (), [EIJIRO, WEBLIO]),
        ("a group at fault", "&0 missing (3 サイト)", (),
         ("no site", "missing", "wiki")),
    ]

    def check(_, item, args, expected):
        chosen = menu_item_id(box, item, *args)
        run = box.run(*MENU, *args, "--menu-choose", str(chosen), "--text", " 駅\r\n")
        expect_group(box, run, expected)

    check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
