"""End-to-end tests of the filter as the editor applies it, through a filter
host (see harness.py for the two targets): the filter table and the version,
the default settings, every encoding, every character in UTF-8, empty texts,
and every allocation of a call failing in turn.

usage: search_test.py --list
       search_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, TEST_PREFIX, check_rows, engine_missing, param,
                     settings, windows_path)


CASES, case = harness.case_table()


@case
def table_and_version(sandbox):
    box = sandbox()
    run = box.run("--table")
    size = box.target.record_size
    expected = {
        b"table": {b"stable": b"yes", b"readonly": b"yes", b"in-image": b"yes"},
        b"version": {b"value": b"00010001"},
        b"record 1": {b"size": b"%d" % size, b"function": b"Kestrova",
                      b"japanese": "ケストロバ".encode("cp932").hex().upper().encode(),
                      b"english": b"Kestrova", b"shared-name": b"yes", b"letter": b"57",
                      b"fill": b"000000", b"in-image": b"yes"},
        # The menu of sites, a filter of its own, before the closing record.
        b"record 2": {b"size": b"%d" % size, b"function": b"KestrovaMenu",
                      b"japanese": "ケストロバ (サイトを選ぶ)".encode("cp932").hex().upper().encode(),
                      b"english": b"Kestrova\\x20(choose\\x20a\\x20site)", b"shared-name": b"no",
                      b"letter": b"53", b"fill": b"000000", b"in-image": b"yes"},
        b"record 3": {b"size": b"0", b"raw": b"00" * size},
    }
    for key, values in expected.items():
        actual = run.fields.get(key, {})
        for name, value in values.items():
            if actual.get(name) != value:
                run.fail("%s %s=%r, expected %r" % (key, name, actual.get(name), value))
    if b"record 4" in run.fields:
        run.fail("the table goes on past its closing record")


@case
def default_settings(sandbox):
    box = sandbox()
    box.run("--text", "東京 駅").expect_call(
        1, DEFAULT_PREFIX + b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85" + DEFAULT_SUFFIX)


@case
def encodings(sandbox):
    box = sandbox()
    # Encode value, text, query. 한 is outside code page 932: the kinds that
    # start from the code page get its default character "?", UTF-8 the
    # character itself.
    rows = [
        (b"SJIS", "東京 駅", b"%93%8C%8B%9E%20%89w"),
        (b"SJIS", "東京", b"%93%8C%8B%9E"),
        (b"JIS", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"EUC", "東京", b"%C5%EC%B5%FE"),
        (b"UTF8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"SJIS", "한", b"%3F"),
        (b"JIS", "한", b"%3F"),
        (b"EUC", "한", b"%3F"),
        (b"UTF8", "한", b"%ED%95%9C"),
        # The other kinds take the calling thread's code page, not the
        # system's (932): under 1252, é is the byte E9. UTF-8 takes none, so
        # 東, which 1252 cannot hold, arrives all the same.
        (b"SJIS", "é", b"%E9", "1252"),
        (b"UTF8", "é東", b"%C3%A9%E6%9D%B1", "1252"),
        # The names that sites and browsers use, in any case; anything else
        # is Shift_JIS.
        (b"UTF-8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"utf8", "東京", b"%E6%9D%B1%E4%BA%AC"),
        (b"EUC-JP", "東京", b"%C5%EC%B5%FE"),
        (b"iso-2022-jp", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"jis", "東京", b"%1B%24BEl5%7E%1B%28J"),
        (b"Shift_JIS", "東京", b"%93%8C%8B%9E"),
        (b"Unknown", "東京", b"%93%8C%8B%9E"),
    ]

    def check(encode, text, query, thread_code_page=None):
        box.write_settings(settings(suffix=b"&s", encode=encode))
        code_page = ("--thread-code-page", thread_code_page) if thread_code_page else ()
        box.run(*code_page, "--text", text).expect_call(1, TEST_PREFIX + query + b"&s")

    check_rows(rows, check)


@case
def utf8_keeps_every_character(sandbox):
    # As a new user tries it: the default settings (UTF-8), no settings file.
    # The text reaches the plug-in as UTF-16 code units from a file, so that
    # lone surrogates arrive as they are.
    box = sandbox()
    text_file = os.path.join(box.root, "text.u16")
    rows = [
        ("서울", b"%EC%84%9C%EC%9A%B8"),
        ("\U0001F600", b"%F0%9F%98%80"),
        ("\U00020BB7野家", b"%F0%A0%AE%B7%E9%87%8E%E5%AE%B6"),
        ("剝離 頰", b"%E5%89%9D%E9%9B%A2%20%E9%A0%B0"),
        ("\u301C", b"%E3%80%9C"),
        ("Café Müller", b"Caf%C3%A9%20M%C3%BCller"),
        ("\uFFFF", b"%EF%BF%BF"),
        ("\U0010FFFF", b"%F4%8F%BF%BF"),
        # A surrogate that is not half of a pair becomes U+FFFD: at the
        # start, in the middle, a pair's halves the wrong way round, and a
        # pair cut by the end of the text.
        ("\uD800a", b"%EF%BF%BDa"),
        ("a\uDC00b", b"a%EF%BF%BDb"),
        ("\uDE00\uD83D", b"%EF%BF%BD%EF%BF%BD"),
        ("東\uD83D", b"%E6%9D%B1%EF%BF%BD"),
        # Long runs of one kind of character, and a pair among them.
        ("国境の長いトンネルを抜けると雪国であった", b"%E5%9B%BD%E5%A2%83%E3%81%AE%E9%95%B7%E3%81%84"
         b"%E3%83%88%E3%83%B3%E3%83%8D%E3%83%AB%E3%82%92%E6%8A%9C%E3%81%91%E3%82%8B%E3%81%A8"
         b"%E9%9B%AA%E5%9B%BD%E3%81%A7%E3%81%82%E3%81%A3%E3%81%9F"),
        ("Hidemaru\U0001F600filter", b"Hidemaru%F0%9F%98%80filter"),
    ]

    def check(text, query):
        with open(text_file, "wb") as f:
            f.write(text.encode("utf-16-le", "surrogatepass"))
        box.run("--text-utf16", windows_path(text_file)).expect_call(1, DEFAULT_PREFIX + query + DEFAULT_SUFFIX)

    check_rows(rows, check)


@case
def empty_texts(sandbox):
    box = sandbox()
    rows = [("null text", "--null-text"), ("empty text", "--text", "")]

    def check(_, *args):
        box.run(*args).expect_call(1, DEFAULT_PREFIX + DEFAULT_SUFFIX)

    check_rows(rows, check)


@case
def allocation_failures(sandbox):
    # Every allocation of a call failing in turn (see
    # harness.every_allocation_failing), for two searches: one from the menu
    # in UTF-8, the default kind, and one for an engine the file lacks, whose
    # message is made in the call.
    box = sandbox()
    box.write_settings(settings(suffix=b"&s", encode=b"UTF8"))
    harness.every_allocation_failing(box, [
        ("menu", (), TEST_PREFIX + b"%E6%9D%B1%E4%BA%AC%20%E9%A7%85&s", None),
        ("a missing engine", param("wiki"), None, engine_missing(box, "wiki")),
    ], "東京 駅")


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
