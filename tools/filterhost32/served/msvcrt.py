"""The C run-time's functions (msvcrt.dll, cdecl): errno, the heap (see
heap.py), the run-time's locks and exits, memory and string functions, the
start-up's _initterm, and the run-time's variables.
"""
from machine import Stop

from .binding import CODE, DATA, MSVCRT, cdecl

ENOMEM = 12


def _errno_address(process):
    if process.errno_at is None:
        process.errno_at = process.served.variable(4, "errno")
    return process.errno_at


@cdecl("_errno", 0)
def errno_(process):
    return _errno_address(process)


def _allocation_failed(process):
    process.machine.write_u32(_errno_address(process), ENOMEM)
    return 0


@cdecl("malloc", 1)
def malloc(process, size):
    if process.heap.allocation_fails():
        return _allocation_failed(process)
    return process.heap.allocate(size) or _allocation_failed(process)


@cdecl("calloc", 2)
def calloc(process, count, size):
    if process.heap.allocation_fails():
        return _allocation_failed(process)
    if size and count > 0xFFFFFFE0 // size:
        return _allocation_failed(process)
    return process.heap.allocate(count * size, fill=0) or _allocation_failed(process)


@cdecl("realloc", 2)
def realloc(process, block, size):
    if process.heap.allocation_fails():
        return _allocation_failed(process)
    if not block:
        return process.heap.allocate(size) or _allocation_failed(process)
    old_size = process.heap.size_of(block)
    if size == 0:
        process.heap.free(block)
        return 0
    new = process.heap.allocate(size)
    if not new:
        return _allocation_failed(process)
    process.machine.write(new, process.machine.read(block, min(old_size, size)))
    process.heap.free(block)
    return new


@cdecl("free", 1)
def free(process, block):
    if block:
        process.heap.free(block)


@cdecl("_strdup", 1)
def strdup(process, source):
    if not source:
        return 0
    text = process.machine.read_c_string(source) + b"\0"
    if process.heap.allocation_fails():
        return _allocation_failed(process)
    copy = process.heap.allocate(len(text))
    if not copy:
        return _allocation_failed(process)
    process.machine.write(copy, text)
    return copy


@cdecl("_lock", 1)
def lock(process, number):
    process.crt_locks[number] = process.crt_locks.get(number, 0) + 1


@cdecl("_unlock", 1)
def unlock(process, number):
    if not process.crt_locks.get(number):
        raise Stop("_unlock(%d) of a lock that is not held" % number)
    process.crt_locks[number] -= 1


@cdecl("_amsg_exit", 1)
def amsg_exit(process, code):
    raise Stop("the run-time gave up with _amsg_exit(%d)" % code)


@cdecl("abort", 0)
def abort(process):
    raise Stop("abort() was called")


@cdecl("exit", 1)
def exit_(process, code):
    raise Stop("exit(%d) was called: the plug-in would end the editor" % code)


@cdecl("memcpy", 3)
def memcpy(process, dest, source, count):
    process.machine.store(dest, process.machine.load(source, count))
    return dest


@cdecl("memmove", 3)
def memmove(process, dest, source, count):
    process.machine.store(dest, process.machine.load(source, count))
    return dest


@cdecl("memset", 3)
def memset(process, dest, value, count):
    process.machine.store(dest, bytes([value & 0xFF]) * count)
    return dest


def _compare(left, right):
    return 0 if left == right else (-1 if left < right else 1)


@cdecl("memcmp", 3)
def memcmp(process, left, right, count):
    return _compare(process.machine.load(left, count),
                    process.machine.load(right, count)) & 0xFFFFFFFF


@cdecl("memchr", 3)
def memchr(process, at, value, count):
    found = process.machine.load(at, count).find(bytes([value & 0xFF]))
    return 0 if found < 0 else at + found


@cdecl("strlen", 1)
def strlen(process, at):
    return len(process.machine.read_c_string(at))


@cdecl("wcslen", 1)
def wcslen(process, at):
    return len(process.machine.read_wide_string(at).encode("utf-16-le", "surrogatepass")) // 2


@cdecl("strcmp", 2)
def strcmp(process, left, right):
    return _compare(process.machine.read_c_string(left),
                    process.machine.read_c_string(right)) & 0xFFFFFFFF


@cdecl("strncmp", 3)
def strncmp(process, left, right, count):
    return _compare(process.machine.read_c_string(left)[:count],
                    process.machine.read_c_string(right)[:count]) & 0xFFFFFFFF


@cdecl("strchr", 2)
def strchr(process, at, value):
    text = process.machine.read_c_string(at) + b"\0"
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


def _mb_cur_max(process):
    address = process.served.variable(4, "__mb_cur_max")
    process.machine.write_u32(address, 1)  # the "C" locale: one byte a character
    return address


def _iob(process):
    # The run-time's FILE table (20 entries of 32 bytes); its streams are
    # only passed to the output functions, which the host does not serve.
    return process.served.variable(20 * 32, "_iob")


DATA[(MSVCRT, "__mb_cur_max")] = _mb_cur_max
DATA[(MSVCRT, "_iob")] = _iob
