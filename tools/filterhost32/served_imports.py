"""The functions of the system DLLs that the host serves to the plug-in, by
DLL and name, and the binding of every import the plug-in declares: a served
function's gate, a served variable's address, or, for anything else, a gate
that stops the run naming the function when the plug-in calls it.

Each served function does what Windows' does for the arguments the plug-in
can pass, and stops the run on an argument that only a fault would pass (a
handle that is not open, a free of no block, a flag the host does not
serve), rather than guessing.
"""
import os
import struct
import sys
import time

import numpy as np

import files
from address_space import HIGHEST, PAGE, PAGE_READWRITE
from handles import (CURRENT_PROCESS, CURRENT_THREAD, INVALID_HANDLE_VALUE, Event, Semaphore,
                     Thread)
from loader import (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, GET_MODULE_HANDLE_EX_FLAG_PIN,
                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, Module)
from machine import (PROCESS_ID, TEB_TLS_EXPANSION, TEB_TLS_SLOTS, THREAD_ID, TLS_EXPANSION_SLOTS,
                     TLS_SLOTS, Stop)

KERNEL32 = "kernel32.dll"
USER32 = "user32.dll"
SHELL32 = "shell32.dll"
MSVCRT = "msvcrt.dll"

ERROR_SUCCESS = 0
ERROR_INVALID_HANDLE = 6
ERROR_NOT_ENOUGH_MEMORY = 8
ERROR_INVALID_PARAMETER = 87
ERROR_INSUFFICIENT_BUFFER = 122
ERROR_MOD_NOT_FOUND = 126
ERROR_PROC_NOT_FOUND = 127
ERROR_MR_MID_NOT_FOUND = 317
ERROR_NOACCESS = 998
ENOMEM = 12

WAIT_OBJECT_0 = 0
WAIT_TIMEOUT = 0x102
INFINITE = 0xFFFFFFFF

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

FUNCTIONS = {}  # (dll, name) -> (argument count, stdcall, function(process, *args))
WIDE_RESULTS = set()  # (dll, name) of functions that return 64 bits in EDX:EAX
CODE = {}  # (dll, name) -> machine code run in the plug-in's own CPU
DATA = {}  # (dll, name) -> function(process) giving the variable's address


def serve(dll, name, argc, stdcall=True):
    def register(function):
        FUNCTIONS[(dll, name)] = (argc, stdcall, function)
        return function
    return register


def cdecl(name, argc):
    return serve(MSVCRT, name, argc, stdcall=False)


class ServedImports:
    def __init__(self, process):
        self.process = process
        self.addresses = {}  # (dll, name) -> address
        self.data_region = None
        self.data_used = 0

    def dlls(self):
        return {dll for dll, _ in list(FUNCTIONS) + list(CODE) + list(DATA)}

    def bind(self, dll, name):
        """The address an import slot gets."""
        key = (dll.lower(), name)
        if key not in self.addresses:
            self.addresses[key] = self._make(key)
        return self.addresses[key]

    def lookup(self, dll, name):
        """GetProcAddress on a system DLL: the served function, or None."""
        key = (dll.lower(), name)
        if key in FUNCTIONS or key in CODE or key in DATA:
            return self.bind(*key)
        return None

    def _make(self, key):
        machine = self.process.machine
        label = "%s!%s" % (key[0], key[1])
        if key in CODE:
            return machine.add_code(label, CODE[key])
        if key in DATA:
            return DATA[key](self.process)
        if key not in FUNCTIONS:
            def unserved(_):
                raise Stop("the plug-in called %s, which the host does not serve" % label)
            return machine.add_gate(label, unserved, 0)
        argc, stdcall, function = FUNCTIONS[key]
        process = self.process
        wide = key in WIDE_RESULTS

        trace = os.environ.get("FILTERHOST32_TRACE")

        def handler(m):
            args = m.args(argc)
            result = function(process, *args)
            if wide and result is not None:
                m.set_high_result(result >> 32)
            if trace:
                sys.stderr.write("filterhost: %s(%s) = %s, from %#x\n" % (
                    label, ", ".join("%#x" % a for a in args),
                    "-" if result is None else "%#x" % result, m.caller()))
            return result
        return machine.add_gate(label, handler, 4 * argc if stdcall else 0)

    def variable(self, size, what):
        """Room for a served variable, in the system DLLs' writable data."""
        if self.data_region is None or self.data_used + size > PAGE:
            memory = self.process.machine.memory
            self.data_region = memory.map_committed(PAGE, PAGE_READWRITE, "the system DLLs' data")
            self.data_used = 0
        address = self.data_region.base + self.data_used
        self.data_used += (size + 7) // 8 * 8
        return address


