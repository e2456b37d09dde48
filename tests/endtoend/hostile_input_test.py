"""Large and hostile input through the real plug-ins, through the filter
host (see harness.py for the two targets): a large selection in every kind
(64 MiB under Wine), with the memory that the call takes; many calls in one
process (a hundred under Wine), with the memory after them; texts with every
character of code page 932, every code point, control characters and lone
surrogates, given in pieces that each fit one URL; and settings files that
are empty, huge, in other encodings, deleted or replaced between two calls,
or read back shorter than their size. In every case the host survives, every
call returns 0, and either the right URL or nothing is opened.

settings_test.py already has a settings directory (settings_directory), a
settings file held open for writing (settings_held_for_writing) and one
rewritten between calls (settings_change_between_calls); they are not repeated
here.

usage: hostile_input_test.py --list
       hostile_input_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import random
import re
import shutil
import sys
import time
import urllib.parse

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, DIRECTORY, ERROR_HANDLE_EOF,
                     SETTINGS_SIZE_LIMIT, TEST_PREFIX, check_rows, settings, too_large, unreadable,
                     windows_path)
from reference import (FROM_SJIS, every_code_point, every_cp932_character, fitted_query, percent,
                       tidy, to_utf8)

MIB = 1 << 20
# How much of a large file the tests write or read at once.
BLOCK_BYTES = 4 * MIB
SUFFIX = b"&s"
KINDS = (b"SJIS", b"JIS", b"EUC", b"UTF8")

CASES, case = harness.case_table()


# --- Running the host ------------------------------------------------------


class Files:
    """Paths in a sandbox's folder for the text and the URL, as Unix and as
    Windows paths."""

    def __init__(self, box, name):
        self.text = os.path.join(box.root, name + ".u16")
        self.url = os.path.join(box.root, name + ".url")

    def write_text(self, text, repeats=1, tail=""):
        """Writes `text` `repeats` times over, a block at a time, then
        `tail`."""
        with open(self.text, "wb") as stream:
            per_block = max(1, BLOCK_BYTES // (2 * len(text) or 1))
            block = (text * per_block).encode("utf-16-le", "surrogatepass")
            for _ in range(repeats // per_block):
                stream.write(block)
            stream.write((text * (repeats % per_block) + tail).encode("utf-16-le", "surrogatepass"))

    def options(self):
        return ["--text-utf16", windows_path(self.text), "--url-file", windows_path(self.url)]

    def read_url(self):
        with open(self.url, "rb") as stream:
            return stream.read()


def kind_settings(kind):
    return settings(suffix=SUFFIX, encode=kind)


class ShortRead:
    """A settings file that reads back shorter than its size: the host's
    --short-read gives the plug-in half the bytes it asks for."""

    def __init__(self, content):
        self.content = content


def prepare_settings(box, content):
    """Makes the settings path hold `content`: bytes (or ShortRead) for a
    file, None for nothing there, DIRECTORY for a folder."""
    path = box.settings_path
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.remove(path)
    if content is DIRECTORY:
        os.mkdir(path)
    elif isinstance(content, ShortRead):
        box.write_settings(content.content)
    elif content is not None:
        box.write_settings(content)


def calls_with_settings(box, args, contents):
    """Applies the filter once per entry of `contents`, all in one host
    process, with the settings path prepared from that entry before the
    call (see prepare_settings)."""
    prepare_settings(box, contents[0])
    host = box.start(*args, "--calls", str(len(contents)), "--pause")
    for content in contents[1:]:
        host.read_until(b"pause")
        prepare_settings(box, content)
        host.send_line()
    return host.finish()


def opened(run, call):
    """The URL that call `call` opened, once it is known to have returned 0
    and asked the shell, with the right arguments, to open exactly one."""
    requests = run.shell.get(call, [])
    if run.results.get(call) != 0 or len(requests) != 1 or not requests[0][0]:
        run.fail("call %d: result %r, shell requests %r; expected 0 and one URL"
                 % (call, run.results.get(call), requests))
    return requests[0][1]


def url_lengths(run):
    """With --url-file: the length of the URL of each call."""
    return {int(call): int(length)
            for call, length in re.findall(rb"^shell (\d+) .* length=(\d+) url=\r?$", run.output, re.M)}


def expect_url(run, what, got, expected, offset=0):
    """Checks a URL, or the part of one that starts at byte `offset`, and
    reports where it first differs."""
    if got == expected:
        return
    at = next((index for index, (got_unit, expected_unit) in enumerate(zip(got, expected)) if got_unit != expected_unit), min(len(got), len(expected)))
    run.fail("%s: %d bytes, expected %d; first difference at byte %d of the URL:\n got      %r\n"
             " expected %r" % (what, len(got), len(expected), offset + at, got[max(0, at - 40):at + 40],
                               expected[max(0, at - 40):at + 40]))


WELL_FORMED_QUERY = re.compile(rb"(?:[0-9A-Za-z]|%[0-9A-F]{2})*")


def query_bytes(run, what, url):
    """The bytes that a test URL escapes, once it is known to be the test
    prefix, a query of letters, digits and %XX only, and the suffix."""
    query = url[len(TEST_PREFIX):len(url) - len(SUFFIX)]
    if not (url.startswith(TEST_PREFIX) and url.endswith(SUFFIX) and WELL_FORMED_QUERY.fullmatch(query)):
        run.fail("%s: malformed URL %r" % (what, url[:200]))
    data = urllib.parse.unquote_to_bytes(query)
    if b"\0" in data:
        run.fail("%s: the escaped bytes hold a zero byte" % what)
    return data


def mib(count):
    return "%.1f MiB" % (count / MIB)


# --- The cases -------------------------------------------------------------

class Scale:
    """How large the cases are for one target's host.

    large_text: bytes of UTF-16 in the large selection; process_slack: what
    the process may grow by during that call; repeated_text and
    repeated_calls: the text and the number of calls of the repeated case;
    repeated_slack: what the process may move by between call 10 and the
    last; piece: the code units of text that hostile_text gives each call,
    few enough that no kind's query is cut (at most 13 query bytes a unit,
    JIS's escape sequences included, and 7 for its closing one)."""

    def __init__(self, large_text, process_slack, repeated_text, repeated_calls, repeated_slack,
                 piece):
        self.large_text, self.process_slack = large_text, process_slack
        self.repeated_text, self.repeated_calls = repeated_text, repeated_calls
        self.repeated_slack, self.piece = repeated_slack, piece


