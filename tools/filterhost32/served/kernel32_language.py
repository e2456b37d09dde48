"""kernel32's functions of language: conversions between code pages and
UTF-16, lead bytes, and the user's interface language.
"""
import numpy as np

from machine import Stop

from .binding import KERNEL32, serve, signed
from .kernel32_errors import ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, fail

MB_PRECOMPOSED = 1


def _conversion_lengths(source, count, dest, size):
    """The input and output lengths of a code-page conversion as signed
    numbers, or None for arguments that the system refuses with
    ERROR_INVALID_PARAMETER."""
    count, size = signed(count), signed(size)
    if not source or count == 0 or count < -1 or size < 0 or (size and not dest) or (
            dest and dest == source):
        return None
    return count, size


def _give_converted(process, dest, size, out, fits):
    """A conversion's result as the system gives it: with no room offered,
    the length it needs; else the output written and its length, or, when it
    does not fit, the `fits` elements that do and ERROR_INSUFFICIENT_BUFFER."""
    if size == 0:
        return len(out)
    if len(out) > size:
        process.machine.store(dest, out[:fits].tobytes())
        return fail(process, ERROR_INSUFFICIENT_BUFFER)
    process.machine.store(dest, out.tobytes())
    return len(out)


@serve(KERNEL32, "WideCharToMultiByte", 8)
def wide_char_to_multi_byte(process, page, flags, source, units, dest, size, default, used_default):
    if flags or default or used_default:
        raise Stop("WideCharToMultiByte with flags %#x or a default character: not served" % flags)
    lengths = _conversion_lengths(source, units, dest, size)
    if not process.code_pages.known(page) or lengths is None:
        return fail(process, ERROR_INVALID_PARAMETER)
    units, size = lengths
    if units == -1:
        text = (process.machine.read_wide_string(source).encode("utf-16-le", "surrogatepass") +
                b"\0\0")
    else:
        text = process.machine.load(source, 2 * units)
    out = process.code_pages.wide_to_bytes(page, np.frombuffer(text, dtype="<u2"))
    fits = process.code_pages.fitting_bytes(page, out, size) if 0 < size < len(out) else size
    return _give_converted(process, dest, size, out, fits)


@serve(KERNEL32, "MultiByteToWideChar", 6)
def multi_byte_to_wide_char(process, page, flags, source, count, dest, size):
    if flags & ~MB_PRECOMPOSED:
        raise Stop("MultiByteToWideChar with flags %#x: not served" % flags)
    lengths = _conversion_lengths(source, count, dest, size)
    if not process.code_pages.known(page) or lengths is None:
        return fail(process, ERROR_INVALID_PARAMETER)
    count, size = lengths
    if count == -1:
        data = process.machine.read_c_string(source) + b"\0"
    else:
        data = process.machine.load(source, count)
    units = process.code_pages.bytes_to_wide(
        page, np.frombuffer(data, dtype=np.uint8)).astype("<u2")
    return _give_converted(process, dest, size, units, size)


@serve(KERNEL32, "IsDBCSLeadByteEx", 2)
def is_dbcs_lead_byte_ex(process, page, byte):
    tables = process.code_pages.resolve(page)
    if tables is None:
        return fail(process, ERROR_INVALID_PARAMETER)
    return int(tables.is_lead_byte(byte))


@serve(KERNEL32, "GetUserDefaultUILanguage", 0)
def get_user_default_ui_language(process):
    return process.ui_language