# --- Errors, process and thread -----------------------------------------------

@serve(KERNEL32, "GetLastError", 0)
def get_last_error(p):
    return p.machine.last_error


@serve(KERNEL32, "SetLastError", 1)
def set_last_error(p, code):
    p.machine.last_error = code


def fail(p, code, result=0):
    p.machine.last_error = code
    return result


def _signed(value):
    return value - (1 << 32) if value & 0x80000000 else value


# Functions that give the one process's and thread's constants.
for _name, _value in (("GetCurrentProcess", CURRENT_PROCESS), ("GetCurrentThread", CURRENT_THREAD),
                      ("GetCurrentProcessId", PROCESS_ID), ("GetCurrentThreadId", THREAD_ID),
                      ("IsDebuggerPresent", 0)):
    serve(KERNEL32, _name, 0)(lambda p, value=_value: value)


@serve(KERNEL32, "OutputDebugStringA", 1)
def output_debug_string(p, text):
    # No debugger listens; the text goes to the host's error output, where a
    # test's log shows it.
    message = p.machine.read_c_string(text).decode("latin-1")
    sys.stderr.write("filterhost: debug string: %s\n" % message.rstrip("\r\n"))


@serve(KERNEL32, "GetSystemTimeAsFileTime", 1)
def get_system_time_as_file_time(p, out):
    ticks = int(time.time() * 10000000) + 116444736000000000
    p.machine.store(out, struct.pack("<Q", ticks))


@serve(KERNEL32, "GetTickCount64", 0)
def get_tick_count64(p):
    return int(time.monotonic() * 1000)


WIDE_RESULTS.add((KERNEL32, "GetTickCount64"))


@serve(KERNEL32, "Sleep", 1)
def sleep(p, milliseconds):
    if milliseconds == INFINITE:
        raise Stop("Sleep(INFINITE) on the only thread")
    time.sleep(milliseconds / 1000)


@serve(KERNEL32, "AddVectoredExceptionHandler", 2)
def add_vectored_exception_handler(p, first, handler):
    # Kept in the books only: a fault in emulated code ends the run, so no
    # handler is ever called.
    cookie = p.served.variable(4, "vectored exception handler")
    p.exception_handlers[cookie] = handler
    return cookie


@serve(KERNEL32, "RemoveVectoredExceptionHandler", 1)
def remove_vectored_exception_handler(p, cookie):
    return 1 if p.exception_handlers.pop(cookie, None) is not None else 0


# --- Critical sections (one thread) -------------------------------------------
# CRITICAL_SECTION: DebugInfo, LockCount, RecursionCount, OwningThread,
# LockSemaphore, SpinCount.

def _critical_section(p, at):
    return list(struct.unpack("<Iiiiii", p.machine.load(at, 24)))


@serve(KERNEL32, "InitializeCriticalSection", 1)
def initialize_critical_section(p, at):
    p.machine.store(at, struct.pack("<Iiiiii", 0, -1, 0, 0, 0, 0))


@serve(KERNEL32, "DeleteCriticalSection", 1)
def delete_critical_section(p, at):
    fields = _critical_section(p, at)
    if fields[2] != 0:
        raise Stop("deletes critical section %#x while it is held" % at)
    p.machine.store(at, bytes(24))


@serve(KERNEL32, "EnterCriticalSection", 1)
def enter_critical_section(p, at):
    fields = _critical_section(p, at)
    if fields[2] and fields[3] != THREAD_ID:
        raise Stop("critical section %#x is held by another thread, which does not exist" % at)
    fields[1] += 1
    fields[2] += 1
    fields[3] = THREAD_ID
    p.machine.store(at, struct.pack("<Iiiiii", *fields))


