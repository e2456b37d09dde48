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

CREATE_NEW = 1
OPEN_EXISTING = 3


@serve(KERNEL32, "CreateFileW", 7)
def create_file_w(process, name, access, share, security, disposition, flags, template):
    if disposition not in (CREATE_NEW, OPEN_EXISTING):
        raise Stop("CreateFileW with disposition %d: the host serves opening existing files and "
                   "making new ones only" % disposition)
    if template or security:
        raise Stop("CreateFileW with a template file or security attributes is not served")
    path = process.machine.read_wide_string(name)
    create_new = disposition == CREATE_NEW
    if create_new and process.fail_create:
        return fail(process, process.fail_create, INVALID_HANDLE_VALUE)
    try:
        handle = process.handles.add(files.OpenFile(path, access, share, create_new))
    except files.FileError as error:
        return fail(process, error.code, INVALID_HANDLE_VALUE)
    process.machine.last_error = ERROR_SUCCESS
    return handle


@serve(KERNEL32, "GetFileAttributesW", 1)
def get_file_attributes_w(process, name):
    try:
        return files.attributes(process.machine.read_wide_string(name))
    except files.FileError as error:
        return fail(process, error.code, files.INVALID_FILE_ATTRIBUTES)


@serve(KERNEL32, "GetFileSizeEx", 2)
def get_file_size_ex(process, handle, out):
    process.machine.store(out, struct.pack("<q", handle_of(process, handle, files.OpenFile).size()))
    return 1


def _file_to_transfer(process, function, handle, count_out, overlapped):
    """The open file of a ReadFile or WriteFile, which the host serves
    without overlapping and with a count to write back."""
    if overlapped:
        raise Stop("%s overlapped is not served" % function)
    if not count_out:
        raise Stop("%s without a count to write back faults on Windows" % function)
    return handle_of(process, handle, files.OpenFile)


@serve(KERNEL32, "ReadFile", 5)
def read_file(process, handle, buffer, count, read_out, overlapped):
    file = _file_to_transfer(process, "ReadFile", handle, read_out, overlapped)
    if process.short_reads:
        # A file that reads back shorter than its size: half of what was
        # asked for comes, and the read succeeds.
        count //= 2
    try:
        data = file.read(count)
    except files.FileError as error:
        return fail(process, error.code)
    process.machine.store_u32(read_out, 0)
    process.machine.store(buffer, data)
    process.machine.store_u32(read_out, len(data))
    return 1


@serve(KERNEL32, "WriteFile", 5)
def write_file(process, handle, buffer, count, written_out, overlapped):
    file = _file_to_transfer(process, "WriteFile", handle, written_out, overlapped)
    process.machine.store_u32(written_out, 0)
    if process.fail_write:
        return fail(process, process.fail_write)
    try:
        written = file.write(process.machine.load(buffer, count))
    except files.FileError as error:
        return fail(process, error.code)
    process.machine.store_u32(written_out, written)
    return 1


@serve(KERNEL32, "CreateDirectoryW", 2)
def create_directory_w(process, name, security):
    if security:
        raise Stop("CreateDirectoryW with security attributes is not served")
    path = process.machine.read_wide_string(name)
    if process.fail_create:
        return fail(process, process.fail_create)
    try:
        files.make_directory(path)
    except files.FileError as error:
        return fail(process, error.code)
    return 1


MOVEFILE_REPLACE_EXISTING = 0x1
MOVEFILE_WRITE_THROUGH = 0x8


@serve(KERNEL32, "MoveFileExW", 3)
def move_file_ex_w(process, existing, new, flags):
    if flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) or not new:
        raise Stop("MoveFileExW with flags %#x or without a new name: the host serves renaming a "
                   "file, replacing or not" % flags)
    source, target = (process.machine.read_wide_string(existing),
                      process.machine.read_wide_string(new))
    try:
        if files.attributes(source) & files.FILE_ATTRIBUTE_DIRECTORY:
            raise Stop("MoveFileExW of a folder is not served")
    except files.FileError:
        pass  # nothing there: the move fails as Windows' does
    if process.made_meanwhile is not None:
        # Another program makes a file at the target first.
        try:
            with open(files.unix_path(target), "xb") as made:
                made.write(process.made_meanwhile)
        except (OSError, files.FileError):
            pass
    if process.fail_move:
        return fail(process, process.fail_move)
    try:
        files.move_file(source, target, flags & MOVEFILE_REPLACE_EXISTING, process.open_files())
    except files.FileError as error:
        return fail(process, error.code)
    return 1


@serve(KERNEL32, "DeleteFileW", 1)
def delete_file_w(process, name):
    if process.fail_delete:
        return fail(process, process.fail_delete)
    try:
        files.delete_file(process.machine.read_wide_string(name), process.open_files())
    except files.FileError as error:
        return fail(process, error.code)
    return 1
