"""End-to-end tests of the search engines named by the filter's parameter,
through a filter host (see harness.py for the two targets): the parameter
buffer as the editor's menu and a macro pass it, the section it chooses, and
the message about a section the settings file lacks.

usage: engines_test.py --list
       engines_test.py TARGET LAUNCHER HOST PLUGIN CASE
"""
import os
import sys

import harness
from harness import (DEFAULT_PREFIX, DEFAULT_SUFFIX, TEST_PREFIX, built_in_engine_missing,
                     check_rows, engine_missing, param, windows_path)


CASES, case = harness.case_table()


ENGINES = "\r\n".join([
    "[General]", "Prefix=" + TEST_PREFIX.decode(), "Suffix=&g", "Encode=SJIS",
    "[wikipedia]", "Prefix=https://wiki.test/?search=", "Suffix=&w", "Encode=EUC",
    "[dup]", "Prefix=https://first.test/?q=", "Suffix=&1", "Encode=SJIS",
    "[DUP]", "Prefix=https://last.test/?q=",
    "[bare]", "Prefix=https://bare.test/?q=",
    "[辞書]", "Prefix=https://jisho.test/?q=", "Encode=JIS",
    "[off]", "Prefix=", "Suffix=&o",
    "[noprefix]", "Suffix=&n", "Encode=SJIS",
    ""]).encode("cp932")


@case
def named_engines(sandbox):
    # The filter's parameter names a section of the settings file; empty, as
    # from the menu, or "General", it means [General] with its defaults. Each
    # row: host options, then what the search of 駅 opens, or the section a
    # message says is missing (with the user's language), or neither.
    box = sandbox()
    roaming = os.path.join(box.root, "roaming")
    general = TEST_PREFIX + b"%89w&g"
    wiki = b"https://wiki.test/?search=%B1%D8&w"
    rows = [
        # As the editor's menu calls it: a buffer of zero bytes (the host's
        # default: 256), of other sizes, of size 0, or none at all.
        ("menu", (), general),
        ("one zero byte", ("--param-size", "1"), general),
        ("4096 zero bytes", ("--param-size", "4096"), general),
        ("size 0 hides a name", param("wikipedia", 0), general),
        ("a negative size hides a name", param("wikipedia", -1), general),
        ("null buffer", ("--param-null", "--param-size", "256"), general),
        ("General", param("General"), general),
        ("General in another case", param("gENERAL"), general),
        ("a named section", param("wikipedia"), wiki),
        ("the name in another case", param("WikiPedia"), wiki),
        # The buffer ends right before memory that faults: no byte past the
        # zero, or past the size, may be read.
        ("a size beyond the zero", param("wikipedia", 4096), wiki),
        ("no zero, the size ends the name", param("wikipedia", end=b""), wiki),
        ("the size cuts the name", param("wikipediaX", 9, end=b""), wiki),
        ("the last of two sections", param("Dup"), b"https://last.test/?q=%E9%A7%85"),
        ("missing Suffix and Encode", param("bare"), b"https://bare.test/?q=%E9%A7%85"),
        ("a Japanese name in code page 932", param("辞書"), b"https://jisho.test/?q=%1B%24B1X%1B%28J"),
        ("an empty Prefix turns the engine off", param("off"), None),
        ("a missing section", param("wiki"), ("wiki", True)),
        ("a missing section, in English", param("wiki") + ("--ui-language", "0409"), ("wiki", False)),
        ("a section without Prefix", param("noprefix"), ("noprefix", True)),
        ("a name no section can have", param(b"wiki]\x01"), ("wiki]\ufffd", True)),
        # With no settings file at all, the built-in sites are the settings;
        # a name they lack is told in a message naming the user's own file,
        # which needs no administrator rights; or, when the system knows no
        # roaming folder, the one beside the editor.
        ("no settings file", param("wikipedia") + ("--roaming-folder", windows_path(roaming)),
         b"https://ja.wikipedia.org/w/index.php?search=%E9%A7%85", None),
        ("no settings file, a name it lacks", param("wiki") + ("--roaming-folder", windows_path(roaming)),
         (built_in_engine_missing, "wiki", True, os.path.join(roaming, "Kestrova", "Kestrova.ini")),
         None),
        ("no settings file, no roaming folder", param("wiki") + ("--no-roaming-folder",),
         (built_in_engine_missing, "wiki", True), None),
        ("no settings file, General", param("General"), DEFAULT_PREFIX + b"%E9%A7%85" + DEFAULT_SUFFIX,
         None),
        ("a held settings file", param("wikipedia"), wiki, ENGINES, True),
    ]

    def check(_, args, expected, content=ENGINES, held=False):
        if content is None:
            if os.path.exists(box.settings_path):
                os.remove(box.settings_path)
        else:
            box.write_settings(content)
        call = 1
        if held:
            # While another program holds the file open for writing, nothing
            # is opened or shown; the next call, once it is free, searches.
            run = box.two_calls_held_first("駅", *args)
            call = 2
        else:
            run = box.run(*args, "--text", "駅")
        if isinstance(expected, tuple) and callable(expected[0]):
            run.expect_call(call, None, expected[0](box, *expected[1:]))
        elif isinstance(expected, tuple):
            run.expect_call(call, None, engine_missing(box, *expected))
        else:
            run.expect_call(call, expected)

    check_rows(rows, check)


if __name__ == "__main__":
    sys.exit(harness.main(sys.argv, CASES, __doc__))
