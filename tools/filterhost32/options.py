"""The host's command line, read with argparse: the options of
tools/README.md, their values' checks and the options that exclude each
other. A command line the host does not take ends it with the usage on
standard error and exit code 2."""
import argparse
import sys

import files
from output import fail

ENUM_NAME = "EnumHidemaruFilter"
VERSION_NAME = "HidemaruFilterGetVersion"
JAPANESE = 0x0411
# The functions of a popup menu's placement that --fail-call can make fail.
FAILING_CALLS = ("GetGUIThreadInfo", "ClientToScreen", "GetClientRect", "GetWindowRect",
                 "GetCursorPos", "MonitorFromPoint", "GetMonitorInfoW")
INT_MIN, INT_MAX = -(1 << 31), (1 << 31) - 1

USAGE = ("filterhost [--table] [--text TEXT | --text-file FILE | --text-utf16 FILE | "
         "--null-text] [--calls N] [--pause] [--open] [--url-file FILE] [--memory] [--reload] "
         "[--resources] [--thread-code-page N] [--fail-alloc K] [--count-alloc] "
         "[--param-hex HEX | --param-null] [--param-size N] [--ui-language HEX] "
         "[--roaming-folder DIR | --no-roaming-folder] [--only EXPORT] [--short-read K] "
         "[--filter NAME] [--text-chunk N] [--menu-choose ID] [--fail-append-menu K] "
         "[--caret L,T,R,B] [--cursor X,Y] [--window L,T,R,B] [--work-area L,T,R,B] "
         "[--foreground-elsewhere] [--fail-call NAME]... [--fail-shell CODE[,K]] "
         "[--system-language 0407] [--no-code-page N] [--fail-create CODE] [--fail-write CODE] "
         "[--fail-process CODE] [--fail-move CODE] [--fail-delete CODE] [--made-meanwhile FILE] "
         "PLUGIN | --hold FILE | --hold-read FILE")


# --- The values' checks: each gives the value, or raises ValueError -------

def ranged(low, high):
    def check(value):
        number = int(value, 10)
        if not low <= number <= high:
            raise ValueError(value)
        return number
    return check


def positive_digits(value):
    """Decimal digits alone, above 0."""
    if not value.isdigit() or int(value) <= 0:
        raise ValueError(value)
    return int(value)


def digits(value):
    if not value.isdigit():
        raise ValueError(value)
    return int(value)


def calls(value):
    """Any number; what is not one counts as 0, which the checks refuse."""
    return int(value) if value.lstrip("-").isdigit() else 0


def ints(count):
    """`count` ints, separated by commas."""
    def check(value):
        parts = value.split(",")
        if len(parts) != count:
            raise ValueError(value)
        return tuple(ranged(INT_MIN, INT_MAX)(part) for part in parts)
    return check


def hex_pairs(value):
    data = bytes.fromhex(value)
    if len(value) != 2 * len(data):
        raise ValueError(value)
    return data


def language(value):
    number = int(value, 16)
    if not 0 < number <= 0xFFFF:
        raise ValueError(value)
    return number


def not_empty(value):
    if not value:
        raise ValueError(value)
    return value


def one_of(*names):
    def check(value):
        if value not in names:
            raise ValueError(value)
        return value
    return check


def shell_failure(value):
    """CODE or CODE,K: an error code (1 and up), and the call that fails
    (None: every call)."""
    parts = value.split(",")
    if len(parts) > 2:
        raise ValueError(value)
    code = ranged(1, INT_MAX)
    return code(parts[0]), code(parts[1]) if len(parts) == 2 else None


# --- The options ------------------------------------------------------------

class Tagged(argparse.Action):
    """Stores the option with its value, so that the options sharing a
    destination tell which of them was given last."""

    def __call__(self, parser, namespace, value, option):
        setattr(namespace, self.dest, (option, value))


class Once(Tagged):
    """Tagged, for options of which one at most is given, once."""

    def __call__(self, parser, namespace, value, option):
        if getattr(namespace, self.dest) is not None:
            parser.error("%s: one of %s at most" % (option, ", ".join(self.option_strings_shared)))
        super().__call__(parser, namespace, value, option)


FLAGS = ("--table", "--pause", "--open", "--memory", "--reload", "--resources", "--count-alloc",
         "--no-roaming-folder", "--foreground-elsewhere", "--null-text")
# Options that take a value, and its check (str: any text).
VALUED = {
    "--url-file": str, "--calls": calls, "--text-chunk": ranged(1, INT_MAX),
    "--thread-code-page": digits, "--roaming-folder": str, "--fail-alloc": positive_digits,
    "--param-size": ranged(INT_MIN, INT_MAX), "--ui-language": language,
    "--only": not_empty, "--filter": not_empty, "--menu-choose": ranged(1, INT_MAX),
    "--fail-append-menu": ranged(1, INT_MAX), "--caret": ints(4), "--cursor": ints(2),
    # German is the one language without English or Japanese the host has
    # the system's texts of.
    "--system-language": one_of("0407"), "--no-code-page": ranged(1, 65535),
    "--fail-shell": shell_failure, "--fail-create": ranged(1, INT_MAX),
    "--fail-write": ranged(1, INT_MAX), "--fail-process": ranged(1, INT_MAX),
    "--fail-move": ranged(1, INT_MAX), "--fail-delete": ranged(1, INT_MAX),
    "--made-meanwhile": str,
    "--window": ints(4), "--work-area": ints(4), "--short-read": positive_digits,
    "--text-utf16": str,
}
# Options sharing a destination: the text (the last one given counts; that
# of --text-utf16 and --null-text, given too, prevail), the file to hold
# (the last one given counts) and the parameter buffer (one at most): each
# with its check (None: a flag).
SHARED = {
    "text": (Tagged, {"--text": str, "--text-file": str}),
    "hold": (Tagged, {"--hold": str, "--hold-read": str}),
    "param": (Once, {"--param-hex": hex_pairs, "--param-null": None}),
}
# Each of its values taken; may be given again.
FAIL_CALL = ("--fail-call", one_of(*FAILING_CALLS))
# All the options that take a value.
TAKING_VALUES = set(VALUED) | {option for _, shared in SHARED.values()
                               for option, check in shared.items() if check} | {FAIL_CALL[0]}


