"""kernel32's functions of modules: finding, loading and freeing them, their
exports and their file names.
"""
import os

import numpy as np

from loader import (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, GET_MODULE_HANDLE_EX_FLAG_PIN,
                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, Module)
from machine import Stop

from .binding import KERNEL32, serve
from .kernel32_errors import (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER,
                              ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND, fail)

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
