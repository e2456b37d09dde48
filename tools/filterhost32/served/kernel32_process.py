"""kernel32's functions of the process and its one thread: their constants,
the debugger's output, the clock, exception handlers, the thread's priority
and its thread-local storage.
"""
import struct
import sys
import time

from address_space import PAGE_READWRITE
from handles import CURRENT_PROCESS, CURRENT_THREAD, StartedProcess, Thread
from machine import (PROCESS_ID, TEB_TLS_EXPANSION, TEB_TLS_SLOTS, THREAD_ID, TLS_EXPANSION_SLOTS,
                     TLS_SLOTS, Stop)

from .binding import KERNEL32, WIDE_RESULTS, serve, signed
from .kernel32_errors import ERROR_NOT_ENOUGH_MEMORY, ERROR_SUCCESS, fail

# Functions that give the one process's and thread's constants.
for _name, _value in (("GetCurrentProcess", CURRENT_PROCESS), ("GetCurrentThread", CURRENT_THREAD),
                      ("GetCurrentProcessId", PROCESS_ID), ("GetCurrentThreadId", THREAD_ID),
                      ("IsDebuggerPresent", 0)):
    serve(KERNEL32, _name, 0)(lambda process, value=_value: value)


@serve(KERNEL32, "OutputDebugStringA", 1)
def output_debug_string(process, text):
    # No debugger listens; the text goes to the host's error output, where a
    # test's log shows it.
    message = process.machine.read_c_string(text).decode("latin-1")
    sys.stderr.write("filterhost: debug string: %s\n" % message.rstrip("\r\n"))


@serve(KERNEL32, "OutputDebugStringW", 1)
def output_debug_string_w(process, text):
    # No debugger listens; the host prints the text as a debug line, which a
    # test reads. The plug-in always passes a text.
    if not text:
        raise Stop("OutputDebugStringW of a null pointer")
    process.debug_string(process.machine.read_wide_string(text))


@serve(KERNEL32, "GetSystemTimeAsFileTime", 1)
def get_system_time_as_file_time(process, out):
    ticks = int(time.time() * 10000000) + 116444736000000000
    process.machine.store(out, struct.pack("<Q", ticks))


@serve(KERNEL32, "GetTickCount64", 0)
def get_tick_count64(process):
    return int(time.monotonic() * 1000)


WIDE_RESULTS.add((KERNEL32, "GetTickCount64"))


@serve(KERNEL32, "AddVectoredExceptionHandler", 2)
def add_vectored_exception_handler(process, first, handler):
    # Kept in the books only: a fault in emulated code ends the run, so no
    # handler is ever called.
    cookie = process.served.variable(4, "vectored exception handler")
    process.exception_handlers[cookie] = handler
    return cookie


@serve(KERNEL32, "RemoveVectoredExceptionHandler", 1)
def remove_vectored_exception_handler(process, cookie):
    return 1 if process.exception_handlers.pop(cookie, None) is not None else 0


# --- The thread's priority ----------------------------------------------------

def _thread(process, handle):
    if handle != CURRENT_THREAD and process.handles.get(handle, Thread) is None:
        raise Stop("handle %#x is no thread" % handle)


@serve(KERNEL32, "GetThreadPriority", 1)
def get_thread_priority(process, handle):
    _thread(process, handle)
    return process.thread_priority


@serve(KERNEL32, "SetThreadPriority", 2)
def set_thread_priority(process, handle, priority):
    _thread(process, handle)
    process.thread_priority = signed(priority)
    return 1


# --- Thread-local storage --------------------------------------------------------

def _tls_slot_address(process, index):
    machine = process.machine
    if index < TLS_SLOTS:
        return machine.teb + TEB_TLS_SLOTS + 4 * index
    expansion = machine.read_u32(machine.teb + TEB_TLS_EXPANSION)
    return expansion + 4 * (index - TLS_SLOTS)


@serve(KERNEL32, "TlsAlloc", 0)
def tls_alloc(process):
    free = [slot for slot in range(TLS_SLOTS + TLS_EXPANSION_SLOTS)
            if slot not in process.tls_slots]
    if not free:
        return fail(process, ERROR_NOT_ENOUGH_MEMORY, 0xFFFFFFFF)  # TLS_OUT_OF_INDEXES
    index = free[0]
    machine = process.machine
    if index >= TLS_SLOTS and not machine.read_u32(machine.teb + TEB_TLS_EXPANSION):
        region = machine.memory.map_committed(4 * TLS_EXPANSION_SLOTS, PAGE_READWRITE,
                                              "the thread's TLS expansion slots")
        machine.write_u32(machine.teb + TEB_TLS_EXPANSION, region.base)
    process.tls_slots.add(index)
    machine.write_u32(_tls_slot_address(process, index), 0)
    return index


def _allocated_slot(process, index, what):
    if index not in process.tls_slots:
        raise Stop("%s of TLS slot %d, which is not allocated" % (what, index))
    return _tls_slot_address(process, index)


@serve(KERNEL32, "TlsFree", 1)
def tls_free(process, index):
    _allocated_slot(process, index, "TlsFree")
    process.tls_slots.discard(index)
    return 1


@serve(KERNEL32, "TlsGetValue", 1)
def tls_get_value(process, index):
    value = process.machine.read_u32(_allocated_slot(process, index, "TlsGetValue"))
    process.machine.last_error = ERROR_SUCCESS
    return value


@serve(KERNEL32, "TlsSetValue", 2)
def tls_set_value(process, index, value):
    process.machine.write_u32(_allocated_slot(process, index, "TlsSetValue"), value)
    return 1


STARTUPINFOW_SIZE = 68
# The ids the started process and its thread get.
STARTED_PROCESS_ID, STARTED_THREAD_ID = 0x4D0, 0x4D4


@serve(KERNEL32, "CreateProcessW", 10)
def create_process_w(process, application, command_line, process_attributes, thread_attributes,
                     inherit, flags, environment, directory, startup, started):
    """Starts nothing: the request goes to the process's stand-in (the
    host's process line); then, as Windows answers a process that has
    started, PROCESS_INFORMATION gets handles of the process and its thread,
    which the plug-in must close, and their ids; or, under the process's
    fail_process, the call fails with that code."""
    if process_attributes or thread_attributes or environment:
        raise Stop("CreateProcessW with security attributes or an environment is not served")
    if not startup or process.machine.load_u32(startup) != STARTUPINFOW_SIZE or not started:
        raise Stop("CreateProcessW without a STARTUPINFOW of its size or a PROCESS_INFORMATION "
                   "is not served")

    def wide(at):
        return None if not at else process.machine.read_wide_string(at)

    process.create_process(wide(application), wide(command_line), inherit, flags, wide(directory))
    if process.fail_process:
        return fail(process, process.fail_process)
    process_handle = process.handles.add(StartedProcess("process"))
    thread_handle = process.handles.add(StartedProcess("thread"))
    process.machine.store(started, struct.pack("<IIII", process_handle, thread_handle,
                                               STARTED_PROCESS_ID, STARTED_THREAD_ID))
    return 1