class ArgumentParser(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        fail(message, 2)


def parser():
    made = ArgumentParser(prog="filterhost", usage=USAGE, allow_abbrev=False, add_help=False)
    for flag in FLAGS:
        made.add_argument(flag, action="store_true")
    for option, check in VALUED.items():
        made.add_argument(option, type=check)
    for dest, (action, shared) in SHARED.items():
        for option, check in shared.items():
            added = made.add_argument(option, dest=dest, action=action, type=check,
                                      nargs=None if check else 0)
            added.option_strings_shared = tuple(shared)
    made.add_argument(FAIL_CALL[0], type=FAIL_CALL[1], action="append", default=[])
    made.add_argument("plugin", nargs="?")
    return made


def joined(arguments):
    """The arguments with each option that takes a value joined to the
    argument after it (`--text -x` as `--text=-x`): argparse would not take
    a value that starts with '-' on its own. '--' is no option here."""
    result = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        if argument == "--":
            fail("usage: " + USAGE, 2)
        if argument in TAKING_VALUES and index + 1 < len(arguments):
            result.append("%s=%s" % (argument, arguments[index + 1]))
            index += 2
        else:
            result.append(argument)
            index += 1
    return result


def read_host_file(path, what="the text file"):
    try:
        with open(files.unix_path(path), "rb") as host_file:
            return host_file.read()
    except (OSError, files.FileError):
        fail("cannot read " + what)


class Options:
    def __init__(self, argv):
        made = parser()
        given = made.parse_args(joined(argv[1:]))
        self.plugin = given.plugin
        self.table, self.pause, self.open = given.table, given.pause, given.open
        self.memory, self.reload, self.resources = given.memory, given.reload, given.resources
        self.count_alloc = given.count_alloc
        self.no_roaming_folder = given.no_roaming_folder
        self.foreground_elsewhere = given.foreground_elsewhere
        text_option, text_value = given.text or (None, None)
        self.text = ""
        if text_option == "--text":
            self.text = text_value
        elif text_option == "--text-file":
            self.text = read_host_file(text_value).decode("utf-8", "replace")
        self.utf16_file = given.text_utf16
        self.null_text = given.null_text
        self.has_text = text_option is not None or self.utf16_file is not None or self.null_text
        self.url_file = given.url_file
        self.calls_given = given.calls is not None
        self.calls = given.calls if self.calls_given else 1
        self.text_chunk = given.text_chunk
        self.hold_access, self.hold = given.hold or (None, None)
        self.thread_code_page = given.thread_code_page
        self.fail_alloc = given.fail_alloc
        # The parameter buffer: what the editor's menu passes unless a
        # --param option says otherwise.
        param_option, param_value = given.param or (None, None)
        self.param_given = param_option is not None
        self.param_null = param_option == "--param-null"
        self.param = param_value if param_option == "--param-hex" else \
            b"" if self.param_null else bytes(256)
        self.param_size = given.param_size
        self.ui_language = JAPANESE if given.ui_language is None else given.ui_language
        self.roaming_folder = given.roaming_folder
        self.only, self.filter = given.only, given.filter
        self.short_read = given.short_read
        self.menu_choose, self.caret, self.cursor = given.menu_choose, given.caret, given.cursor
        self.fail_shell = given.fail_shell
        self.fail_create, self.fail_write = given.fail_create, given.fail_write
        self.fail_process = given.fail_process
        self.fail_move, self.fail_delete = given.fail_move, given.fail_delete
        self.made_meanwhile = None if given.made_meanwhile is None else \
            read_host_file(given.made_meanwhile, "the file of --made-meanwhile")
        self.fail_append_menu = given.fail_append_menu
        self.window, self.work_area = given.window, given.work_area
        self.failing_calls = set(given.fail_call)
        self.german_texts = given.system_language is not None
        self.no_code_page = given.no_code_page
        if (self.hold is None) == (self.plugin is None):
            made.error("give a plug-in or --hold or --hold-read")
        if self.calls < 1:
            made.error("--calls takes a number from 1")
        if self.roaming_folder is not None and self.no_roaming_folder:
            made.error("--roaming-folder and --no-roaming-folder exclude each other")
        if self.param_size is None:
            self.param_size = len(self.param)
        elif not self.param_given:
            self.param = bytes(max(self.param_size, 0))
        # Only the filter takes a text; the table is read through its export
        # alone.
        only_filter = self.only not in (ENUM_NAME, VERSION_NAME)
        if self.only is not None and (self.table or self.has_text != only_filter):
            made.error("--only takes a text for a filter alone, and not --table")
        # The filter of a name is looked up in the table, which --only skips,
        # to be applied to a text.
        if self.filter is not None and (self.only is not None or not self.has_text):
            made.error("--filter needs a text, and not --only")
        # Pieces are cut from a text, and their number is the number of calls.
        if self.text_chunk is not None and (not self.has_text or self.null_text
                                            or self.calls_given):
            made.error("--text-chunk needs a text, and not --null-text or --calls")
