"""Files of the real file system behind the served file functions, with
Windows' paths and share modes.

Paths: the host's paths are Windows paths as Wine shows the Unix root, drive
Z: ("Z:\\tmp\\x" is /tmp/x); "\\\\?\\" in front is accepted, either slash
separates.

Share modes: Windows refuses an open that asks for an access another open
handle of the file does not share, or that does not share an access another
open handle has (ERROR_SHARING_VIOLATION). Other processes take part, such as
a second host that holds the file, so the books live in the file system as
advisory locks of Linux: every open handle holds, on its own open file
description, a shared lock on one byte per access it has and one per access
it denies, far past any real data; an open first looks for another
description's lock on the bytes it would conflict with. A whole-file lock
makes the look and the taking one step.
"""
import errno
import fcntl
import os
import stat
import struct

ERROR_FILE_NOT_FOUND = 2
ERROR_PATH_NOT_FOUND = 3
ERROR_ACCESS_DENIED = 5
ERROR_SHARING_VIOLATION = 32
ERROR_FILE_EXISTS = 80
ERROR_DISK_FULL = 112
ERROR_ALREADY_EXISTS = 183

GENERIC_READ = 0x80000000
GENERIC_WRITE = 0x40000000
GENERIC_ALL = 0x10000000
FILE_READ_DATA = 0x0001
FILE_WRITE_DATA = 0x0002
FILE_APPEND_DATA = 0x0004
DELETE = 0x00010000

FILE_SHARE_READ = 1
FILE_SHARE_WRITE = 2
FILE_SHARE_DELETE = 4

FILE_ATTRIBUTE_DIRECTORY = 0x10
FILE_ATTRIBUTE_ARCHIVE = 0x20
INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF

RIGHTS = ("read", "write", "delete")
SHARE_BITS = {"read": FILE_SHARE_READ, "write": FILE_SHARE_WRITE, "delete": FILE_SHARE_DELETE}
LOCKS_AT = 1 << 62
HAS = {right: LOCKS_AT + index for index, right in enumerate(RIGHTS)}
DENIES = {right: LOCKS_AT + 8 + index for index, right in enumerate(RIGHTS)}
FLOCK = "@hhqqi4x"  # struct flock on 64-bit Linux


class FileError(Exception):
    """A Windows error code for a failed file operation."""

    def __init__(self, code):
        super().__init__(code)
        self.code = code


def unix_path(path):
    """The Unix path of a Windows path on drive Z:, or FileError."""
    if path.startswith("\\\\?\\"):
        path = path[4:]
    path = path.replace("\\", "/")
    if len(path) >= 2 and path[1] == ":":
        if path[0].upper() != "Z":
            raise FileError(ERROR_PATH_NOT_FOUND)
        path = path[2:]
    if not path.startswith("/"):
        path = os.path.join(os.getcwd(), path)
    return os.fsencode(path)


