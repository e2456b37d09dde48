"""The process's kernel handles: one table for every object a served function
opens (files, events, semaphores), numbered as Windows numbers them
(multiples of 4), so that what is open at any moment can be counted and a
handle used after it was closed is recognised; and, apart, its USER objects
(menus), which Windows does not count among the kernel handles.
"""
from machine import Stop

CURRENT_PROCESS = 0xFFFFFFFF
CURRENT_THREAD = 0xFFFFFFFE
INVALID_HANDLE_VALUE = 0xFFFFFFFF


class Handles:
    def __init__(self):
        self.open = {}  # handle -> object
        self.next = 4

    def add(self, obj):
        handle = self.next
        self.next += 4
        self.open[handle] = obj
        return handle

    def get(self, handle, kind=None):
        """The object behind an open handle (of class `kind` if given), or
        None."""
        obj = self.open.get(handle)
        if obj is not None and kind is not None and not isinstance(obj, kind):
            return None
        return obj

    def close(self, handle):
        obj = self.open.pop(handle, None)
        if obj is None:
            raise Stop("CloseHandle of %#x, which is no open handle" % handle)
        close = getattr(obj, "close", None)
        if close:
            close()

    def of_kind(self, kind):
        return {handle: thing for handle, thing in self.open.items() if isinstance(thing, kind)}

    def __len__(self):
        return len(self.open)


class Event:
    def __init__(self, manual_reset, signalled):
        self.manual_reset, self.signalled = manual_reset, signalled


class Semaphore:
    def __init__(self, count, maximum):
        self.count, self.maximum = count, maximum


class Thread:
    """A real handle to the one thread (from DuplicateHandle of the
    pseudo-handle)."""


class StartedProcess:
    """A process that CreateProcessW started (as far as the plug-in can
    tell), or its first thread: a handle the plug-in must close."""

    def __init__(self, what):
        self.what = what  # "process" or "thread"


class UserObjects:
    """The process's USER objects (its menus), which are no kernel handles:
    a table of their own, kept out of the kernel handles' count, with
    handles made as win32k makes them, the object's index in the table in
    the low word and a count of the index's uses in the high word, so that a
    handle kept after its object was destroyed is no handle any more, even
    once the index is taken again."""

    FIRST_INDEX = 0x0100  # the lower ones are taken by the editor's own

    def __init__(self):
        self.open = {}  # handle -> object
        self.uses = {}  # index -> how many objects it has held

    def add(self, obj):
        taken = {handle & 0xFFFF for handle in self.open}
        index = self.FIRST_INDEX
        while index in taken:
            index += 1
        self.uses[index] = self.uses.get(index, 0) % 0xFFFF + 1
        handle = self.uses[index] << 16 | index
        self.open[handle] = obj
        return handle

    def get(self, handle, kind):
        """The object of class `kind` behind the handle, or None."""
        obj = self.open.get(handle)
        return obj if isinstance(obj, kind) else None

    def destroy(self, handle):
        del self.open[handle]

    def of_kind(self, kind):
        return {handle: thing for handle, thing in self.open.items() if isinstance(thing, kind)}
