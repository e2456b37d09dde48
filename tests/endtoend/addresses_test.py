"""End-to-end tests of the addresses a search opens, through a filter host
(see harness.py for the two targets): only an address that begins with a
scheme other than file: and shell: reaches the shell, from [General], a
named site, the menu of sites and a group alike; a site written as one
address with %s or {searchTerms} where the query goes (Url); and the menu's
item that opens a selected web address as it stands.

usage: addresses_test.py --list
       addresses_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import check_rows, param, windows_path

CASES, case = harness.case_table()

MENU = ("--filter", "KestrovaMenu")
ENGLISH = ("--ui-language", "0409")
MF_STRING, MF_GRAYED, MF_SEPARATOR = 0, 1, 0x800
# The query of 駅 in each encoding.
UTF8, SJIS, EUC, JIS = b"%E9%A7%85", b"%89w", b"%B1%D8", b"%1B%24B1X%1B%28J"
# The most characters of a selection the menu shows.
SHOWN = 24


def shown(text):
    """A text as the menu shows it: its first 24 characters, "…" when there
    are more, each "&" doubled."""
    cut = text[:SHOWN] + ("\u2026" if len(text) > SHOWN else "")
    return cut.replace("&", "&&")


def address_refused(box, section, start, japanese=True):
    """The message for the site of `section`, in the settings file beside
    the host, whose address begins with `start` (as the message cuts it)
    and so is no address the shell is given."""
    path = windows_path(box.settings_path)
    start = shown(start).replace("&&", "&")
    if japanese:
        return ("設定ファイル「%s」の [%s] のアドレスは「%s」で始まり、https: などのスキームで"
                "始まっていません。ファイルやパス、file: や shell: は開かないので、Prefix か Url を "
                "https:// などで始まるアドレスに直してください。" % (path, section, start))
    return ('The address of [%s] in the settings file "%s" begins with "%s", not with a scheme '
            "such as https:. Files, paths, file: and shell: are never opened: correct its Prefix "
            "or Url to an address such as https://..." % (section, path, start))


def no_placeholder(box, section, japanese=True):
    """The message for the Url of `section` without a place for the query."""
    path = windows_path(box.settings_path)
    if japanese:
        return ("設定ファイル「%s」の [%s] の Url に、検索語の入る所を示す %%s がありません。"
                "検索語の入る所に %%s を書いてください。" % (path, section))
    return ('The Url of [%s] in the settings file "%s" has no %%s to show where the search terms '
            "go. Write %%s there." % (section, path))


def url_too_long(box, section, length, limit, japanese=True):
    """The message for a Url whose address alone passes the URL's limit."""
    path = windows_path(box.settings_path)
    if japanese:
        return ("設定ファイル「%s」の [%s] の Url は検索語を除いて %d 文字あり、開ける URL の"
                "上限 %d 文字を超えています。Url を短くしてください。" % (path, section, length, limit))
    return ('The Url of [%s] in the settings file "%s" is %d characters without the search terms, '
            "more than the %d an address may have. Shorten it." % (section, path, length, limit))


def sites_file(*sections):
    """A settings file in UTF-8 of sections given as (name, [lines])."""
    lines = []
    for name, keys in sections:
        lines += ["[%s]" % name, *keys]
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


# Addresses that are no address with a scheme, each as a Prefix: what a
# shared settings file could start a program with.
REFUSED = [
    ("a share (UNC)", r"\\host\share\x.exe?q="),
    ("a drive letter", r"C:\Tools\x.exe?q="),
    ("file: in odd case", "FiLe:///C:/Tools/x.exe?q="),
    ("the shell's folders", "shell:startup"),
    ("a relative name", "x.exe?q="),
    ("one letter and a colon", "p:"),
    ("two slashes at the start", "//host/share/x.exe?q="),
    ("a name longer than the message shows", r"\\fileserver.example\tools\search.exe?q="),
]


