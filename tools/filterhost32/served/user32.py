"""user32's functions: upper case in the system's code page, and message
boxes.
"""
import numpy as np

from machine import Stop

from .binding import USER32, serve
from .kernel32_errors import fail

@serve(USER32, "CharUpperBuffA", 2)
def char_upper_buff_a(p, text, length):
    if not text or not length:
        return 0
    data = p.machine.load(text, length)
    if max(data) < 0x80:
        # ASCII is its own text in the system's code page: only a to z change.
        p.machine.store(text, data.upper())
    else:
        upper = p.code_pages.upper_bytes(np.frombuffer(data, dtype=np.uint8))
        p.machine.store(text, upper.tobytes())
    return length


MB_TYPEMASK = 0x0F
MB_OK = 0x00
IDOK = 1
ERROR_INVALID_WINDOW_HANDLE = 1400


@serve(USER32, "MessageBoxW", 4)
def message_box_w(p, owner, text, caption, flags):
    # Recorded, not shown; its one button is pressed at once. Only the
    # editor's window (or none) exists to own it; for any other owner the
    # system shows nothing and fails.
    if flags & MB_TYPEMASK != MB_OK:
        raise Stop("MessageBoxW with buttons %#x: the host serves the OK button only"
                   % (flags & MB_TYPEMASK))

    def wide(at):
        return None if not at else p.machine.read_wide_string(at)
    p.message_box(owner, wide(text), wide(caption), flags)
    if owner and owner != p.editor_window:
        return fail(p, ERROR_INVALID_WINDOW_HANDLE)
    return IDOK
