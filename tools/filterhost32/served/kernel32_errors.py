"""The thread's last error: the codes that the served functions set, and
kernel32's functions that read, set and word it.
"""
from machine import Stop

from .binding import KERNEL32, serve

ERROR_SUCCESS = 0
ERROR_INVALID_HANDLE = 6
ERROR_NOT_ENOUGH_MEMORY = 8
ERROR_INVALID_PARAMETER = 87
ERROR_INSUFFICIENT_BUFFER = 122
ERROR_MOD_NOT_FOUND = 126
ERROR_PROC_NOT_FOUND = 127
ERROR_MR_MID_NOT_FOUND = 317
ERROR_NOACCESS = 998

# The system's own texts for the errors the plug-in can meet, as an English
# Windows words them.
SYSTEM_MESSAGES = {
    2: "The system cannot find the file specified.",
    3: "The system cannot find the path specified.",
    5: "Access is denied.",
    6: "The handle is invalid.",
    8: "Not enough memory resources are available to process this command.",
    32: "The process cannot access the file because it is being used by another process.",
    38: "Reached the end of the file.",
    87: "The parameter is incorrect.",
    122: "The data area passed to a system call is too small.",
    223: "The file size exceeds the limit allowed and cannot be saved.",
}


@serve(KERNEL32, "GetLastError", 0)
def get_last_error(p):
    return p.machine.last_error


@serve(KERNEL32, "SetLastError", 1)
def set_last_error(p, code):
    p.machine.last_error = code


def fail(p, code, result=0):
    p.machine.last_error = code
    return result


FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100
FORMAT_MESSAGE_IGNORE_INSERTS = 0x200
FORMAT_MESSAGE_FROM_STRING = 0x400
FORMAT_MESSAGE_FROM_HMODULE = 0x800
FORMAT_MESSAGE_FROM_SYSTEM = 0x1000
FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000


@serve(KERNEL32, "FormatMessageW", 7)
def format_message_w(p, flags, source, message_id, language, buffer, size, arguments):
    if flags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE) \
            or not flags & FORMAT_MESSAGE_FROM_SYSTEM:
        raise Stop("FormatMessageW with flags %#x: the host serves system messages into a buffer"
                   % flags)
    text = SYSTEM_MESSAGES.get(message_id)
    if text is None:
        return fail(p, ERROR_MR_MID_NOT_FOUND)
    units = (text + "\r\n").encode("utf-16-le")
    if len(units) // 2 + 1 > size:
        return fail(p, ERROR_INSUFFICIENT_BUFFER)
    p.machine.store(buffer, units + b"\0\0")
    return len(units) // 2