@case
def refused_addresses(sandbox):
    # Each refused form, from [General], from a site a macro names, from the
    # menu of sites and inside a group (which checks every site before any
    # opens): nothing opens, and the message names the file, the section
    # and what the address starts with.
    box = sandbox()
    places = [
        ("[General]", (), "General"),
        ("a named site", param("bad"), "bad"),
        # The menu: the query and a separator, then bad (id 3), ok, group.
        ("the menu", (*MENU, "--menu-choose", "3"), "bad"),
        ("a group", param("group"), "bad"),
    ]
    rows = [("%s, %s" % (form, place), prefix, args, section)
            for form, prefix in REFUSED for place, args, section in places]
    rows.append(("in English", REFUSED[0][1], ENGLISH, "General"))

    def check(_, prefix, args, section):
        box.write_settings(sites_file(
            ("General", ["Prefix=" + prefix]), ("bad", ["Prefix=" + prefix]),
            ("ok", ["Prefix=https://ok.test/?q="]), ("group", ["Sites=ok, bad"])))
        run = box.run(*args, "--text", "駅")
        run.expect_call(1, None, address_refused(box, section, prefix, args != ENGLISH))

    check_rows(rows, check)


@case
def accepted_schemes(sandbox):
    # Any other scheme of two characters or more is opened as before: a
    # browser's, and the dictionary programs' own.
    box = sandbox()
    rows = [
        ("https:", "https://a.test/?q="),
        ("HTTP: in capitals", "HTTP://a.test/?q="),
        ("goldendict://", "goldendict://"),
        ("x-my-app:", "x-my-app:"),
        ("a scheme of two letters", "ab:"),
    ]

    def check(_, prefix):
        box.write_settings(sites_file(("General", ["Prefix=" + prefix, "Suffix=&s"]),
                                      ("site", ["Prefix=" + prefix]),
                                      ("group", ["Sites=site"])))
        box.run("--text", "駅").expect_call(1, prefix.encode() + UTF8 + b"&s")
        box.run(*param("group"), "--text", "駅").expect_call(1, prefix.encode() + UTF8)

    check_rows(rows, check)


URL_SITES = sites_file(
    ("General", ["Prefix=https://general.test/?q=", "Suffix="]),
    ("end", ["Url=https://u.test/?q=%s"]),
    ("middle", ["Url=https://www.deepl.test/translator#ja/en/%s/x"]),
    ("twice", ["Url=https://u.test/%s?q=%s"]),
    ("terms", ["Url=https://u.test/search?q={searchTerms}&type=code"]),
    ("both", ["Url=https://u.test/{searchTerms}/%s"]),
    ("beside", ["Prefix=https://prefix.test/?q=", "Suffix=&s", "Url=https://u.test/?q=%s"]),
    ("offprefix", ["Prefix=", "Url=https://u.test/?q=%s"]),
    ("empty", ["Prefix=https://prefix.test/?q=", "Url="]),
    ("emptyonly", ["Url="]),
    ("noplace", ["Prefix=https://prefix.test/?q=", "Url=https://u.test/search"]),
    ("sjis", ["Url=https://u.test/?q=%s&e=s", "Encode=SJIS"]),
    ("euc", ["Url=https://u.test/?q=%s&e=e", "Encode=EUC-JP"]),
    ("jis", ["Url=https://u.test/?q=%s&e=j", "Encode=JIS"]),
    ("fileurl", ["Url=file:///C:/x.exe?%s"]),
    ("group", ["Sites=end, sjis, General"]),
)


@case
def url_templates(sandbox):
    # Each row: the site a macro names, and what a search of " 駅 " opens
    # there (a list: in order), or the message it shows instead.
    box = sandbox()
    box.write_settings(URL_SITES)
    rows = [
        ("%s at the end", "end", b"https://u.test/?q=" + UTF8),
        ("%s in the middle", "middle", b"https://www.deepl.test/translator#ja/en/" + UTF8 + b"/x"),
        ("%s twice", "twice", b"https://u.test/" + UTF8 + b"?q=" + UTF8),
        ("{searchTerms}", "terms", b"https://u.test/search?q=" + UTF8 + b"&type=code"),
        ("{searchTerms} and %s", "both", b"https://u.test/" + UTF8 + b"/" + UTF8),
        ("a Url beside a Prefix", "beside", b"https://u.test/?q=" + UTF8),
        ("a Url beside an empty Prefix", "offprefix", b"https://u.test/?q=" + UTF8),
        ("an empty Url: the Prefix", "empty", b"https://prefix.test/?q=" + UTF8),
        ("a Url with no place for the query", "noplace",
         lambda japanese: no_placeholder(box, "noplace", japanese)),
        ("Shift_JIS", "sjis", b"https://u.test/?q=" + SJIS + b"&e=s"),
        ("EUC-JP", "euc", b"https://u.test/?q=" + EUC + b"&e=e"),
        ("JIS", "jis", b"https://u.test/?q=" + JIS + b"&e=j"),
        ("a file: Url", "fileurl", lambda japanese: address_refused(box, "fileurl", "file:///C:/x.exe?", japanese)),
        ("a Url site in a group", "group", [b"https://u.test/?q=" + UTF8,
                                            b"https://u.test/?q=" + SJIS + b"&e=s",
                                            b"https://general.test/?q=" + UTF8]),
    ]

    def check(_, site, expected):
        for japanese in (True, False):
            run = box.run(*param(site), *(() if japanese else ENGLISH), "--text", " 駅 ")
            if callable(expected):
                run.expect_call(1, None, expected(japanese))
            else:
                run.expect_call(1, expected)

    check_rows(rows, check)
    # An empty Url alone is no site at all.
    run = box.run(*param("emptyonly"), "--text", "駅")
    run.expect_call(1, None, harness.engine_missing(box, "emptyonly"))