def windows_path(path):
    """A Unix path as a Windows path on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def rights_of(access):
    rights = set()
    if access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA):
        rights.add("read")
    if access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA):
        rights.add("write")
    if access & (DELETE | GENERIC_ALL):
        rights.add("delete")
    return rights


def _lock(fd, command, kind, at):
    request = struct.pack(FLOCK, kind, os.SEEK_SET, at, 1, 0)
    return struct.unpack(FLOCK, fcntl.fcntl(fd, command, request))[0]


def _missing(path):
    parent = os.path.dirname(path)
    return ERROR_FILE_NOT_FOUND if os.path.isdir(parent) else ERROR_PATH_NOT_FOUND


class OpenFile:
    """An open handle's file: its Unix file, its rights and its locks, all
    given up when it is closed."""

    def __init__(self, path, access, share, create_new=False):
        """Opens an existing file, or with `create_new` makes a new one
        (CREATE_NEW: anything standing at the path makes it fail), or raises
        FileError."""
        unix = unix_path(path)
        self.path, self.rights = path, rights_of(access)
        if os.path.isdir(unix):
            raise FileError(ERROR_FILE_EXISTS if create_new else ERROR_ACCESS_DENIED)
        flags = {frozenset(): os.O_RDONLY, frozenset({"read"}): os.O_RDONLY,
                 frozenset({"write"}): os.O_WRONLY}.get(frozenset(self.rights - {"delete"}), os.O_RDWR)
        if create_new:
            flags |= os.O_CREAT | os.O_EXCL
        self.fd = self.lock_fd = None
        try:
            self.fd = os.open(unix, flags | os.O_CLOEXEC, 0o666)
            # The locks go on a description of their own that can read.
            self.lock_fd = os.open(unix, os.O_RDONLY | os.O_CLOEXEC)
        except OSError as error:
            self.close()
            if error.errno == errno.EEXIST:
                raise FileError(ERROR_FILE_EXISTS)
            if error.errno == errno.ENOENT:
                raise FileError(_missing(unix))
            raise FileError(ERROR_PATH_NOT_FOUND if error.errno == errno.ENOTDIR else ERROR_ACCESS_DENIED)
        try:
            self._take_share_locks(share)
        except FileError:
            self.close()
            raise

    def _take_share_locks(self, share):
        denied = {right for right in RIGHTS if not share & SHARE_BITS[right]}
        fcntl.flock(self.lock_fd, fcntl.LOCK_EX)
        try:
            conflicts = [DENIES[right] for right in self.rights] + [HAS[right] for right in denied]
            for at in conflicts:
                if _lock(self.lock_fd, fcntl.F_OFD_GETLK, fcntl.F_WRLCK, at) != fcntl.F_UNLCK:
                    raise FileError(ERROR_SHARING_VIOLATION)
            for at in [HAS[right] for right in self.rights] + [DENIES[right] for right in denied]:
                _lock(self.lock_fd, fcntl.F_OFD_SETLK, fcntl.F_RDLCK, at)
        finally:
            fcntl.flock(self.lock_fd, fcntl.LOCK_UN)

    def size(self):
        return os.fstat(self.fd).st_size

    def read(self, count):
        if "read" not in self.rights:
            raise FileError(ERROR_ACCESS_DENIED)
        return os.read(self.fd, count)

    def write(self, data):
        if "write" not in self.rights:
            raise FileError(ERROR_ACCESS_DENIED)
        try:
            return os.write(self.fd, data)
        except OSError as error:
            raise FileError(ERROR_DISK_FULL if error.errno == errno.ENOSPC else ERROR_ACCESS_DENIED)

    def close(self):
        for fd in (self.fd, self.lock_fd):
            if fd is not None:
                os.close(fd)
        self.fd = self.lock_fd = None


def _path_error(error, unix):
    """The Windows error code of an OSError of an operation on a path."""
    if isinstance(error, FileExistsError):
        return ERROR_ALREADY_EXISTS
    if isinstance(error, FileNotFoundError):
        return _missing(unix)
    if isinstance(error, NotADirectoryError):
        return ERROR_PATH_NOT_FOUND
    return ERROR_ACCESS_DENIED


def attributes(path):
    """GetFileAttributesW: the attributes, or FileError."""
    unix = unix_path(path)
    try:
        st = os.stat(unix)
    except OSError as error:
        raise FileError(_path_error(error, unix))
    if stat.S_ISDIR(st.st_mode):
        return FILE_ATTRIBUTE_DIRECTORY
    return FILE_ATTRIBUTE_ARCHIVE


def make_directory(path):
    """CreateDirectoryW: makes the folder, or raises FileError (a missing
    parent: ERROR_PATH_NOT_FOUND)."""
    unix = unix_path(path)
    try:
        os.mkdir(unix)
    except OSError as error:
        raise FileError(_path_error(error, unix))


def move_file(source, target, replace, open_paths):
    """MoveFileExW of a file (not a folder) within its volume: renames it,
    or raises FileError. Without `replace`, anything standing at the target
    (a file or a folder) makes it fail with ERROR_ALREADY_EXISTS, and the
    check and the move are one step (a link, then the old name's removal);
    with it, a file there is replaced and a folder fails it with
    ERROR_ACCESS_DENIED. A source that an open handle of this process holds
    (`open_paths`, without delete sharing, as the plug-in opens files)
    cannot be moved."""
    unix, unix_target = unix_path(source), unix_path(target)
    if not os.path.lexists(unix):
        raise FileError(_missing(unix))
    if any(unix_path(other) == unix for other in open_paths):
        raise FileError(ERROR_SHARING_VIOLATION)
    try:
        if replace:
            if os.path.isdir(unix_target):
                raise FileError(ERROR_ACCESS_DENIED)
            os.rename(unix, unix_target)
        else:
            os.link(unix, unix_target)
            os.unlink(unix)
    except OSError as error:
        raise FileError(_path_error(error, unix_target))


def delete_file(path, open_paths):
    """DeleteFileW: removes the file, or raises FileError. A file that an
    open handle of this process holds (`open_paths`, without delete
    sharing, as the plug-in opens files) cannot be deleted."""
    unix = unix_path(path)
    if os.path.isdir(unix):
        raise FileError(ERROR_ACCESS_DENIED)
    if any(unix_path(other) == unix for other in open_paths):
        raise FileError(ERROR_SHARING_VIOLATION)
    try:
        os.unlink(unix)
    except OSError as error:
        raise FileError(_path_error(error, unix))
