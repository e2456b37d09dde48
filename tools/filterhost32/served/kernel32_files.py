"""kernel32's functions of files, on the real file system behind them (see
files.py).
"""
import struct

import files
from handles import INVALID_HANDLE_VALUE
from machine import Stop

from .binding import KERNEL32, serve
from .kernel32_errors import ERROR_SUCCESS, fail
from .kernel32_handles import handle_of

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
    p.machine.store(out, struct.pack("<q", handle_of(p, handle, files.OpenFile).size()))
    return 1


@serve(KERNEL32, "ReadFile", 5)
def read_file(p, handle, buffer, count, read_out, overlapped):
    if overlapped:
        raise Stop("overlapped reads are not served")
    if not read_out:
        raise Stop("ReadFile without a count to write back faults on Windows")
    file = handle_of(p, handle, files.OpenFile)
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