@case
def url_in_general(sandbox):
    # [General] takes a Url as any section does: the filter from the
    # editor's menu opens it, its Prefix and Suffix unused.
    box = sandbox()
    box.write_settings(sites_file(("General", ["Prefix=https://p.test/?q=", "Suffix=&s",
                                               "Url=https://u.test/{searchTerms}?x", "Encode=EUC"])))
    box.run("--text", "駅").expect_call(1, b"https://u.test/" + EUC + b"?x")


@case
def url_cut_at_the_limit(sandbox):
    # The query fills what the address leaves up to the limit, the address
    # counted without its placeholders; with two places, each takes half,
    # so that the whole stays within the limit. A Url that alone passes the
    # limit opens nothing and says so.
    box = sandbox()
    limit = box.target.url_limit
    once = "https://u.test/?q=%s&x=1"
    twice = "https://u.test/%s?q=%s"
    fixed_once, fixed_twice = len(once) - 2, len(twice) - 4
    long_url = "https://u.test/?q=%s&" + "x" * (limit - 18)
    rows = [
        ("one place", once, "a" * limit,
         once.replace("%s", "a" * (limit - fixed_once)).encode()),
        ("one place, exactly the room", once, "a" * (limit - fixed_once),
         once.replace("%s", "a" * (limit - fixed_once)).encode()),
        ("two places", twice, "a" * limit,
         twice.replace("%s", "a" * ((limit - fixed_twice) // 2)).encode()),
        ("the address alone at the limit", long_url[:-1], "駅",
         long_url[:-1].replace("%s", "").encode()),
        ("the address alone past it", long_url, "駅",
         lambda japanese: url_too_long(box, "site", limit + 1, limit, japanese)),
    ]

    def check(_, url, text, expected):
        box.write_settings(sites_file(("site", ["Url=" + url])))
        for japanese in (True, False):
            run = box.run(*param("site"), *(() if japanese else ENGLISH), "--text", text)
            if callable(expected):
                run.expect_call(1, None, expected(japanese))
            else:
                run.expect_call(1, expected)

    check_rows(rows, check)


def menu_items(query, address, sites, japanese=True):
    """The menu of sites as the host prints its items, (id, flags, text):
    the query with the item that opens `address` (None: no such item)
    under it, a separator, the sites, a separator and the edit item."""
    kinds = [(MF_STRING | MF_GRAYED, ('"%s" を検索' if japanese else 'Search for "%s"') % query)]
    if address is not None:
        kinds.append((MF_STRING, "&/ " + ("このアドレスを開く: %s" if japanese else
                                          "Open this address: %s") % shown(address)))
    kinds += [(MF_SEPARATOR, "")] + [(MF_STRING, site) for site in sites]
    kinds += [(MF_SEPARATOR, ""),
              (MF_STRING, "サイトの追加と編集..." if japanese else "Add or edit sites...")]
    return [(0 if flags == MF_SEPARATOR else index, flags, text)
            for index, (flags, text) in enumerate(kinds, 1)]


def menu_of(run):
    """The items of the one menu call 1 tracked."""
    menus = run.menus.get(1, [])
    if len(menus) != 1:
        run.fail("%d menus, expected 1" % len(menus))
    return menus[0].items


SITE_ITEMS = ["&1 Web", "&2 DeepL (日本語→英語)"]


@case
def url_site_in_the_menu(sandbox):
    # A section with a Url and no Prefix is a site of the menu; choosing it
    # opens what a macro naming it opens.
    box = sandbox()
    box.write_settings(sites_file(
        ("General", ["Prefix=https://general.test/?q="]),
        ("web", ["Title=Web", "Prefix=https://web.test/?q="]),
        ("deepl", ["Title=DeepL (日本語→英語)", "Url=https://www.deepl.test/translator#ja/en/%s"]),
        ("draft", ["Url="])))
    run = box.run(*MENU, "--menu-choose", "4", "--text", "東京 駅")
    if menu_of(run) != menu_items("東京 駅", None, SITE_ITEMS):
        run.fail("the menu shows %r" % menu_of(run))
    run.expect_call(1, b"https://www.deepl.test/translator#ja/en/%E6%9D%B1%E4%BA%AC%20%E9%A7%85")


# A selection that is one web address, and what it is offered as.
ADDRESS_SITES = sites_file(("General", ["Prefix=https://general.test/?q="]),
                           ("web", ["Title=Web", "Prefix=https://web.test/?q="]),
                           ("deepl", ["Title=DeepL (日本語→英語)", "Url=https://d.test/#ja/en/%s"]))


@case
def open_this_address(sandbox):
    # Each row: the selection, and the address its menu offers to open
    # (None: no such item). Chosen, the item opens the address exactly as
    # selected, its outer white space trimmed, without escaping it again.
    box = sandbox()
    box.write_settings(ADDRESS_SITES)
    limit = box.target.url_limit
    at_limit = "https://example.com/" + "a" * (limit - 20)
    rows = [
        ("path, query and fragment", "https://example.com/a?b=1#c", "https://example.com/a?b=1#c"),
        ("outer white space, a name outside ASCII", "  http://例え.jp/パス  ",
         "http://例え.jp/パス"),
        ("capitals", "HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"),
        ("an & in the query", "https://example.com/?a=1&b=2", "https://example.com/?a=1&b=2"),
        ("at the limit", at_limit, at_limit),
        ("a space inside", "https://example.com/a b", None),
        ("javascript:", "javascript:alert(1)", None),
        ("file:", "file:///C:/x", None),
        ("a path", "C:\\x", None),
        ("mailto:", "mailto:a@b", None),
        ("no scheme", "www.example.com", None),
        ("past the limit", at_limit + "a", None),
    ]

    def check(_, text, address):
        path = os.path.join(box.root, "selection.txt")
        with open(path, "wb") as stream:
            stream.write(text.encode("utf-16-le"))
        selection = ("--text-utf16", windows_path(path))
        query = " ".join(text.split())
        for japanese in (True, False):
            language = () if japanese else ENGLISH
            run = box.run(*MENU, *language, "--menu-choose", "2", *selection)
            wanted = menu_items(shown(query), address, SITE_ITEMS, japanese)
            if menu_of(run) != wanted:
                run.fail("the menu shows %r, expected %r" % (menu_of(run), wanted))
            run.expect_call(1, None if address is None else address.encode())
        # The first filter still searches for the text.
        run = box.run(*selection)
        if len(run.shell.get(1, [])) != 1 or not run.shell[1][0][1].startswith(
                b"https://general.test/?q="):
            run.fail("the first filter opened %r, expected a search" % run.shell.get(1))

    check_rows(rows, check)


@case
def address_item_with_the_sites_keys(sandbox):
    # With 36 sites and more, which take the keys 1 to 9, 0 and A to Z, the
    # item keeps its own key, and the sites keep theirs.
    box = sandbox()
    keys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    box.write_settings(sites_file(*(("e%d" % number, ["Prefix=https://e%d.test/?q=" % number])
                                    for number in range(38))))
    run = box.run(*MENU, "--menu-choose", "40", "--text", "https://example.com/")
    sites = ["&%s e%d" % (keys[number], number) for number in range(36)] + ["e36", "e37"]
    wanted = menu_items("https://example.com/", "https://example.com/", sites)
    if menu_of(run) != wanted:
        run.fail("the menu shows %r, expected %r" % (menu_of(run), wanted))
    run.expect_call(1, b"https://e36.test/?q=https%3A%2F%2Fexample%2Ecom%2F")


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
