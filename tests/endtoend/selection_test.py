"""End-to-end tests of the selection as a search reads it, through a filter
host (see harness.py for the two targets): white space trimmed and
collapsed, and a selection too long for the URL cut to the longest
beginning that fits, in every kind: 2,083 UTF-16 units on Windows (the
emulated host), 960 under Wine, whose shell up to 8.16 ends the process for
a URL of 997 or more.

usage: selection_test.py --list
       selection_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import address_too_long, check_rows, param, settings, windows_path

CASES, case = harness.case_table()

# The shortest address that is opened: a scheme of two letters.
PREFIX = b"pp:"


def search(box, text, encode=b"UTF8", prefix=PREFIX, suffix=b"", args=(), file=None):
    """The URL the filter opens for `text` (given as its UTF-16 code units)
    with the settings Prefix, Suffix and Encode, or what `file` holds."""
    box.write_settings(file or settings(prefix=prefix, suffix=suffix, encode=encode))
    text_file = os.path.join(box.root, "text.u16")
    with open(text_file, "wb") as stream:
        stream.write(text.encode("utf-16-le", "surrogatepass"))
    return box.run(*args, "--text-utf16", windows_path(text_file))


# ECMAScript's white space, which the plug-in trims and collapses.
WHITE_SPACE = ("\u0009\u000A\u000B\u000C\u000D\u0020\u00A0\u1680\u2000\u2001\u2002\u2003\u2004"
               "\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF")


@case
def white_space(sandbox):
    # Prefix p:, no Suffix, UTF-8: each row the selection and the query.
    rows = [
        ("a line selected whole", "東京\r\n", b"%E6%9D%B1%E4%BA%AC"),
        ("ideographic spaces", "\u3000東京\u3000", b"%E6%9D%B1%E4%BA%AC"),
        ("runs inside", "  東京  駅\r\n", b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85"),
        ("a tab", "東京\t駅", b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85"),
        # White space only counts as an empty selection.
        ("white space only", WHITE_SPACE * 3, b""),
        # What is no white space is kept as before: U+200B, U+0085, U+180E
        # and the control characters but the five.
        ("kept", "\u200Bx\u0085\u180E\u001F\u0001\u001C",
         b"%E2%80%8Bx%C2%85%E1%A0%8E%1F%01%1C"),
    ] + [("U+%04X" % ord(space), "%sa%s%sb%s" % (space, space, space, space), b"a%20b") for space in WHITE_SPACE]
    box = sandbox()

    def check(_, text, query):
        search(box, text).expect_call(1, PREFIX + query)

    check_rows(rows, check)


def repeat(unit, times):
    return unit * max(times, 0)


@case
def cut_to_the_limit(sandbox):
    # Prefix p: and no Suffix leave `room` bytes for the query; a longer
    # selection searches the longest beginning that fits, in whole
    # characters of every kind, and never with a space at its end.
    box = sandbox()
    room = box.target.url_limit - len(PREFIX)
    rows = [
        ("exactly the limit", b"UTF8", "a" * room, b"a" * room),
        ("one over", b"UTF8", "a" * (room + 1), b"a" * room),
        # 9 bytes a kanji in UTF-8; 6 in Shift_JIS and EUC-JP, never half a
        # character; in JIS 7 for ESC $ B, 2 a kanji (東 is 45 6C, "El") and
        # 7 for the closing ESC ( J, which is always written.
        ("UTF-8", b"UTF8", "東" * room, repeat(b"%E6%9D%B1", room // 9)),
        ("Shift_JIS double-byte characters", b"SJIS", "東" * room, repeat(b"%93%8C", room // 6)),
        ("EUC-JP double-byte characters", b"EUC", "東" * room, repeat(b"%C5%EC", room // 6)),
        ("JIS", b"JIS", "東" * room, b"%1B%24B" + repeat(b"El", (room - 14) // 2) + b"%1B%28J"),
        # JIS across the boundary: a kanji whose escape sequences no longer
        # fit is left out with them; one less ASCII letter and it fits.
        ("JIS across the boundary", b"JIS", "a" * (room - 15) + "東", b"a" * (room - 15)),
        ("JIS just fits", b"JIS", "a" * (room - 16) + "東", b"a" * (room - 16) + b"%1B%24BEl%1B%28J"),
        # An astral character straddling the limit goes whole.
        ("a pair straddling the limit", b"UTF8", "a" * (room - 11) + "\U0001F600", b"a" * (room - 11)),
        ("a pair at the limit", b"UTF8", "a" * (room - 12) + "\U0001F600",
         b"a" * (room - 12) + b"%F0%9F%98%80"),
        # A space right before the cut is dropped.
        ("a space before the cut", b"UTF8", "a" * (room - 3) + " b", b"a" * (room - 3)),
        ("a space before the cut, Shift_JIS", b"SJIS", "a" * (room - 5) + " 東", b"a" * (room - 5)),
    ]

    def check(_, encode, text, query):
        search(box, text, encode).expect_call(1, PREFIX + query)

    check_rows(rows, check)


@case
def prefix_and_suffix_too_long(sandbox):
    # Prefix and Suffix alone at the limit (the plug-in's: 960 under Wine,
    # 2,083 on Windows) leave no room for the query and are opened as
    # written, whatever the selection. One unit past it, or far past it,
    # nothing opens (under Wine, nothing that could end the editor) and the
    # message names the section, their length and the limit.
    box = sandbox()
    limit = box.target.url_limit
    english = ("--ui-language", "0409")
    rows = [
        ("exactly the limit", limit, "General", ()),
        ("over the limit", limit + 1, "General", ()),
        ("far over the limit", 5000, "General", ()),
        ("over the limit, in English", limit + 1, "General", english),
        ("far over the limit, a named section", 5000, "long", param("long")),
    ]

    def check(_, length, section, args):
        prefix = b"https://x.test/" + b"p" * (length - 17)
        file = settings(prefix=prefix, suffix=b"&s") + b"[long]\r\nPrefix=" + prefix + \
            b"\r\nSuffix=&s\r\n"
        run = search(box, "東京", args=args, file=file)
        if length <= limit:
            run.expect_call(1, prefix + b"&s")
        else:
            run.expect_call(1, None, address_too_long(box, section, length, limit,
                                                      args != english))

    check_rows(rows, check)


@case
def named_engine(sandbox):
    # An engine named by a macro is cut and tidied the same way, with its
    # own Prefix and Suffix counted.
    box = sandbox()
    file = settings() + b"[site]\r\nPrefix=https://site.test/?q=\r\nSuffix=&x=1\r\nEncode=SJIS\r\n"
    room = box.target.url_limit - len(b"https://site.test/?q=&x=1")
    run = search(box, " \r\n" + "東" * 2000 + "\r\n", args=param("site"), file=file)
    run.expect_call(1, b"https://site.test/?q=" + repeat(b"%93%8C", room // 6) + b"&x=1")


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
