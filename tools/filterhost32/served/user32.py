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
def char_upper_buff_a(process, text, length):
    if not text or not length:
        return 0
    data = process.machine.load(text, length)
    if max(data) < 0x80:
        # ASCII is its own text in the system's code page: only a to z change.
        process.machine.store(text, data.upper())
    else:
        upper = process.code_pages.upper_bytes(np.frombuffer(data, dtype=np.uint8))
        process.machine.store(text, upper.tobytes())
    return length


MB_TYPEMASK = 0x0F
MB_OK = 0x00
IDOK = 1


@serve(USER32, "MessageBoxW", 4)
def message_box_w(process, owner, text, caption, flags):
    # Recorded, not shown; its one button is pressed at once. Only the
    # editor's window (or none) may own it; for any other owner the system
    # shows nothing and fails.
    if flags & MB_TYPEMASK != MB_OK:
        raise Stop("MessageBoxW with buttons %#x: the host serves the OK button only"
                   % (flags & MB_TYPEMASK))

    def wide(at):
        return None if not at else process.machine.read_wide_string(at)
    process.message_box(owner, wide(text), wide(caption), flags)
    if owner and owner != process.editor_window:
        return fail(process, ERROR_INVALID_WINDOW_HANDLE)
    return IDOK


# --- Popup menus --------------------------------------------------------------

ERROR_ACCESS_DENIED = 5
ERROR_INVALID_MONITOR_HANDLE = 1461

MF_STRING = 0x0000
MF_GRAYED = 0x0001
MF_SEPARATOR = 0x0800
TPM_BOTTOMALIGN = 0x0020
TPM_VERTICAL = 0x0040
TPM_NONOTIFY = 0x0080
TPM_RETURNCMD = 0x0100
TPMPARAMS_SIZE = 20


class PopupMenu:
    """A popup menu: its items in order, each (id, flags, text)."""

    def __init__(self):
        self.items = []


def _menu(process, handle):
    return process.user_objects.get(handle, PopupMenu)


@serve(USER32, "CreatePopupMenu", 0)
def create_popup_menu(process):
    return process.user_objects.add(PopupMenu())


@serve(USER32, "AppendMenuW", 4)
def append_menu_w(process, handle, flags, item_id, text):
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
    menu = _menu(process, handle)
    if menu is None:
        return fail(process, ERROR_INVALID_MENU_HANDLE)
    # The system running out of memory for the item, as USER's heap can.
    process.menu_items_appended += 1
    if process.menu_items_appended == process.fail_append_menu:
        return fail(process, ERROR_NOT_ENOUGH_MEMORY)
    menu.items.append((item_id, flags, "" if separator else process.machine.read_wide_string(text)))
    return 1


@serve(USER32, "TrackPopupMenuEx", 6)
def track_popup_menu_ex(process, handle, flags, point_x, point_y, owner, params):
    # Recorded, not shown; the user picks the item the host was told of, or
    # (without one, or when no item has its id) none, as Escape does. The
    # chosen item's id is the result, and no message goes to the owner. The
    # menu's top or bottom (TPM_BOTTOMALIGN) lies at the point, with or
    # without a rectangle to keep clear (TPMPARAMS, TPM_VERTICAL).
    if flags & ~(TPM_VERTICAL | TPM_BOTTOMALIGN) != TPM_RETURNCMD | TPM_NONOTIFY:
        raise Stop("TrackPopupMenuEx with flags %#x: the host serves TPM_RETURNCMD | "
                   "TPM_NONOTIFY, with TPM_VERTICAL or TPM_BOTTOMALIGN, only" % flags)
    exclude = None
    if params:
        size = process.machine.load_u32(params)
        if size != TPMPARAMS_SIZE:
            raise Stop("TrackPopupMenuEx with a TPMPARAMS of size %d" % size)
        exclude = struct.unpack("<4i", process.machine.load(params + 4, 16))
    menu = _menu(process, handle)
    if menu is None:
        return fail(process, ERROR_INVALID_MENU_HANDLE)
    if not menu.items:
        raise Stop("TrackPopupMenuEx of an empty menu: the host serves menus with items")
    # Without the editor's window to own it the system shows nothing and
    # fails; the request is recorded all the same, answered by no choice.
    # Only an enabled string item can be chosen.
    owned = owner == process.editor_window
    chosen = process.menu_choice if owned and any(
        item_id == process.menu_choice and item_flags == MF_STRING
        for item_id, item_flags, _ in menu.items) else 0
    process.popup_menu(owner, flags, signed(point_x), signed(point_y), exclude, menu.items, chosen)
    if not owned:
        return fail(process, ERROR_INVALID_WINDOW_HANDLE)
    return chosen


@serve(USER32, "DestroyMenu", 1)
def destroy_menu(process, handle):
    if _menu(process, handle) is None:
        return fail(process, ERROR_INVALID_MENU_HANDLE)
    process.user_objects.destroy(handle)
    return 1


# --- Where a popup menu opens ---------------------------------------------------
# The caret, the editor's windows and their client areas on the screen, the
# mouse pointer, the one monitor and the menu's metrics.

GUITHREADINFO_SIZE = 48  # on 32-bit Windows
MONITORINFO_SIZE = 40
MONITOR_DEFAULTTONEAREST = 2
MONITORINFOF_PRIMARY = 1
TASK_BAR_HEIGHT = 40  # below the work area
# The one monitor's handle, which only these functions take.
MONITOR = 0x4D4F0001
SM_CYMENU, SM_CYMENUSIZE, SM_CYEDGE = 15, 55, 46
# Windows' at 96 dots per inch.
SYSTEM_METRICS = {SM_CYMENU: 20, SM_CYMENUSIZE: 19, SM_CYEDGE: 2}


