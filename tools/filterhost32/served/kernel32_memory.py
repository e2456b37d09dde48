"""kernel32's functions of the address space: what lies where, and its
protection.
"""
import struct

from address_space import HIGHEST

from .binding import KERNEL32, serve
from .kernel32_errors import ERROR_INVALID_PARAMETER, ERROR_NOACCESS, fail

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
