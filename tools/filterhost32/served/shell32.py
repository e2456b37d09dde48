"""shell32's functions: opening a URL (in the code page or in UTF-16), and the
user's roaming folder."""
from machine import Stop

from .binding import SHELL32, serve
from .kernel32_errors import ERROR_INSUFFICIENT_BUFFER

@serve(SHELL32, "ShellExecuteA", 6)
def shell_execute_a(p, window, verb, file, parameters, directory, show):
    def text(at):
        return None if not at else p.machine.read_c_string(at)
    return p.shell_execute("ShellExecuteA", window, text(verb), text(file), text(parameters),
                           text(directory), show)


@serve(SHELL32, "ShellExecuteW", 6)
def shell_execute_w(p, window, verb, file, parameters, directory, show):
    # The strings go on as UTF-8; a lone surrogate, which UTF-16 text may
    # hold, as the three bytes it would be in UTF-8 (WTF-8).
    def text(at):
        return None if not at else p.machine.read_wide_string(at).encode("utf-8", "surrogatepass")
    return p.shell_execute("ShellExecuteW", window, text(verb), text(file), text(parameters),
                           text(directory), show)


# The known folder FOLDERID_RoamingAppData, as its GUID lies in memory.
FOLDERID_ROAMING_APP_DATA = bytes.fromhex("DB85B63EF965F64CA03AE3EF65729F3D")
KF_FLAG_DONT_VERIFY = 0x4000
S_OK = 0
E_FAIL = 0x80004005
E_INVALIDARG = 0x80070057
HRESULT_INSUFFICIENT_BUFFER = 0x80070000 | ERROR_INSUFFICIENT_BUFFER


@serve(SHELL32, "SHGetFolderPathEx", 5)
def sh_get_folder_path_ex(p, folder, flags, token, path, size):
    """The user's roaming folder, as the host was told (the process's
    roaming_folder; None: the lookup fails, as for an account without a
    profile)."""
    guid = p.machine.load(folder, 16)
    if guid != FOLDERID_ROAMING_APP_DATA:
        raise Stop("SHGetFolderPathEx of the known folder %s: the host serves the roaming "
                   "application-data folder only" % guid.hex())
    if flags & ~KF_FLAG_DONT_VERIFY or token:
        raise Stop("SHGetFolderPathEx with flags %#x and token %#x: the host serves the current "
                   "user's folder, unverified or not" % (flags, token))
    if not path or not size:
        return E_INVALIDARG
    if p.roaming_folder is None:
        return E_FAIL
    units = p.roaming_folder.encode("utf-16-le", "surrogatepass") + b"\0\0"
    if len(units) // 2 > size:
        return HRESULT_INSUFFICIENT_BUFFER
    p.machine.store(path, units)
    return S_OK