def editor_client_area(window):
    """The editor's client area on the screen, inside its window's frame,
    caption and menu bar."""
    left, top, right, bottom = window
    return (left + 10, top + 50, right - 10, bottom - 10)


def edit_client_area(window):
    """The edit window's client area on the screen, inside the editor's,
    below its toolbar; (300, 200) at its top left, with the editor's window
    where the host keeps it by default."""
    left, top, right, bottom = window
    return (left + 20, top + 80, right - 20, bottom - 40)


def _client_area(process, window, function):
    """The client area of `window` on the screen, for `function`; None, with
    the last error set, for a handle that is no window or when the host makes
    `function` fail."""
    if function not in process.failing_calls:
        if window and window == process.editor_window:
            return editor_client_area(process.window)
        if window and window == process.edit_window:
            return edit_client_area(process.window)
    fail(process, ERROR_INVALID_WINDOW_HANDLE)
    return None


@serve(USER32, "GetGUIThreadInfo", 2)
def get_gui_thread_info(process, thread, info):
    # The one thread is the editor's, whose window is in the foreground, so
    # thread 0 (the foreground thread) is it too, unless another program's
    # thread, which has no caret, is in the foreground.
    if thread not in (0, THREAD_ID):
        raise Stop("GetGUIThreadInfo of thread %#x: the process has the one thread %#x"
                   % (thread, THREAD_ID))
    size = process.machine.load_u32(info)
    if size != GUITHREADINFO_SIZE:
        return fail(process, ERROR_INVALID_PARAMETER)
    if "GetGUIThreadInfo" in process.failing_calls:
        return fail(process, ERROR_ACCESS_DENIED)
    # All zero but its size and, when there is a caret, the edit window that
    # holds it and the caret's rectangle: the host keeps no other state of
    # the thread's windows.
    caret = process.caret if not (thread == 0 and process.foreground_elsewhere) else None
    process.machine.store(info, struct.pack("<8I4i", size, 0, 0, 0, 0, 0, 0,
                                            process.edit_window if caret else 0,
                                            *(caret or (0, 0, 0, 0))))
    return 1


@serve(USER32, "ClientToScreen", 2)
def client_to_screen(process, window, point):
    area = _client_area(process, window, "ClientToScreen")
    if area is None:
        return 0
    point_x, point_y = struct.unpack("<ii", process.machine.load(point, 8))
    process.machine.store(point, struct.pack("<II", (point_x + area[0]) & 0xFFFFFFFF,
                                             (point_y + area[1]) & 0xFFFFFFFF))
    return 1


@serve(USER32, "GetClientRect", 2)
def get_client_rect(process, window, rect):
    area = _client_area(process, window, "GetClientRect")
    if area is None:
        return 0
    process.machine.store(rect, struct.pack("<4i", 0, 0, area[2] - area[0], area[3] - area[1]))
    return 1


@serve(USER32, "GetWindowRect", 2)
def get_window_rect(process, window, rect):
    # The edit window has no border: its window is its client area.
    area = _client_area(process, window, "GetWindowRect")
    if area is None:
        return 0
    process.machine.store(rect, struct.pack(
        "<4i", *(process.window if window == process.editor_window else area)))
    return 1


@serve(USER32, "GetCursorPos", 1)
def get_cursor_pos(process, point):
    # As when the input desktop is not the thread's (a locked workstation).
    if "GetCursorPos" in process.failing_calls:
        return fail(process, ERROR_ACCESS_DENIED)
    process.machine.store(point, struct.pack("<ii", *process.cursor))
    return 1


@serve(USER32, "MonitorFromPoint", 3)
def monitor_from_point(process, point_x, point_y, flags):
    # The POINT comes by value, as two arguments; the one monitor is the
    # nearest to any point.
    if flags != MONITOR_DEFAULTTONEAREST:
        raise Stop("MonitorFromPoint with flags %#x: the host serves MONITOR_DEFAULTTONEAREST only"
                   % flags)
    return 0 if "MonitorFromPoint" in process.failing_calls else MONITOR


@serve(USER32, "GetMonitorInfoW", 2)
def get_monitor_info_w(process, monitor, info):
    size = process.machine.load_u32(info)
    if size != MONITORINFO_SIZE:
        raise Stop("GetMonitorInfoW of size %d: the host serves MONITORINFO only" % size)
    if monitor != MONITOR or "GetMonitorInfoW" in process.failing_calls:
        return fail(process, ERROR_INVALID_MONITOR_HANDLE)
    # The task bar, TASK_BAR_HEIGHT pixels tall, lies below the work area, as
    # Windows has it by default: the monitor's rectangle holds both.
    left, top, right, bottom = process.work_area
    process.machine.store(info, struct.pack("<I4i4iI", size, left, top, right,
                                            bottom + TASK_BAR_HEIGHT, *process.work_area,
                                            MONITORINFOF_PRIMARY))
    return 1


@serve(USER32, "GetSystemMetrics", 1)
def get_system_metrics(process, index):
    if index not in SYSTEM_METRICS:
        raise Stop("GetSystemMetrics(%d): the host serves the menu's metrics only" % index)
    return SYSTEM_METRICS[index]
