"""The host's output: its lines on standard output, its fields' forms, and
the message of a run it ends early on standard error."""
import sys


def emit(line):
    if isinstance(line, str):
        line = line.encode("utf-8", "surrogateescape")
    sys.stdout.buffer.write(line + b"\n")
    sys.stdout.buffer.flush()


def fail(message, code=3):
    sys.stderr.write("filterhost: %s\n" % message)
    sys.stderr.flush()
    sys.exit(code)


def hex_bytes(data):
    return data.hex().upper()


def text(data):
    """Printable ASCII as it is, other bytes as \\xNN; None as null."""
    if data is None:
        return "null"
    return "".join(chr(byte) if 0x20 < byte < 0x7F else "\\x%02X" % byte for byte in data)


def text_of(wide):
    """A wide string (Python text, or None) as text() shows its UTF-8."""
    return text(None if wide is None else wide.encode("utf-8", "surrogatepass"))


def yes_no(flag):
    return "yes" if flag else "no"


def wait_for_line():
    sys.stdin.buffer.readline()
