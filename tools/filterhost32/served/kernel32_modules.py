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

def _module_name(process, at, wide):
    if wide:
        return process.machine.read_wide_string(at)
    data = np.frombuffer(process.machine.read_c_string(at), dtype=np.uint8)
    return process.code_pages.bytes_to_wide(0, data).tobytes().decode("utf-16-le", "surrogatepass")


def _get_module_handle(process, at, wide):
    if not at:
        return process.loader.host_handle
    module = process.loader.by_name(_module_name(process, at, wide))
    return module.handle if module else fail(process, ERROR_MOD_NOT_FOUND)


@serve(KERNEL32, "GetModuleHandleA", 1)
def get_module_handle_a(process, name):
    return _get_module_handle(process, name, wide=False)


@serve(KERNEL32, "GetModuleHandleW", 1)
def get_module_handle_w(process, name):
    return _get_module_handle(process, name, wide=True)


@serve(KERNEL32, "GetModuleHandleExW", 3)
def get_module_handle_ex_w(process, flags, name, out):
    known = (GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT
             | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
    if not out or flags & ~known or (flags & GET_MODULE_HANDLE_EX_FLAG_PIN and
                                     flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT):
        if out:
            process.machine.store_u32(out, 0)
        return fail(process, ERROR_INVALID_PARAMETER)
    if flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS:
        module = process.loader.module_at(name)
    elif not name:
        module = None
        handle = process.loader.host_handle
    else:
        module = process.loader.by_name(process.machine.read_wide_string(name))
    if name and module is None:
        process.machine.store_u32(out, 0)
        return fail(process, ERROR_MOD_NOT_FOUND)
    if module is not None:
        process.loader.pin_or_reference(module, flags)
        handle = module.handle
    process.machine.store_u32(out, handle)
    return 1


def _load_library(process, path):
    module = process.loader.system_module(os.path.basename(path.replace("\\", "/")))
    if module is not None:
        return module.handle
    if process.loader.by_name(path) is None:
        raise Stop("LoadLibrary of %r: the host loads no other module" % path)
    return process.loader.load(path)


@serve(KERNEL32, "LoadLibraryA", 1)
def load_library_a(process, name):
    return _load_library(process, process.machine.read_c_string(name).decode("latin-1"))


@serve(KERNEL32, "LoadLibraryW", 1)
def load_library_w(process, name):
    return _load_library(process, process.machine.read_wide_string(name))


@serve(KERNEL32, "FreeLibrary", 1)
def free_library(process, handle):
    if not process.loader.free(handle):
        return fail(process, ERROR_MOD_NOT_FOUND)
    return 1


@serve(KERNEL32, "GetProcAddress", 2)
def get_proc_address(process, handle, name):
    module = process.loader.by_handle(handle)
    if module is None:
        return fail(process, ERROR_MOD_NOT_FOUND)
    if name < 0x10000:
        return fail(process, ERROR_PROC_NOT_FOUND)  # by ordinal: nothing is served so
    text = process.machine.read_c_string(name).decode("latin-1")
    if isinstance(module, Module):
        address = module.image.export(text)
    else:
        address = process.served.lookup(module.name, text)
    return address if address else fail(process, ERROR_PROC_NOT_FOUND)


@serve(KERNEL32, "GetModuleFileNameW", 3)
def get_module_file_name_w(process, handle, buffer, size):
    if not handle or handle == process.loader.host_handle:
        path = process.host_path
    else:
        module = process.loader.by_handle(handle)
        if not isinstance(module, Module):
            return fail(process, ERROR_MOD_NOT_FOUND)
        path = module.path
    units = path.encode("utf-16-le", "surrogatepass")
    count = len(units) // 2
    if size == 0:
        return fail(process, ERROR_INSUFFICIENT_BUFFER)
    if count < size:
        process.machine.store(buffer, units + b"\0\0")
        return count
    # Cut to the buffer, terminator included, as Windows does since Vista.
    process.machine.store(buffer, units[:2 * (size - 1)] + b"\0\0")
    return fail(process, ERROR_INSUFFICIENT_BUFFER, size)
