"""user32's functions: upper case in the system's code page, message boxes,
popup menus, and where the caret and the mouse pointer are.

The editor has two windows: its main window, whose handle the host passes
to the filter and which alone may own a message box or a popup menu, and
its edit window, which holds the caret when the host is told of one. Their
handles point at memory that faults when touched; no other window exists.
"""
import struct

import numpy as np

from machine import THREAD_ID, Stop

from .binding import USER32, serve, signed
from .kernel32_errors import ERROR_INVALID_PARAMETER, ERROR_NOT_ENOUGH_MEMORY, fail

ERROR_INVALID_WINDOW_HANDLE = 1400
ERROR_INVALID_MENU_HANDLE = 1401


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


@serve(USER32, "MessageBoxW", 4)
def message_box_w(p, owner, text, caption, flags):
    # Recorded, not shown; its one button is pressed at once. Only the
    # editor's window (or none) may own it; for any other owner the system
    # shows nothing and fails.
    if flags & MB_TYPEMASK != MB_OK:
        raise Stop("MessageBoxW with buttons %#x: the host serves the OK button only"
                   % (flags & MB_TYPEMASK))

    def wide(at):
        return None if not at else p.machine.read_wide_string(at)
    p.message_box(owner, wide(text), wide(caption), flags)
    if owner and owner != p.editor_window:
        return fail(p, ERROR_INVALID_WINDOW_HANDLE)
    return IDOK


# --- Popup menus --------------------------------------------------------------

MF_STRING = 0x0000
MF_GRAYED = 0x0001
MF_SEPARATOR = 0x0800
TPM_NONOTIFY = 0x0080
TPM_RETURNCMD = 0x0100


class PopupMenu:
    """A popup menu: its items in order, each (id, flags, text)."""

    def __init__(self):
        self.items = []


def _menu(p, handle):
    return p.user_objects.get(handle, PopupMenu)


@serve(USER32, "CreatePopupMenu", 0)
def create_popup_menu(p):
    return p.user_objects.add(PopupMenu())


@serve(USER32, "AppendMenuW", 4)
def append_menu_w(p, handle, flags, item_id, text):
    # A string item, enabled or grayed, with its text; or a separator, whose
    # id and text Windows ignores (the plug-in passes none).
    if flags not in (MF_STRING, MF_STRING | MF_GRAYED, MF_SEPARATOR):
        raise Stop("AppendMenuW with flags %#x: the host serves MF_STRING, MF_STRING | MF_GRAYED "
                   "and MF_SEPARATOR items only" % flags)
    separator = flags == MF_SEPARATOR
    if separator and text:
        raise Stop("AppendMenuW of a separator with a text")
    if not separator and not text:
        raise Stop("AppendMenuW of a string item without its text")
    menu = _menu(p, handle)
    if menu is None:
        return fail(p, ERROR_INVALID_MENU_HANDLE)
    # The system running out of memory for the item, as USER's heap can.
    p.menu_items_appended += 1
    if p.menu_items_appended == p.fail_append_menu:
        return fail(p, ERROR_NOT_ENOUGH_MEMORY)
    menu.items.append((item_id, flags, "" if separator else p.machine.read_wide_string(text)))
    return 1


@serve(USER32, "TrackPopupMenuEx", 6)
def track_popup_menu_ex(p, handle, flags, x, y, owner, params):
    # Recorded, not shown; the user picks the item the host was told of, or
    # (without one, or when no item has its id) none, as Escape does. The
    # chosen item's id is the result, and no message goes to the owner.
    if flags != TPM_RETURNCMD | TPM_NONOTIFY:
        raise Stop("TrackPopupMenuEx with flags %#x: the host serves TPM_RETURNCMD | "
                   "TPM_NONOTIFY only" % flags)
    if params:
        raise Stop("TrackPopupMenuEx with a TPMPARAMS: the host serves none")
    menu = _menu(p, handle)
    if menu is None:
        return fail(p, ERROR_INVALID_MENU_HANDLE)
    if not menu.items:
        raise Stop("TrackPopupMenuEx of an empty menu: the host serves menus with items")
    # Without the editor's window to own it the system shows nothing and
    # fails; the request is recorded all the same, answered by no choice.
    # Only an enabled string item can be chosen.
    owned = owner == p.editor_window
    chosen = p.menu_choice if owned and any(
        i == p.menu_choice and f == MF_STRING for i, f, _ in menu.items) else 0
    p.popup_menu(owner, flags, signed(x), signed(y), menu.items, chosen)
    if not owned:
        return fail(p, ERROR_INVALID_WINDOW_HANDLE)
    return chosen


@serve(USER32, "DestroyMenu", 1)
def destroy_menu(p, handle):
    if _menu(p, handle) is None:
        return fail(p, ERROR_INVALID_MENU_HANDLE)
    p.user_objects.destroy(handle)
    return 1


# --- The caret and the mouse pointer ------------------------------------------

GUITHREADINFO_SIZE = 48  # on 32-bit Windows
# Where the edit window's client area starts on the screen.
EDIT_CLIENT_ORIGIN = (300, 200)


@serve(USER32, "GetGUIThreadInfo", 2)
def get_gui_thread_info(p, thread, info):
    # The one thread is the editor's, whose window is in the foreground, so
    # thread 0 (the foreground thread) is it too.
    if thread not in (0, THREAD_ID):
        raise Stop("GetGUIThreadInfo of thread %#x: the process has the one thread %#x"
                   % (thread, THREAD_ID))
    size = p.machine.load_u32(info)
    if size != GUITHREADINFO_SIZE:
        return fail(p, ERROR_INVALID_PARAMETER)
    # All zero but its size and, when there is a caret, the edit window that
    # holds it and the caret's rectangle: the host keeps no other state of
    # the thread's windows.
    caret = p.caret
    p.machine.store(info, struct.pack("<8I4i", size, 0, 0, 0, 0, 0, 0,
                                      p.edit_window if caret else 0, *(caret or (0, 0, 0, 0))))
    return 1


@serve(USER32, "ClientToScreen", 2)
def client_to_screen(p, window, point):
    if not window or window not in (p.edit_window, p.editor_window):
        return fail(p, ERROR_INVALID_WINDOW_HANDLE)
    if window != p.edit_window:
        raise Stop("ClientToScreen of the editor's main window: the host knows only where its "
                   "edit window's client area lies")
    x, y = struct.unpack("<ii", p.machine.load(point, 8))
    p.machine.store(point, struct.pack("<II", (x + EDIT_CLIENT_ORIGIN[0]) & 0xFFFFFFFF,
                                       (y + EDIT_CLIENT_ORIGIN[1]) & 0xFFFFFFFF))
    return 1


@serve(USER32, "GetCursorPos", 1)
def get_cursor_pos(p, point):
    p.machine.store(point, struct.pack("<ii", *p.cursor))
    return 1