@serve(KERNEL32, "TryEnterCriticalSection", 1)
def try_enter_critical_section(p, at):
    enter_critical_section(p, at)
    return 1


@serve(KERNEL32, "LeaveCriticalSection", 1)
def leave_critical_section(p, at):
    fields = _critical_section(p, at)
    if fields[2] <= 0 or fields[3] != THREAD_ID:
        raise Stop("leaves critical section %#x, which it does not hold" % at)
    fields[1] -= 1
    fields[2] -= 1
    if fields[2] == 0:
        fields[3] = 0
    p.machine.store(at, struct.pack("<Iiiiii", *fields))


# --- Events and semaphores (one thread) ----------------------------------------

@serve(KERNEL32, "CreateEventA", 4)
def create_event(p, attributes, manual_reset, initial_state, name):
    if name:
        raise Stop("named events are not served")
    return p.handles.add(Event(bool(manual_reset), bool(initial_state)))


@serve(KERNEL32, "CreateSemaphoreA", 4)
def create_semaphore(p, attributes, initial, maximum, name):
    if name:
        raise Stop("named semaphores are not served")
    if maximum <= 0 or not 0 <= initial <= maximum:
        return fail(p, ERROR_INVALID_PARAMETER)
    return p.handles.add(Semaphore(initial, maximum))


def _handle_of(p, handle, kind):
    obj = p.handles.get(handle, kind)
    if obj is None:
        raise Stop("handle %#x is no open %s" % (handle, kind.__name__.lower()))
    return obj


@serve(KERNEL32, "SetEvent", 1)
def set_event(p, handle):
    _handle_of(p, handle, Event).signalled = True
    return 1


@serve(KERNEL32, "ResetEvent", 1)
def reset_event(p, handle):
    _handle_of(p, handle, Event).signalled = False
    return 1


@serve(KERNEL32, "ReleaseSemaphore", 3)
def release_semaphore(p, handle, count, previous):
    semaphore = _handle_of(p, handle, Semaphore)
    if count <= 0 or semaphore.count + count > semaphore.maximum:
        return fail(p, 298)  # ERROR_TOO_MANY_POSTS
    if previous:
        p.machine.store_u32(previous, semaphore.count)
    semaphore.count += count
    return 1


def _try_wait(p, handle):
    obj = p.handles.get(handle)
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
def wait_for_single_object(p, handle, milliseconds):
    if _try_wait(p, handle):
        return WAIT_OBJECT_0
    if milliseconds == INFINITE:
        raise Stop("waits for ever on %#x, which no other thread can signal" % handle)
    return WAIT_TIMEOUT


@serve(KERNEL32, "WaitForMultipleObjects", 4)
def wait_for_multiple_objects(p, count, handles_at, wait_all, milliseconds):
    handles = struct.unpack("<%dI" % count, p.machine.load(handles_at, 4 * count))
    if wait_all:
        raise Stop("waiting for all of several objects is not served")
    for i, handle in enumerate(handles):
        if _try_wait(p, handle):
            return WAIT_OBJECT_0 + i
    if milliseconds == INFINITE:
        raise Stop("waits for ever on objects no other thread can signal")
    return WAIT_TIMEOUT


DUPLICATE_CLOSE_SOURCE = 1


@serve(KERNEL32, "DuplicateHandle", 7)
def duplicate_handle(p, source_process, source, target_process, target_out, access, inherit, options):
    if source_process != CURRENT_PROCESS or target_process != CURRENT_PROCESS:
        raise Stop("DuplicateHandle between processes is not served")
    if options & DUPLICATE_CLOSE_SOURCE:
        raise Stop("DuplicateHandle with DUPLICATE_CLOSE_SOURCE is not served")
    if source == CURRENT_THREAD:
        obj = Thread()
    else:
        obj = p.handles.get(source)
        if obj is None or isinstance(obj, files.OpenFile):
            raise Stop("DuplicateHandle of %#x, which is no open handle it can duplicate" % source)
    if not target_out:
        raise Stop("DuplicateHandle without a place for the new handle")
    p.machine.store_u32(target_out, p.handles.add(obj))
    return 1


