"""kernel32's functions of the address space: what lies where, and its
protection.
"""
import struct

from address_space import HIGHEST

from .binding import KERNEL32, serve
from .kernel32_errors import ERROR_INVALID_PARAMETER, ERROR_NOACCESS, fail

@serve(KERNEL32, "VirtualQuery", 3)
def virtual_query(process, address, buffer, length):
    if length < 28:
        return fail(process, 24)  # ERROR_BAD_LENGTH
    if address >= HIGHEST:
        return fail(process, ERROR_INVALID_PARAMETER)
    process.machine.store(buffer, struct.pack("<7I", *process.machine.memory.query(address)))
    return 28


@serve(KERNEL32, "VirtualProtect", 4)
def virtual_protect(process, address, size, protect, old_out):
    memory = process.machine.memory
    region = memory.region_at(address)
    if not old_out or region is None or address + size > region.end:
        return fail(process, ERROR_INVALID_PARAMETER if old_out else ERROR_NOACCESS)
    if memory.check(old_out, 4, write=True) is not None:
        return fail(process, ERROR_NOACCESS)
    old = memory.protect(region, address, size, protect)
    if old is None:
        return fail(process, 487)  # ERROR_INVALID_ADDRESS: not all committed
    process.machine.store_u32(old_out, old)
    return 1