SCALES = {
    # Wine runs the 64-bit plug-in at full speed: a selection as large as an
    # editor holds, a hundred calls; the slack is Wine's own memory, pages of
    # which come and go. A URL of 960 units leaves 935 for the query.
    "win64": Scale(64 * MIB, 32 * MIB, 1 * MIB, 100, 2 * MIB, 64),
    # The emulated host runs the 32-bit plug-in some tens of times slower,
    # but the large selection costs it no more than a short one; its books
    # are exact (the slack covers only the heap's rounding of each block to
    # pages), so a single block kept per call, or a page that stays
    # committed, shows after 20 calls as after 100. A URL of 2,083 units
    # leaves 2,058 for the query.
    "win32": Scale(64 * MIB, 1 * MIB, 64 * 1024, 20, 0, 150),
}

# The most the plug-in may hold at once in a call, whatever the size of the
# selection: it reads no more of it than the URL can hold.
PEAK_HEAP = 64 * 1024


def room(box):
    """The bytes a URL of the test prefix and suffix leaves for the query."""
    return box.target.url_limit - len(TEST_PREFIX) - len(SUFFIX)


@case
def large_selection(sandbox):
    # Each kind gets a large text (UTF-16) of one unit repeated, chosen so
    # that the kind's query is at its longest for the characters it holds:
    # every byte escaped for Shift_JIS (東京); for JIS an escape sequence
    # before every character; for EUC-JP katakana doubled beside kanji; for
    # UTF-8 one code unit becoming three bytes (and nine escaped). The
    # plug-in reads only the beginning that the URL can hold: the URL is the
    # search of that beginning, and the plug-in holds as little as for a
    # short selection.
    rows = [(b"SJIS", "東京"), (b"JIS", "ｱ-"), (b"EUC", "ｱ東"), (b"UTF8", "ｱ")]
    box = sandbox()
    scale = SCALES[box.target.name]
    files = Files(box, "large")

    def check(kind, unit):
        units = scale.large_text // 2
        files.write_text(unit, units // len(unit))
        beginning = unit * (room(box) // len(unit) + 2)
        expected = TEST_PREFIX + fitted_query(kind, beginning, room(box)) + SUFFIX
        box.write_settings(kind_settings(kind))
        started = time.monotonic()
        run = box.run(*files.options(), "--memory")
        seconds = time.monotonic() - started
        opened(run, 1)
        expect_url(run, kind.decode(), files.read_url(), expected)
        counts = run.memory
        plugin_peak = counts[1]["plugin-peak"]
        process_peak = counts[1]["peak-working-set"] - counts[0]["working-set"]
        print("%-4s text %s, URL %d bytes: plug-in peak %d bytes, process peak +%s; %.1f s"
              % (kind.decode(), mib(scale.large_text), len(expected), plugin_peak, mib(process_peak),
                 seconds))
        if plugin_peak > PEAK_HEAP:
            run.fail("the plug-in held %d bytes at once, more than %d" % (plugin_peak, PEAK_HEAP))
        if process_peak > scale.process_slack:
            run.fail("the process grew by %d bytes during the call, more than the %d for the host"
                     % (process_peak, scale.process_slack))
        if counts[1]["plugin-live"] != counts[0]["plugin-live"]:
            run.fail("the plug-in still holds %d bytes after the call" % counts[1]["plugin-live"])

    check_rows(rows, check)


def pieces_of(text, units):
    """The text cut into pieces of `units` UTF-16 code units, as the host's
    --text-chunk gives them (a surrogate pair may be split)."""
    data = text.encode("utf-16-le", "surrogatepass")
    return [data[index:index + 2 * units].decode("utf-16-le", "surrogatepass")
            for index in range(0, len(data), 2 * units)]


def every_kind(box, name, text, check_sjis):
    """Applies the filter to every piece of `text` (Scale.piece units) in
    every kind, one host process a kind, and checks the Shift_JIS bytes of
    each piece with `check_sjis(run, bytes, tidied piece)`; JIS and EUC-JP
    must then be exactly the conversion of those bytes, and UTF-8 the
    tidied piece's own UTF-8."""
    units = SCALES[box.target.name].piece
    pieces = pieces_of(text, units)
    files = Files(box, "text")
    files.write_text(text)
    runs, urls = {}, {}
    for kind in KINDS:
        box.write_settings(kind_settings(kind))
        runs[kind] = box.run("--text-utf16", windows_path(files.text), "--text-chunk", str(units))
        urls[kind] = [opened(runs[kind], call) for call in range(1, len(pieces) + 1)]
    for number, piece in enumerate(pieces):
        tidied = "".join(tidy(piece))
        what = "%s, piece %d" % (name, number + 1)
        sjis = query_bytes(runs[b"SJIS"], what, urls[b"SJIS"][number])
        check_sjis(runs[b"SJIS"], sjis, tidied)
        for kind in KINDS[1:]:
            data = to_utf8(tidied) if kind == b"UTF8" else FROM_SJIS[kind](sjis)
            expect_url(runs[kind], "%s, %s" % (what, kind.decode()), urls[kind][number],
                       TEST_PREFIX + percent(data) + SUFFIX)


def decodes_to(run, data, text):
    """Checks that Shift_JIS bytes decode back to `text`. Code page 932
    gives some characters two codes (NEC's and IBM's extensions), and
    Windows picks its own: either code will do."""
    try:
        back = data.decode("cp932")
    except UnicodeDecodeError as error:
        run.fail("the Shift_JIS bytes do not decode: %s" % error)
    if back != text:
        at = next(index for index, (back_unit, text_unit) in enumerate(zip(back + "\0", text + "\0")) if back_unit != text_unit)
        run.fail("the Shift_JIS bytes decode to %r at character %d, expected %r"
                 % (back[at:at + 10], at, text[at:at + 10]))


@case
def hostile_text(sandbox):
    box = sandbox()
    every = every_cp932_character()
    controls = "".join(map(chr, range(1, 32))) + "a\x1f\x7f"

    def matches(pattern):
        def check(run, data, _):
            if not re.fullmatch(pattern, data):
                run.fail("Shift_JIS bytes %r, expected %r" % (data, pattern))
        return check

    def any_bytes(run, data, text):
        pass

    rows = [
        # Each byte value as a single byte, a lead and a trail, next to
        # every kind of character.
        ("every code page 932 character", every, decodes_to),
        ("the same, last to first", every[::-1], decodes_to),
        # Those that are no white space are kept as they are.
        ("control characters", controls, decodes_to),
        # A lone surrogate is no character: the code page's default, "?".
        ("lone surrogates", "\udc00a\ud800\udbffb\udfff\ud800", matches(rb"\?a\?\?b\?\?")),
        # A pair is one character outside the code page: one "?" or, taken
        # unit by unit, two.
        ("surrogate pairs", "a\U0001F642b\U00020BB7", matches(rb"a\?{1,2}b\?{1,2}")),
        # Windows substitutes a best fit where it has one, and Wine's choices
        # differ from Windows': only the URL's form is checked here, JIS and
        # EUC-JP against the bytes that came out, and UTF-8 exactly.
        ("characters outside code page 932", "¥‾—〜‖−¢£¬～éā\xa0\ufffd\uffff\ufeff한\u0080", any_bytes),
        ("every code point of the BMP, every 97th above it", every_code_point(), any_bytes),
    ]
    check_rows(rows, lambda name, text, check_sjis: every_kind(box, name, text, check_sjis))


@case
def repeated_calls(sandbox):
    # Many calls on a large text of every character (a hundred on 1 MiB
    # under Wine) in one process: every call opens the same URL, the search
    # of the text's beginning; what the plug-in allocates is all freed after
    # every call, the process does not grow between call 10 and the last, and
    # no settings file handle is left open (a file that another program can
    # open for writing is held by no one).
    box = sandbox()
    scale = SCALES[box.target.name]
    calls = scale.repeated_calls
    every = every_cp932_character()
    units = scale.repeated_text // 2
    text = (every * (units // len(every) + 1))[:units]
    beginning = "".join(tidy(text[:room(box) + 16]))
    files = Files(box, "repeated")
    files.write_text(text)

    def check(kind):
        box.write_settings(kind_settings(kind))
        host = box.start(*files.options(), "--memory", "--calls", str(calls + 1), "--pause")
        for _ in range(calls - 1):
            host.read_until(b"pause")
            host.send_line()
        host.read_until(b"pause")
        holder = box.hold_settings()
        holder.send_line()
        holder.read_until(b"released")
        host.send_line()
        run = host.finish()

        for call in range(1, calls + 2):
            opened(run, call)
        url = files.read_url()
        if set(url_lengths(run).values()) != {len(url)}:
            run.fail("URL lengths %r, the same expected every time" % sorted(set(url_lengths(run).values())))
        if len(url) > box.target.url_limit:
            run.fail("a URL of %d bytes, more than %d" % (len(url), box.target.url_limit))
        # UTF-8 is the text's own; the code page's bytes are those of its
        # beginning, which the other kinds convert.
        data = query_bytes(run, kind.decode(), url)
        if kind == b"UTF8":
            expect_url(run, kind.decode(), url,
                       TEST_PREFIX + fitted_query(kind, beginning, room(box)) + SUFFIX)
        elif kind == b"SJIS":
            decodes_to(run, data, beginning[:len(data.decode("cp932", "replace"))])
        counts = run.memory
        held = {call: counts[call]["plugin-live"] for call in counts if counts[call]["plugin-live"]
                != counts[0]["plugin-live"]}
        if held:
            run.fail("after these calls the plug-in still held bytes: %r" % held)
        at10 = counts[10]["working-set"]
        at_last = counts[calls]["working-set"]
        print("%-4s %d calls of %s: process after call 10 %d, after call %d %d (%+d bytes); plug-in "
              "peak %d bytes" % (kind.decode(), calls, mib(scale.repeated_text), at10, calls, at_last,
                                 at_last - at10, counts[calls]["plugin-peak"]))
        if at_last > at10 + scale.repeated_slack:
            run.fail("the process grew from %d bytes after call 10 to %d after call %d"
                     % (at10, at_last, calls))

    check_rows([(kind,) for kind in KINDS], check)


@case
def settings_files(sandbox):
    # One host process, one call per row; before each call the settings path
    # is made to hold the row's content, so the file is also rewritten,
    # deleted or replaced by a folder between two calls.
    box = sandbox()
    valid = settings(suffix=SUFFIX)  # no Encode: UTF-8
    test_url = TEST_PREFIX + b"%E6%9D%B1" + SUFFIX
    default_url = DEFAULT_PREFIX + b"%E6%9D%B1" + DEFAULT_SUFFIX
    # Files as large as a settings file may be: 1 MiB.
    garbage = random.Random(6).randbytes(SETTINGS_SIZE_LIMIT)
    nonzero_garbage = garbage.replace(b"\0", b"\x01")[:SETTINGS_SIZE_LIMIT - len(valid) - 2]
    long_line = b"[General]" + b"=[" * ((SETTINGS_SIZE_LIMIT - len(valid) - 10) // 2)
    rows = [
        ("valid settings", valid, test_url),
        ("deleted", None, default_url),
        ("empty", b"", default_url),
        # The text ends at the first zero byte, somewhere near the start.
        ("1 MiB of random bytes", garbage, default_url),
        # Lines of every other byte, some of them headers and entries.
        ("1 MiB of random bytes without zero, ending in the settings",
         nonzero_garbage + b"\r\n" + valid, test_url),
        ("one line of nearly 1 MiB, then the settings", long_line + b"\n" + valid, test_url),
        # Past the limit, nothing of it is read: its size is told.
        ("16 MiB of random bytes", random.Random(6).randbytes(16 * MIB), None,
         too_large(box.settings_path, 16 * MIB)),
        # A byte-order mark says what the file is; without one, UTF-16's
        # first zero byte ends the text.
        ("UTF-16 with a byte-order mark", valid.decode("ascii").encode("utf-16"), test_url),
        ("UTF-16 big-endian with a byte-order mark",
         b"\xfe\xff" + valid.decode("ascii").encode("utf-16-be"), test_url),
        ("UTF-16 without a byte-order mark", valid.decode("ascii").encode("utf-16-le"), default_url),
        ("UTF-16 big-endian without a byte-order mark", valid.decode("ascii").encode("utf-16-be"),
         default_url),
        ("UTF-8 with a byte-order mark", b"\xef\xbb\xbf" + valid, test_url),
        ("UTF-8 with a byte-order mark on a line of its own", b"\xef\xbb\xbf\r\n" + valid, test_url),
        ("replaced by a folder", DIRECTORY, default_url),
        # As a file under /sys whose size is more than it holds: the search
        # fails, rather than take the bytes that never came for zeros, and
        # says so.
        ("read back shorter than its size", ShortRead(valid), None,
         unreadable(box, ERROR_HANDLE_EOF)),
        ("a file again", valid, test_url),
    ]
    # The half that comes back sets a prefix of its own: read as the
    # settings, it would open a URL.
    assert re.search(rb"\nPrefix=.", valid[:len(valid) // 2]), "the short read's half sets no prefix"
    contents = [row[1] for row in rows]
    short = ["--short-read", str(next(call for call, content in enumerate(contents, 1)
                                      if isinstance(content, ShortRead)))]
    run = calls_with_settings(box, ["--text", "東", *short], contents)

    check_rows([(row[0], call, row[2], row[3] if len(row) > 3 else None)
                for call, row in enumerate(rows, 1)],
               lambda name, call, url, message: run.expect_call(call, url, message))


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