def _thread(p, handle):
    if handle != CURRENT_THREAD and p.handles.get(handle, Thread) is None:
        raise Stop("handle %#x is no thread" % handle)


@serve(KERNEL32, "GetThreadPriority", 1)
def get_thread_priority(p, handle):
    _thread(p, handle)
    return p.thread_priority


@serve(KERNEL32, "SetThreadPriority", 2)
def set_thread_priority(p, handle, priority):
    _thread(p, handle)
    p.thread_priority = _signed(priority)
    return 1


@serve(KERNEL32, "CloseHandle", 1)
def close_handle(p, handle):
    p.handles.close(handle)
    return 1


# --- Thread-local storage --------------------------------------------------------

def _tls_slot_address(p, index):
    machine = p.machine
    if index < TLS_SLOTS:
        return machine.teb + TEB_TLS_SLOTS + 4 * index
    expansion = machine.read_u32(machine.teb + TEB_TLS_EXPANSION)
    return expansion + 4 * (index - TLS_SLOTS)


@serve(KERNEL32, "TlsAlloc", 0)
def tls_alloc(p):
    free = [i for i in range(TLS_SLOTS + TLS_EXPANSION_SLOTS) if i not in p.tls_slots]
    if not free:
        return fail(p, ERROR_NOT_ENOUGH_MEMORY, 0xFFFFFFFF)  # TLS_OUT_OF_INDEXES
    index = free[0]
    machine = p.machine
    if index >= TLS_SLOTS and not machine.read_u32(machine.teb + TEB_TLS_EXPANSION):
        region = machine.memory.map_committed(4 * TLS_EXPANSION_SLOTS, PAGE_READWRITE,
                                              "the thread's TLS expansion slots")
        machine.write_u32(machine.teb + TEB_TLS_EXPANSION, region.base)
    p.tls_slots.add(index)
    machine.write_u32(_tls_slot_address(p, index), 0)
    return index


def _allocated_slot(p, index, what):
    if index not in p.tls_slots:
        raise Stop("%s of TLS slot %d, which is not allocated" % (what, index))
    return _tls_slot_address(p, index)


@serve(KERNEL32, "TlsFree", 1)
def tls_free(p, index):
    _allocated_slot(p, index, "TlsFree")
    p.tls_slots.discard(index)
    return 1


@serve(KERNEL32, "TlsGetValue", 1)
def tls_get_value(p, index):
    value = p.machine.read_u32(_allocated_slot(p, index, "TlsGetValue"))
    p.machine.last_error = ERROR_SUCCESS
    return value


@serve(KERNEL32, "TlsSetValue", 2)
def tls_set_value(p, index, value):
    p.machine.write_u32(_allocated_slot(p, index, "TlsSetValue"), value)
    return 1


# --- Modules -------------------------------------------------------------------

def _module_name(p, at, wide):
    if wide:
        return p.machine.read_wide_string(at)
    data = np.frombuffer(p.machine.read_c_string(at), dtype=np.uint8)
    return p.code_pages.bytes_to_wide(0, data).tobytes().decode("utf-16-le", "surrogatepass")


def _get_module_handle(p, at, wide):
    if not at:
        return p.loader.host_handle
    module = p.loader.by_name(_module_name(p, at, wide))
    return module.handle if module else fail(p, ERROR_MOD_NOT_FOUND)


@serve(KERNEL32, "GetModuleHandleA", 1)
def get_module_handle_a(p, name):
    return _get_module_handle(p, name, wide=False)


@serve(KERNEL32, "GetModuleHandleW", 1)
def get_module_handle_w(p, name):
    return _get_module_handle(p, name, wide=True)


