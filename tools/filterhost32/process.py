"""The emulated Windows process that hosts the 32-bit plug-in: its one
thread and CPU, its address space and heap, its handles, USER objects, TLS
slots and code pages, its modules, the editor's windows, and the served
functions of the system DLLs, all kept in exact books that the host can
print.
"""
from code_pages import CodePages
from files import OpenFile
from handles import Handles, StartedProcess, UserObjects
from heap import Heap
from loader import Loader
from machine import TLS_EXPANSION_SLOTS, TLS_SLOTS, Machine, Stop
from served import ServedImports
from served.user32 import PopupMenu


class Process:
    def __init__(self, host_path, thread_code_page=None, image_base=None, missing_code_page=None):
        self.host_path = host_path  # what GetModuleFileNameW(NULL) gives
        self.machine = Machine()
        self.heap = Heap(self.machine)
        self.handles = Handles()
        self.user_objects = UserObjects()
        self.code_pages = CodePages(system=932, thread=thread_code_page,
                                    missing=missing_code_page)
        self.served = ServedImports(self)
        self.loader = Loader(self, base=image_base)
        self.tls_slots = set()
        self.exception_handlers = {}
        self.crt_locks = {}
        self.errno_at = None
        self.thread_priority = 0  # THREAD_PRIORITY_NORMAL
        # The user's roaming application-data folder (None: the system cannot
        # say), set by the host; by default an account's usual one, on a
        # drive where no file can be.
        self.roaming_folder = "C:\\Users\\kestrova\\AppData\\Roaming"
        # The stand-in of ShellExecuteA, ShellExecuteW and ShellExecuteExW
        # (the function's name, window, verb, file, parameters, folder, show
        # command, and ShellExecuteExW's mask; the strings as bytes, UTF-8 for
        # the wide functions), set by the host; it returns what ShellExecute
        # returns, above 32 when it opened.
        self.shell_execute = lambda *args, mask=None: 42
        # The calls of ShellExecuteExW so far, and the one that fails, set by
        # the host: (error code, K from 1; None: every call), or None.
        self.shell_ex_calls = 0
        self.fail_shell = None
        # MessageBoxW's stand-in (owner, text, caption, type flags) and
        # TrackPopupMenuEx's (owner, flags, x, y, items as (id, flags, text),
        # the id chosen), set by the host.
        self.message_box = lambda *args: None
        # OutputDebugStringW's stand-in (the text), set by the host.
        self.debug_string = lambda text: None
        self.popup_menu = lambda *args: None
        # The item a popup menu's user chooses by its id (None: none), the
        # caret's rectangle in the edit window (None: no caret) and the mouse
        # pointer's place on the screen, set by the host.
        self.menu_choice = None
        # The AppendMenuW call of the run (from 1) that fails as when the
        # system has no memory for the item (None: none), and the count.
        self.fail_append_menu = None
        self.menu_items_appended = 0
        self.caret = None
        self.cursor = (640, 480)
        # Where the editor's window lies on the screen, the one monitor's
        # work area, whether another program's thread is in the foreground,
        # and the functions of the menu's placement that fail, by name, set
        # by the host.
        self.window = (280, 120, 1240, 840)
        self.work_area = (0, 0, 1920, 1040)
        self.foreground_elsewhere = False
        self.failing_calls = set()
        # The windows that exist, the editor's: its main window, whose handle
        # the host passes to the filter, and its edit window, set by the host.
        self.editor_window = None
        self.edit_window = None
        self.ui_language = 0x0411  # GetUserDefaultUILanguage: Japanese
        # Set by the host for a system whose texts exist in German only.
        self.german_texts_only = False
        # Set by the host for the call whose reads come back short.
        self.short_reads = False
        # CreateProcessW's stand-in (application, command line, inherit,
        # flags, folder; the strings as Python text or None), set by the
        # host, which starts nothing; the error codes that make the making
        # of a folder or a new file, the writing, moving and deleting of a
        # file and the starting of a process fail (None: they do not); and
        # the file whose bytes another program puts at a move's destination
        # just before the move (None: none).
        self.create_process = lambda *args: None
        self.fail_create = self.fail_write = self.fail_process = None
        self.fail_move = self.fail_delete = self.made_meanwhile = None

    def tls_free(self):
        return TLS_SLOTS + TLS_EXPANSION_SLOTS - len(self.tls_slots)

    def committed(self):
        return self.machine.memory.private_committed()

    def open_files(self):
        return [open_file.path for open_file in self.handles.of_kind(OpenFile).values()]

    def check_no_open_files(self, what):
        """After a call into the plug-in: it keeps no file open."""
        left = self.open_files()
        if left:
            raise Stop("%s left %d file handle(s) open: %s" % (what, len(left), ", ".join(left)))

    def check_no_started_process_handles(self, what):
        """After a call into the plug-in: it closed the handles of every
        process it started, and of its thread."""
        left = self.handles.of_kind(StartedProcess)
        if left:
            raise Stop("%s left the handle(s) of a started %s open" % (
                what, " and ".join(obj.what for obj in left.values())))

    def check_no_menus_left(self, what):
        """After a call into the plug-in: it destroyed every menu it made."""
        left = self.user_objects.of_kind(PopupMenu)
        if left:
            raise Stop("%s left %d popup menu(s) undestroyed: %s"
                       % (what, len(left), ", ".join("%#x" % handle for handle in left)))
