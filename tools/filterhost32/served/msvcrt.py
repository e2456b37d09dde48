"""The C run-time's functions (msvcrt.dll, cdecl): errno, the heap (see
heap.py), the run-time's locks and exits, memory and string functions, the
start-up's _initterm, and the run-time's variables.
"""
from machine import Stop

from .binding import CODE, DATA, MSVCRT, cdecl

ENOMEM = 12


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
