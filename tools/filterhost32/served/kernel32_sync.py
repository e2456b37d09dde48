"""kernel32's functions of waiting and locking, for the one thread: Sleep,
critical sections, events and semaphores, and the waits on them.
"""
import struct
import time

from handles import Event, Semaphore
from machine import THREAD_ID, Stop

from .binding import KERNEL32, serve
from .kernel32_errors import ERROR_INVALID_PARAMETER, fail
from .kernel32_handles import handle_of

WAIT_OBJECT_0 = 0
WAIT_TIMEOUT = 0x102
INFINITE = 0xFFFFFFFF


@serve(KERNEL32, "Sleep", 1)
def sleep(process, milliseconds):
    if milliseconds == INFINITE:
        raise Stop("Sleep(INFINITE) on the only thread")
    time.sleep(milliseconds / 1000)


# --- Critical sections (one thread) -------------------------------------------
# CRITICAL_SECTION: DebugInfo, LockCount, RecursionCount, OwningThread,
# LockSemaphore, SpinCount.

def _critical_section(process, at):
    return list(struct.unpack("<Iiiiii", process.machine.load(at, 24)))


@serve(KERNEL32, "InitializeCriticalSection", 1)
def initialize_critical_section(process, at):
    process.machine.store(at, struct.pack("<Iiiiii", 0, -1, 0, 0, 0, 0))


@serve(KERNEL32, "DeleteCriticalSection", 1)
def delete_critical_section(process, at):
    fields = _critical_section(process, at)
    if fields[2] != 0:
        raise Stop("deletes critical section %#x while it is held" % at)
    process.machine.store(at, bytes(24))


@serve(KERNEL32, "EnterCriticalSection", 1)
def enter_critical_section(process, at):
    fields = _critical_section(process, at)
    if fields[2] and fields[3] != THREAD_ID:
        raise Stop("critical section %#x is held by another thread, which does not exist" % at)
    fields[1] += 1
    fields[2] += 1
    fields[3] = THREAD_ID
    process.machine.store(at, struct.pack("<Iiiiii", *fields))


@serve(KERNEL32, "TryEnterCriticalSection", 1)
def try_enter_critical_section(process, at):
    enter_critical_section(process, at)
    return 1


@serve(KERNEL32, "LeaveCriticalSection", 1)
def leave_critical_section(process, at):
    fields = _critical_section(process, at)
    if fields[2] <= 0 or fields[3] != THREAD_ID:
        raise Stop("leaves critical section %#x, which it does not hold" % at)
    fields[1] -= 1
    fields[2] -= 1
    if fields[2] == 0:
        fields[3] = 0
    process.machine.store(at, struct.pack("<Iiiiii", *fields))


# --- Events and semaphores (one thread) ----------------------------------------

@serve(KERNEL32, "CreateEventA", 4)
def create_event(process, attributes, manual_reset, initial_state, name):
    if name:
        raise Stop("named events are not served")
    return process.handles.add(Event(bool(manual_reset), bool(initial_state)))


@serve(KERNEL32, "CreateSemaphoreA", 4)
def create_semaphore(process, attributes, initial, maximum, name):
    if name:
        raise Stop("named semaphores are not served")
    if maximum <= 0 or not 0 <= initial <= maximum:
        return fail(process, ERROR_INVALID_PARAMETER)
    return process.handles.add(Semaphore(initial, maximum))


@serve(KERNEL32, "SetEvent", 1)
def set_event(process, handle):
    handle_of(process, handle, Event).signalled = True
    return 1


@serve(KERNEL32, "ResetEvent", 1)
def reset_event(process, handle):
    handle_of(process, handle, Event).signalled = False
    return 1


@serve(KERNEL32, "ReleaseSemaphore", 3)
def release_semaphore(process, handle, count, previous):
    semaphore = handle_of(process, handle, Semaphore)
    if count <= 0 or semaphore.count + count > semaphore.maximum:
        return fail(process, 298)  # ERROR_TOO_MANY_POSTS
    if previous:
        process.machine.store_u32(previous, semaphore.count)
    semaphore.count += count
    return 1


def _try_wait(process, handle):
    obj = process.handles.get(handle)
    if isinstance(obj, Event):
        if obj.signalled and not obj.manual_reset:
            obj.signalled = False
            return True
        return obj.signalled
    if isinstance(obj, Semaphore):
        if obj.count:
            obj.count -= 1
            return True
        return False
    raise Stop("waits on %#x, which is no open event or semaphore" % handle)


@serve(KERNEL32, "WaitForSingleObject", 2)
def wait_for_single_object(process, handle, milliseconds):
    if _try_wait(process, handle):
        return WAIT_OBJECT_0
    if milliseconds == INFINITE:
        raise Stop("waits for ever on %#x, which no other thread can signal" % handle)
    return WAIT_TIMEOUT


@serve(KERNEL32, "WaitForMultipleObjects", 4)
def wait_for_multiple_objects(process, count, handles_at, wait_all, milliseconds):
    handles = struct.unpack("<%dI" % count, process.machine.load(handles_at, 4 * count))
    if wait_all:
        raise Stop("waiting for all of several objects is not served")
    for index, handle in enumerate(handles):
        if _try_wait(process, handle):
            return WAIT_OBJECT_0 + index
    if milliseconds == INFINITE:
        raise Stop("waits for ever on objects no other thread can signal")
    return WAIT_TIMEOUT
