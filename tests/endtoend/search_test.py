"""End-to-end tests of the filter as the editor applies it, through a filter
host (see harness.py for the two targets): the filter table and the version,
the default settings, every encoding (Shift_JIS whatever the thread's code
page), the encodings that are not sent, every character in UTF-8, empty
texts, a shell that refuses, a failing conversion, and every allocation of a call failing in turn.

usage: search_test.py --list
       search_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND,
                     ERROR_GEN_FAILURE, ERROR_INVALID_NAME, ERROR_NO_ASSOCIATION, GERMAN_REASONS,
                     TEST_PREFIX, check_rows, engine_missing, no_browser, param, settings,
                     shell_refused, unsent_encoding, windows_path)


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
        # The other kinds take code page 932, not the calling thread's:
        # under 1252, é is still 932's best fit e, not 1252's byte E9. UTF-8
        # takes none, so 東, which 1252 cannot hold, arrives all the same.
        (b"SJIS", "é", b"e", "1252"),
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
        with open(text_file, "wb") as stream:
            stream.write(text.encode("utf-16-le", "surrogatepass"))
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
def shift_jis_whatever_the_thread_code_page(sandbox):
    # An English (1252) or Korean (949) Windows running the Japanese editor:
    # the three kinds of Shift_JIS send what they send on a Japanese system.
    # The settings file in the ANSI code page is read in the thread's: the
    # byte E9 of the Suffix is é under 1252, and under 949, where it leads a
    # pair that the line's end cuts, the code page's default character.
    box = sandbox()
    tokyo = {b"SJIS": b"%93%8C%8B%9E", b"JIS": b"%1B%24BEl5%7E%1B%28J", b"EUC": b"%C5%EC%B5%FE"}
    rows = [(encode, page) for page in ("1252", "949") for encode in tokyo]

    def check(encode, page):
        box.write_settings(settings(suffix=b"&\xE9", encode=encode))
        suffix = b"&\xC3\xA9" if page == "1252" else b"&?"
        box.run("--thread-code-page", page, "--text", "東京").expect_call(
            1, TEST_PREFIX + tokyo[encode] + suffix)

    check_rows(rows, check)


@case
def encodings_that_are_not_sent(sandbox):
    # One label of each encoding of the WHATWG Encoding Standard that the
    # plug-in does not send, in odd case and with spaces around it: nothing
    # opens, and the message names the value (as the file holds it, less the
    # spaces that every value loses), the section and the four that work. A
    # value that is no label, and an empty one, mean Shift_JIS.
    box = sandbox()
    labels = ["IBM866", "Iso-8859-2", "ISO_8859-3", "Latin4", "Cyrillic", "Arabic", "Greek",
              "Hebrew", "Logical", "Latin6", "ISO8859-13", "Iso885914", "L9", "ISO-8859-16",
              "KOI8-R", "Koi8-U", "Mac", "TIS-620", "Windows-1250", "CP1251", "Windows-1252",
              "US-ASCII", "CP1253", "Latin5", "Windows-1255", "CP1256", "X-CP1257", "Windows-1258",
              "X-Mac-Ukrainian", "GBK", "GB18030", "Big5", "EUC-KR", "Windows-949",
              "ISO-2022-KR", "Replacement", "UTF-16BE", "UTF-16LE", "Unicode", "X-User-Defined"]
    rows = [(label, True) for label in labels] + [("Big5", False), ("cp932", None), ("", None)]

    def check(label, japanese):
        box.write_settings(settings(suffix=b"", encode=b" \t" + label.encode() + b"  "))
        language = () if japanese is not False else ("--ui-language", "0409")
        run = box.run(*language, "--text", "東京")
        if japanese is None:
            run.expect_call(1, TEST_PREFIX + b"%93%8C%8B%9E")
        else:
            run.expect_call(1, None, unsent_encoding(box, "General", label, japanese))

    check_rows(rows, check)


@case
def shell_refuses(sandbox):
    # The shell cannot open the search: the message names the site (the
    # URL's scheme and host), the system's reason, in the user's language,
    # and the section whose Prefix led there; or, when the shell has no
    # program for the URL (Windows' ERROR_NO_ASSOCIATION, or SE_ERR_NOASSOC
    # as the last error, and under Wine ERROR_INVALID_NAME), the default
    # browser to check.
    box = sandbox()
    box.write_settings(settings(prefix=b"https://www.weblio.jp/content/", suffix=b"", encode=b"UTF8"))
    url = b"https://www.weblio.jp/content/%E6%9D%B1%E4%BA%AC"
    wine = box.target.name == "win64"
    rows = [(error, japanese, no_program)
            for error, no_program in ((ERROR_FILE_NOT_FOUND, False), (ERROR_ACCESS_DENIED, False),
                                      (ERROR_NO_ASSOCIATION, True), (ERROR_GEN_FAILURE, True),
                                      (ERROR_INVALID_NAME, wine))
            for japanese in (True, False)]

    def check(error, japanese, no_program):
        language = () if japanese else ("--ui-language", "0409")
        reason = box.target.reasons[error][0 if japanese else 1]
        message = (no_browser("https://www.weblio.jp", reason, japanese) if no_program else
                   shell_refused(box, "https://www.weblio.jp", "General", reason, japanese))
        box.run(*language, "--fail-shell", str(error), "--text", "東京").expect_call(
            1, url, message)

    check_rows(rows, check)


@case
def shell_refuses_on_a_system_with_texts_in_another_language(sandbox):
    # A system whose texts exist in German only has no reason in the
    # message's language: the message gives the system's own, stripped of
    # its line end and of the spaces before it, not a bare error number.
    box = sandbox()
    box.write_settings(settings(suffix=b"", encode=b"UTF8"))
    rows = [(error, japanese) for error in GERMAN_REASONS for japanese in (True, False)]

    def check(error, japanese):
        language = () if japanese else ("--ui-language", "0409")
        reason = GERMAN_REASONS[error].rstrip("\r\n ")
        site = "https://search.test"
        message = (no_browser(site, reason, japanese) if error == ERROR_NO_ASSOCIATION else
                   shell_refused(box, site, "General", reason, japanese))
        box.run(*language, "--system-language", "0407", "--fail-shell", str(error),
                "--text", "x").expect_call(1, TEST_PREFIX + b"x", message)

    check_rows(rows, check)


@case
def failing_conversion(sandbox):
    # A system without code page 932: the three kinds of Shift_JIS cannot
    # convert the text, and open nothing rather than a search without it
    # (no message: what fails is the system; the export's guard leaves the
    # system's reason for a debugger). UTF-8 needs no code page.
    box = sandbox()
    rows = [(b"SJIS", None), (b"JIS", None), (b"EUC", None), (b"UTF8", b"%E6%9D%B1%E4%BA%AC")]
    trace = ("Kestrova: Kestrova stopped by kestrova::EPlatformError: cannot convert the text to "
             "code page 932: " + box.target.reasons[harness.ERROR_INVALID_PARAMETER][0])

    def check(encode, query):
        box.write_settings(settings(suffix=b"", encode=encode))
        box.run("--no-code-page", "932", "--text", "東京").expect_call(
            1, None if query is None else TEST_PREFIX + query,
            trace=trace if query is None else None)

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
