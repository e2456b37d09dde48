"""shell32's functions: opening a URL (in the code page or in UTF-16, the
latter also through a SHELLEXECUTEINFOW, which can be made to fail), and the
user's roaming folder."""
import struct

from machine import Stop

from .binding import SHELL32, serve
from .kernel32_errors import ERROR_ACCESS_DENIED, ERROR_INSUFFICIENT_BUFFER, fail

@serve(SHELL32, "ShellExecuteA", 6)
def shell_execute_a(process, window, verb, file, parameters, directory, show):
    def text(at):
        return None if not at else process.machine.read_c_string(at)
    return process.shell_execute("ShellExecuteA", window, text(verb), text(file), text(parameters),
                                 text(directory), show)


def _wide_text(process, at):
    """A string of the wide functions as the shell line shows it: UTF-8, a
    lone surrogate, which UTF-16 text may hold, as the three bytes it would
    be in UTF-8 (WTF-8); None for a null pointer."""
    return None if not at else process.machine.read_wide_string(at).encode("utf-8", "surrogatepass")


@serve(SHELL32, "ShellExecuteW", 6)
def shell_execute_w(process, window, verb, file, parameters, directory, show):
    return process.shell_execute("ShellExecuteW", window, _wide_text(process, verb),
                                 _wide_text(process, file), _wide_text(process, parameters),
                                 _wide_text(process, directory), show)


# SHELLEXECUTEINFOW on 32 bits: cbSize, fMask, hwnd, lpVerb, lpFile,
# lpParameters, lpDirectory, nShow, hInstApp, lpIDList, lpClass, hkeyClass,
# dwHotKey, hIcon/hMonitor, hProcess.
SHELLEXECUTEINFOW_SIZE = 60
HINSTAPP_AT = 32
SEE_MASK_NOASYNC = 0x100
SEE_MASK_FLAG_NO_UI = 0x400
SEE_MASK_UNICODE = 0x4000
SEE_MASK_NOZONECHECKS = 0x800000
SEE_MASK_WAITFORINPUTIDLE = 0x2000000
# The bits that only change how the shell goes about opening, and need no
# further field.
SERVED_MASK = (SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE | SEE_MASK_NOZONECHECKS
               | SEE_MASK_WAITFORINPUTIDLE)

# hInstApp after a failure: Windows maps the error to one of the old SE_ERR_
# values (at most 32).
SE_ERR_ACCESSDENIED, SE_ERR_PNF, SE_ERR_OOM = 5, 3, 8
SE_ERR_SHARE, SE_ERR_DDEFAIL, SE_ERR_NOASSOC, SE_ERR_DLLNOTFOUND = 26, 29, 31, 32
FAILED_INSTANCE = {
    32: SE_ERR_SHARE,  # ERROR_SHARING_VIOLATION
    14: SE_ERR_OOM,  # ERROR_OUTOFMEMORY
    161: SE_ERR_PNF,  # ERROR_BAD_PATHNAME
    53: SE_ERR_PNF,  # ERROR_BAD_NETPATH
    148: SE_ERR_PNF,  # ERROR_PATH_BUSY
    1203: SE_ERR_PNF,  # ERROR_NO_NET_OR_BAD_PATH
    1155: SE_ERR_NOASSOC,  # ERROR_NO_ASSOCIATION
    1156: SE_ERR_DDEFAIL,  # ERROR_DDE_FAIL
    1157: SE_ERR_DLLNOTFOUND,  # ERROR_DLL_NOT_FOUND
}


def failed_instance(error):
    return FAILED_INSTANCE.get(error, SE_ERR_ACCESSDENIED if error >= SE_ERR_SHARE else error)


@serve(SHELL32, "ShellExecuteExW", 1)
def shell_execute_ex_w(process, info):
    """Checks the structure's size as Windows does, records the request with
    its mask, and opens or fails (the process's fail_shell: (code, K), K
    counted from 1 over the run's calls, None for every call), setting
    hInstApp as Windows does."""
    if not info:
        raise Stop("ShellExecuteExW of a null structure: not served")
    if process.machine.load_u32(info) != SHELLEXECUTEINFOW_SIZE:
        return fail(process, ERROR_ACCESS_DENIED)
    (mask, window, verb, file, parameters, directory, show) = struct.unpack(
        "<IIIIIIi", process.machine.load(info + 4, 28))
    if mask & ~SERVED_MASK:
        raise Stop("ShellExecuteExW with the mask %08X: the host serves no process handle, class, "
                   "item list, hot key, icon or monitor" % mask)
    if window not in (0, process.editor_window):
        raise Stop("ShellExecuteExW owned by the window %#x, which is not the editor's" % window)
    process.shell_ex_calls += 1
    instance = process.shell_execute("ShellExecuteExW", window, _wide_text(process, verb),
                                     _wide_text(process, file), _wide_text(process, parameters),
                                     _wide_text(process, directory), show & 0xFFFFFFFF, mask=mask)
    if process.fail_shell is not None:
        code, at = process.fail_shell
        if at is None or at == process.shell_ex_calls:
            process.machine.store_u32(info + HINSTAPP_AT, failed_instance(code))
            return fail(process, code)
    process.machine.store_u32(info + HINSTAPP_AT, instance)
    if instance <= 32:
        return fail(process, 1155)  # ERROR_NO_ASSOCIATION: --open found no xdg-open
    return 1


# The known folder FOLDERID_RoamingAppData, as its GUID lies in memory.
FOLDERID_ROAMING_APP_DATA = bytes.fromhex("DB85B63EF965F64CA03AE3EF65729F3D")
KF_FLAG_DONT_VERIFY = 0x4000
S_OK = 0
E_FAIL = 0x80004005
E_INVALIDARG = 0x80070057
HRESULT_INSUFFICIENT_BUFFER = 0x80070000 | ERROR_INSUFFICIENT_BUFFER


@serve(SHELL32, "SHGetFolderPathEx", 5)
def sh_get_folder_path_ex(process, folder, flags, token, path, size):
    """The user's roaming folder, as the host was told (the process's
    roaming_folder; None: the lookup fails, as for an account without a
    profile)."""
    guid = process.machine.load(folder, 16)
    if guid != FOLDERID_ROAMING_APP_DATA:
        raise Stop("SHGetFolderPathEx of the known folder %s: the host serves the roaming "
                   "application-data folder only" % guid.hex())
    if flags & ~KF_FLAG_DONT_VERIFY or token:
        raise Stop("SHGetFolderPathEx with flags %#x and token %#x: the host serves the current "
                   "user's folder, unverified or not" % (flags, token))
    if not path or not size:
        return E_INVALIDARG
    if process.roaming_folder is None:
        return E_FAIL
    units = process.roaming_folder.encode("utf-16-le", "surrogatepass") + b"\0\0"
    if len(units) // 2 > size:
        return HRESULT_INSUFFICIENT_BUFFER
    process.machine.store(path, units)
    return S_OK