@serve(KERNEL32, "GetModuleHandleExW", 3)
def get_module_handle_ex_w(p, flags, name, out):
    known = (GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT
             | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
    if not out or flags & ~known or (flags & GET_MODULE_HANDLE_EX_FLAG_PIN and
                                     flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT):
        if out:
            p.machine.store_u32(out, 0)
        return fail(p, ERROR_INVALID_PARAMETER)
    if flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS:
        module = p.loader.module_at(name)
    elif not name:
        module = None
        handle = p.loader.host_handle
    else:
        module = p.loader.by_name(p.machine.read_wide_string(name))
    if name and module is None:
        p.machine.store_u32(out, 0)
        return fail(p, ERROR_MOD_NOT_FOUND)
    if module is not None:
        p.loader.pin_or_reference(module, flags)
        handle = module.handle
    p.machine.store_u32(out, handle)
    return 1


def _load_library(p, path):
    module = p.loader.system_module(os.path.basename(path.replace("\\", "/")))
    if module is not None:
        return module.handle
    if p.loader.by_name(path) is None:
        raise Stop("LoadLibrary of %r: the host loads no other module" % path)
    return p.loader.load(path)


@serve(KERNEL32, "LoadLibraryA", 1)
def load_library_a(p, name):
    return _load_library(p, p.machine.read_c_string(name).decode("latin-1"))


@serve(KERNEL32, "LoadLibraryW", 1)
def load_library_w(p, name):
    return _load_library(p, p.machine.read_wide_string(name))


@serve(KERNEL32, "FreeLibrary", 1)
def free_library(p, handle):
    if not p.loader.free(handle):
        return fail(p, ERROR_MOD_NOT_FOUND)
    return 1


@serve(KERNEL32, "GetProcAddress", 2)
def get_proc_address(p, handle, name):
    module = p.loader.by_handle(handle)
    if module is None:
        return fail(p, ERROR_MOD_NOT_FOUND)
    if name < 0x10000:
        return fail(p, ERROR_PROC_NOT_FOUND)  # by ordinal: nothing is served so
    text = p.machine.read_c_string(name).decode("latin-1")
    if isinstance(module, Module):
        address = module.image.export(text)
    else:
        address = p.served.lookup(module.name, text)
    return address if address else fail(p, ERROR_PROC_NOT_FOUND)


@serve(KERNEL32, "GetModuleFileNameW", 3)
def get_module_file_name_w(p, handle, buffer, size):
    if not handle or handle == p.loader.host_handle:
        path = p.host_path
    else:
        module = p.loader.by_handle(handle)
        if not isinstance(module, Module):
            return fail(p, ERROR_MOD_NOT_FOUND)
        path = module.path
    units = path.encode("utf-16-le", "surrogatepass")
    count = len(units) // 2
    if size == 0:
        return fail(p, ERROR_INSUFFICIENT_BUFFER)
    if count < size:
        p.machine.store(buffer, units + b"\0\0")
        return count
    # Cut to the buffer, terminator included, as Windows does since Vista.
    p.machine.store(buffer, units[:2 * (size - 1)] + b"\0\0")
    return fail(p, ERROR_INSUFFICIENT_BUFFER, size)


# --- Memory ---------------------------------------------------------------------

@serve(KERNEL32, "VirtualQuery", 3)
def virtual_query(p, address, buffer, length):
    if length < 28:
        return fail(p, 24)  # ERROR_BAD_LENGTH
    if address >= HIGHEST:
        return fail(p, ERROR_INVALID_PARAMETER)
    p.machine.store(buffer, struct.pack("<7I", *p.machine.memory.query(address)))
    return 28


@serve(KERNEL32, "VirtualProtect", 4)
def virtual_protect(p, address, size, protect, old_out):
    memory = p.machine.memory
    region = memory.region_at(address)
    if not old_out or region is None or address + size > region.end:
        return fail(p, ERROR_INVALID_PARAMETER if old_out else ERROR_NOACCESS)
    if memory.check(old_out, 4, write=True) is not None:
        return fail(p, ERROR_NOACCESS)
    old = memory.protect(region, address, size, protect)
    if old is None:
        return fail(p, 487)  # ERROR_INVALID_ADDRESS: not all committed
    p.machine.store_u32(old_out, old)
    return 1


# --- Files --------------------------------------------------------------------------

OPEN_EXISTING = 3


@serve(KERNEL32, "CreateFileW", 7)
def create_file_w(p, name, access, share, security, disposition, flags, template):
    if disposition != OPEN_EXISTING:
        raise Stop("CreateFileW with disposition %d: the host serves opening existing files only"
                   % disposition)
    if template:
        raise Stop("CreateFileW with a template file is not served")
    path = p.machine.read_wide_string(name)
    try:
        handle = p.handles.add(files.OpenFile(path, access, share))
    except files.FileError as error:
        return fail(p, error.code, INVALID_HANDLE_VALUE)
    p.machine.last_error = ERROR_SUCCESS
    return handle


@serve(KERNEL32, "GetFileAttributesW", 1)
def get_file_attributes_w(p, name):
    try:
        return files.attributes(p.machine.read_wide_string(name))
    except files.FileError as error:
        return fail(p, error.code, files.INVALID_FILE_ATTRIBUTES)


@serve(KERNEL32, "GetFileSizeEx", 2)
def get_file_size_ex(p, handle, out):
    p.machine.store(out, struct.pack("<q", _handle_of(p, handle, files.OpenFile).size()))
    return 1


@serve(KERNEL32, "ReadFile", 5)
def read_file(p, handle, buffer, count, read_out, overlapped):
    if overlapped:
        raise Stop("overlapped reads are not served")
    if not read_out:
        raise Stop("ReadFile without a count to write back faults on Windows")
    file = _handle_of(p, handle, files.OpenFile)
    if p.short_reads:
        # A file that reads back shorter than its size: half of what was
        # asked for comes, and the read succeeds.
        count //= 2
    try:
        data = file.read(count)
    except files.FileError as error:
        return fail(p, error.code)
    p.machine.store_u32(read_out, 0)
    p.machine.store(buffer, data)
    p.machine.store_u32(read_out, len(data))
    return 1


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


# --- Code pages -------------------------------------------------------------------

MB_PRECOMPOSED = 1


def _conversion_lengths(source, count, dest, size):
    """The input and output lengths of a code-page conversion as signed
    numbers, or None for arguments that the system refuses with
    ERROR_INVALID_PARAMETER."""
    count, size = _signed(count), _signed(size)
    if not source or count == 0 or count < -1 or size < 0 or (size and not dest) or (
            dest and dest == source):
        return None
    return count, size


def _give_converted(p, dest, size, out, fits):
    """A conversion's result as the system gives it: with no room offered,
    the length it needs; else the output written and its length, or, when it
    does not fit, the `fits` elements that do and ERROR_INSUFFICIENT_BUFFER."""
    if size == 0:
        return len(out)
    if len(out) > size:
        p.machine.store(dest, out[:fits].tobytes())
        return fail(p, ERROR_INSUFFICIENT_BUFFER)
    p.machine.store(dest, out.tobytes())
    return len(out)


@serve(KERNEL32, "WideCharToMultiByte", 8)
def wide_char_to_multi_byte(p, page, flags, source, units, dest, size, default, used_default):
    if flags or default or used_default:
        raise Stop("WideCharToMultiByte with flags %#x or a default character: not served" % flags)
    lengths = _conversion_lengths(source, units, dest, size)
    if not p.code_pages.known(page) or lengths is None:
        return fail(p, ERROR_INVALID_PARAMETER)
    units, size = lengths
    if units == -1:
        text = p.machine.read_wide_string(source).encode("utf-16-le", "surrogatepass") + b"\0\0"
    else:
        text = p.machine.load(source, 2 * units)
    out = p.code_pages.wide_to_bytes(page, np.frombuffer(text, dtype="<u2"))
    fits = p.code_pages.fitting_bytes(page, out, size) if 0 < size < len(out) else size
    return _give_converted(p, dest, size, out, fits)


@serve(KERNEL32, "MultiByteToWideChar", 6)
def multi_byte_to_wide_char(p, page, flags, source, count, dest, size):
    if flags & ~MB_PRECOMPOSED:
        raise Stop("MultiByteToWideChar with flags %#x: not served" % flags)
    lengths = _conversion_lengths(source, count, dest, size)
    if not p.code_pages.known(page) or lengths is None:
        return fail(p, ERROR_INVALID_PARAMETER)
    count, size = lengths
    if count == -1:
        data = p.machine.read_c_string(source) + b"\0"
    else:
        data = p.machine.load(source, count)
    units = p.code_pages.bytes_to_wide(page, np.frombuffer(data, dtype=np.uint8)).astype("<u2")
    return _give_converted(p, dest, size, units, size)


@serve(KERNEL32, "IsDBCSLeadByteEx", 2)
def is_dbcs_lead_byte_ex(p, page, byte):
    tables = p.code_pages.resolve(page)
    if tables is None:
        return fail(p, ERROR_INVALID_PARAMETER)
    return int(tables.is_lead_byte(byte))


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


@serve(KERNEL32, "GetUserDefaultUILanguage", 0)
def get_user_default_ui_language(p):
    return p.ui_language


# --- The user interface -----------------------------------------------------------------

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


# --- The shell ------------------------------------------------------------------------

@serve(SHELL32, "ShellExecuteA", 6)
def shell_execute_a(p, window, verb, file, parameters, directory, show):
    def text(at):
        return None if not at else p.machine.read_c_string(at)
    return p.shell_execute(window, text(verb), text(file), text(parameters), text(directory), show)


# The known folder FOLDERID_RoamingAppData, as its GUID lies in memory.
FOLDERID_ROAMING_APP_DATA = bytes.fromhex("DB85B63EF965F64CA03AE3EF65729F3D")
KF_FLAG_DONT_VERIFY = 0x4000
S_OK = 0
E_FAIL = 0x80004005
E_INVALIDARG = 0x80070057
HRESULT_INSUFFICIENT_BUFFER = 0x80070000 | ERROR_INSUFFICIENT_BUFFER


@serve(SHELL32, "SHGetFolderPathEx", 5)
def sh_get_folder_path_ex(p, folder, flags, token, path, size):
    """The user's roaming folder, as the host was told (the process's
    roaming_folder; None: the lookup fails, as for an account without a
    profile)."""
    guid = p.machine.load(folder, 16)
    if guid != FOLDERID_ROAMING_APP_DATA:
        raise Stop("SHGetFolderPathEx of the known folder %s: the host serves the roaming "
                   "application-data folder only" % guid.hex())
    if flags & ~KF_FLAG_DONT_VERIFY or token:
        raise Stop("SHGetFolderPathEx with flags %#x and token %#x: the host serves the current "
                   "user's folder, unverified or not" % (flags, token))
    if not path or not size:
        return E_INVALIDARG
    if p.roaming_folder is None:
        return E_FAIL
    units = p.roaming_folder.encode("utf-16-le", "surrogatepass") + b"\0\0"
    if len(units) // 2 > size:
        return HRESULT_INSUFFICIENT_BUFFER
    p.machine.store(path, units)
    return S_OK


# --- The C run-time ----------------------------------------------------------------------

def _errno_address(p):
    if p.errno_at is None:
        p.errno_at = p.served.variable(4, "errno")
    return p.errno_at


@cdecl("_errno", 0)
def errno_(p):
    return _errno_address(p)


def _allocation_failed(p):
    p.machine.write_u32(_errno_address(p), ENOMEM)
    return 0


@cdecl("malloc", 1)
def malloc(p, size):
    if p.heap.allocation_fails():
        return _allocation_failed(p)
    return p.heap.allocate(size) or _allocation_failed(p)


@cdecl("calloc", 2)
def calloc(p, count, size):
    if p.heap.allocation_fails():
        return _allocation_failed(p)
    if size and count > 0xFFFFFFE0 // size:
        return _allocation_failed(p)
    return p.heap.allocate(count * size, fill=0) or _allocation_failed(p)


@cdecl("realloc", 2)
def realloc(p, block, size):
    if p.heap.allocation_fails():
        return _allocation_failed(p)
    if not block:
        return p.heap.allocate(size) or _allocation_failed(p)
    old_size = p.heap.size_of(block)
    if size == 0:
        p.heap.free(block)
        return 0
    new = p.heap.allocate(size)
    if not new:
        return _allocation_failed(p)
    p.machine.write(new, p.machine.read(block, min(old_size, size)))
    p.heap.free(block)
    return new


@cdecl("free", 1)
def free(p, block):
    if block:
        p.heap.free(block)


@cdecl("_strdup", 1)
def strdup(p, source):
    if not source:
        return 0
    text = p.machine.read_c_string(source) + b"\0"
    if p.heap.allocation_fails():
        return _allocation_failed(p)
    copy = p.heap.allocate(len(text))
    if not copy:
        return _allocation_failed(p)
    p.machine.write(copy, text)
    return copy


@cdecl("_lock", 1)
def lock(p, number):
    p.crt_locks[number] = p.crt_locks.get(number, 0) + 1


@cdecl("_unlock", 1)
def unlock(p, number):
    if not p.crt_locks.get(number):
        raise Stop("_unlock(%d) of a lock that is not held" % number)
    p.crt_locks[number] -= 1


@cdecl("_amsg_exit", 1)
def amsg_exit(p, code):
    raise Stop("the run-time gave up with _amsg_exit(%d)" % code)


@cdecl("abort", 0)
def abort(p):
    raise Stop("abort() was called")


@cdecl("exit", 1)
def exit_(p, code):
    raise Stop("exit(%d) was called: the plug-in would end the editor" % code)


@cdecl("memcpy", 3)
def memcpy(p, dest, source, count):
    p.machine.store(dest, p.machine.load(source, count))
    return dest


@cdecl("memmove", 3)
def memmove(p, dest, source, count):
    p.machine.store(dest, p.machine.load(source, count))
    return dest


@cdecl("memset", 3)
def memset(p, dest, value, count):
    p.machine.store(dest, bytes([value & 0xFF]) * count)
    return dest


def _compare(a, b):
    return 0 if a == b else (-1 if a < b else 1)


@cdecl("memcmp", 3)
def memcmp(p, a, b, count):
    return _compare(p.machine.load(a, count), p.machine.load(b, count)) & 0xFFFFFFFF


@cdecl("memchr", 3)
def memchr(p, at, value, count):
    found = p.machine.load(at, count).find(bytes([value & 0xFF]))
    return 0 if found < 0 else at + found


@cdecl("strlen", 1)
def strlen(p, at):
    return len(p.machine.read_c_string(at))


@cdecl("wcslen", 1)
def wcslen(p, at):
    return len(p.machine.read_wide_string(at).encode("utf-16-le", "surrogatepass")) // 2


@cdecl("strcmp", 2)
def strcmp(p, a, b):
    return _compare(p.machine.read_c_string(a), p.machine.read_c_string(b)) & 0xFFFFFFFF


@cdecl("strncmp", 3)
def strncmp(p, a, b, count):
    return _compare(p.machine.read_c_string(a)[:count], p.machine.read_c_string(b)[:count]) & 0xFFFFFFFF


@cdecl("strchr", 2)
def strchr(p, at, value):
    text = p.machine.read_c_string(at) + b"\0"
    found = text.find(bytes([value & 0xFF]))
    return 0 if found < 0 else at + found


# The run-time's start-up calls constructors through _initterm, so it runs
# as code in the plug-in's own CPU: for each non-null pointer in [begin, end),
# call it.
CODE[(MSVCRT, "_initterm")] = bytes.fromhex(
    "56"          # push esi
    "57"          # push edi
    "8b74240c"    # mov esi, [esp+12]   begin
    "8b7c2410"    # mov edi, [esp+16]   end
    "39fe"        # loop: cmp esi, edi
    "730d"        # jae done
    "8b06"        # mov eax, [esi]
    "85c0"        # test eax, eax
    "7402"        # jz next
    "ffd0"        # call eax
    "83c604"      # next: add esi, 4
    "ebef"        # jmp loop
    "5f"          # done: pop edi
    "5e"          # pop esi
    "c3")         # ret


def _mb_cur_max(p):
    address = p.served.variable(4, "__mb_cur_max")
    p.machine.write_u32(address, 1)  # the "C" locale: one byte a character
    return address


def _iob(p):
    # The run-time's FILE table (20 entries of 32 bytes); its streams are
    # only passed to the output functions, which the host does not serve.
    return p.served.variable(20 * 32, "_iob")


DATA[(MSVCRT, "__mb_cur_max")] = _mb_cur_max
DATA[(MSVCRT, "_iob")] = _iob
