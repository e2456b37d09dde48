"""The thread's last error: the codes that the served functions set, and
kernel32's functions that read, set and word it.
"""
from machine import Stop

from .binding import KERNEL32, serve

ERROR_SUCCESS = 0
ERROR_ACCESS_DENIED = 5
ERROR_INVALID_HANDLE = 6
ERROR_NOT_ENOUGH_MEMORY = 8
ERROR_INVALID_PARAMETER = 87
ERROR_INSUFFICIENT_BUFFER = 122
ERROR_MOD_NOT_FOUND = 126
ERROR_PROC_NOT_FOUND = 127
ERROR_MR_MID_NOT_FOUND = 317
ERROR_NOACCESS = 998
ERROR_RESOURCE_LANG_NOT_FOUND = 15100

ENGLISH_US = 0x0409  # MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)
JAPANESE = 0x0411  # MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
# The system's own texts for the errors the plug-in can meet, in the two
# languages this Windows has, English and Japanese, each worded as that
# language's Windows words it.
SYSTEM_MESSAGES = {
    ENGLISH_US: {
        2: "The system cannot find the file specified.",
        3: "The system cannot find the path specified.",
        5: "Access is denied.",
        6: "The handle is invalid.",
        8: "Not enough memory resources are available to process this command.",
        31: "A device attached to the system is not functioning.",
        32: "The process cannot access the file because it is being used by another process.",
        38: "Reached the end of the file.",
        80: "The file exists.",
        87: "The parameter is incorrect.",
        112: "There is not enough space on the disk.",
        122: "The data area passed to a system call is too small.",
        123: "The filename, directory name, or volume label syntax is incorrect.",
        183: "Cannot create a file when that file already exists.",
        223: "The file size exceeds the limit allowed and cannot be saved.",
        1155: "No application is associated with the specified file for this operation.",
    },
    JAPANESE: {
        2: "指定されたファイルが見つかりません。",
        3: "指定されたパスが見つかりません。",
        5: "アクセスが拒否されました。",
        6: "ハンドルが無効です。",
        8: "このコマンドを実行するのに十分な記憶域がありません。",
        31: "システムに接続されたデバイスが機能していません。",
        32: "プロセスはファイルにアクセスできません。別のプロセスが使用中です。",
        38: "ファイルの終わりに到達しました。",
        80: "ファイルが存在します。",
        87: "パラメーターが間違っています。",
        112: "ディスクに十分な空き領域がありません。",
        122: "システム コールに渡されるデータ領域が小さすぎます。",
        123: "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。",
        183: "既に存在するファイルを作成することはできません。",
        223: "ファイル サイズが制限を超えているため、保存できません。",
        1155: "この操作を実行するために指定されたファイルに関連付けられたアプリケーションがありません。",
    },
}
GERMAN = 0x0407  # MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)
# The system's texts of a German Windows for the same errors, for a system
# whose texts exist in German only (the host's --system-language 0407), as
# tools/filterhost/KernelStandIns.cpp has them too. The one for
# ERROR_NO_ASSOCIATION ends in a space before its line end, as a system
# text may.
GERMAN_MESSAGES = {
    2: "Das System kann die angegebene Datei nicht finden.",
    3: "Das System kann den angegebenen Pfad nicht finden.",
    5: "Zugriff verweigert",
    6: "Das Handle ist ungültig.",
    8: "Nicht genügend Speicher verfügbar, um diesen Befehl zu verarbeiten.",
    32: "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess "
        "verwendet wird.",
    38: "Das Ende der Datei wurde erreicht.",
    87: "Falscher Parameter.",
    122: "Der an einen Systemaufruf übergebene Datenbereich ist zu klein.",
    223: "Die Dateigröße überschreitet den zulässigen Grenzwert und kann nicht gespeichert werden.",
    1155: "Für diesen Vorgang ist dieser Datei keine Anwendung zugeordnet. ",
}
# The system's default language (GetSystemDefaultLangID): the system
# locale's, Japanese, whose code page is 932.
SYSTEM_LANGUAGE = JAPANESE


@serve(KERNEL32, "GetLastError", 0)
def get_last_error(process):
    return process.machine.last_error


@serve(KERNEL32, "SetLastError", 1)
def set_last_error(process, code):
    process.machine.last_error = code


def fail(process, code, result=0):
    process.machine.last_error = code
    return result


FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100
FORMAT_MESSAGE_IGNORE_INSERTS = 0x200
FORMAT_MESSAGE_FROM_STRING = 0x400
FORMAT_MESSAGE_FROM_HMODULE = 0x800
FORMAT_MESSAGE_FROM_SYSTEM = 0x1000
FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000
FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF


def _system_messages(process, language):
    """The system's texts in the language asked for, or None when this
    Windows has none in it. Language 0 asks for the first of these that has
    them, as FormatMessage looks: the thread's language (the user's
    interface language, as no thread here sets its own), the user's, the
    system's, US English. A system whose texts exist in German only (the
    process's german_texts_only) has them in German, and in no other
    language."""
    if process.german_texts_only:
        return GERMAN_MESSAGES if language in (0, GERMAN) else None
    if language:
        return SYSTEM_MESSAGES.get(language)
    for candidate in (process.ui_language, SYSTEM_LANGUAGE, ENGLISH_US):
        if candidate in SYSTEM_MESSAGES:
            return SYSTEM_MESSAGES[candidate]


@serve(KERNEL32, "FormatMessageW", 7)
def format_message_w(process, flags, source, message_id, language, buffer, size, arguments):
    if flags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING
                | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_MAX_WIDTH_MASK) \
            or not flags & FORMAT_MESSAGE_FROM_SYSTEM:
        raise Stop("FormatMessageW with flags %#x: the host serves system messages into a buffer, "
                   "with their own line breaks" % flags)
    messages = _system_messages(process, language)
    if messages is None:
        return fail(process, ERROR_RESOURCE_LANG_NOT_FOUND)
    text = messages.get(message_id)
    if text is None:
        return fail(process, ERROR_MR_MID_NOT_FOUND)
    units = (text + "\r\n").encode("utf-16-le")
    if len(units) // 2 + 1 > size:
        return fail(process, ERROR_INSUFFICIENT_BUFFER)
    process.machine.store(buffer, units + b"\0\0")
    return len(units) // 2
