"""A run of the host: holding a file open, or the plug-in loaded into the
emulated process, its table read and its filter applied, with the lines
that show what it did."""
import os
import struct
import subprocess
import sys

import files
from options import ENUM_NAME, VERSION_NAME, read_host_file
from output import emit, fail, hex_bytes, text, text_of, wait_for_line, yes_no

MAX_RECORDS = 16
RECORD_SIZE = 20
SW_SHOWNORMAL = 1
SHELL_FUNCTIONS = ("ShellExecuteExW", "ShellExecuteW", "ShellExecuteA")
SEE_MASK_FLAG_NO_UI = 0x400


def hold(path, read_only):
    """Holds the file open as another program would: for writing, sharing
    read and write; or (read_only) for reading, sharing read only."""
    if read_only:
        access, share = files.GENERIC_READ, files.FILE_SHARE_READ
    else:
        access, share = files.GENERIC_WRITE, files.FILE_SHARE_READ | files.FILE_SHARE_WRITE
    try:
        held = files.OpenFile(path, access, share)
    except files.FileError:
        fail("cannot open the file to hold")
    emit("held")
    wait_for_line()
    held.close()
    emit("released")
    return 0


class Host:
    """What the host does with the plug-in, on the emulated process."""

    def __init__(self, options):
        from process import Process
        from machine import Stop
        self.Stop = Stop
        self.options = options
        base = os.environ.get("FILTERHOST32_BASE")
        host_path = files.windows_path(sys.argv[0])
        self.process = Process(host_path, options.thread_code_page,
                               int(base, 16) if base else None, options.no_code_page)
        self.machine = self.process.machine
        self.call_index = 0
        self.text_room = None
        self.process.shell_execute = self.record_shell_execute
        self.process.message_box = self.record_message_box
        self.process.debug_string = self.record_debug_string
        self.process.popup_menu = self.record_popup_menu
        self.process.ui_language = options.ui_language
        self.process.fail_shell = options.fail_shell
        self.process.create_process = self.record_create_process
        self.process.fail_create = options.fail_create
        self.process.fail_write = options.fail_write
        self.process.fail_process = options.fail_process
        self.process.fail_move, self.process.fail_delete = options.fail_move, options.fail_delete
        self.process.made_meanwhile = options.made_meanwhile
        self.process.german_texts_only = options.german_texts
        self.process.menu_choice = options.menu_choose
        self.process.fail_append_menu = options.fail_append_menu
        self.process.caret = options.caret
        if options.cursor is not None:
            self.process.cursor = options.cursor
        if options.window is not None:
            self.process.window = options.window
        if options.work_area is not None:
            self.process.work_area = options.work_area
        self.process.foreground_elsewhere = options.foreground_elsewhere
        self.process.failing_calls = options.failing_calls
        if options.no_roaming_folder:
            self.process.roaming_folder = None
        elif options.roaming_folder is not None:
            self.process.roaming_folder = options.roaming_folder
        self.plugin_path = options.plugin
        if not options.plugin.startswith(("Z:", "z:", "\\\\?\\")):
            self.plugin_path = files.windows_path(options.plugin)

    # --- Loading ---------------------------------------------------------

    def load(self):
        """LoadLibrary, then the exports by name: those the editor uses, or
        the one of --only alone (the filter's is then found here)."""
        process = self.process
        try:
            self.handle = process.loader.load(self.plugin_path)
        except (OSError, ValueError) as error:
            fail("cannot load the plug-in (%s)" % error)
        self.module = process.loader.modules[self.handle]
        only = self.options.only
        self.enum = self.export(ENUM_NAME) if only in (None, ENUM_NAME) else None
        self.version = self.export(VERSION_NAME) if only in (None, VERSION_NAME) else None
        self.filter_at = None
        if only not in (None, ENUM_NAME, VERSION_NAME):
            self.filter_name = only
            self.filter_at = self.export(only)

    def load_and_read_table(self):
        """A load as the editor makes it, the table read at every load; or
        under --only, the one export called."""
        self.load()
        only = self.options.only
        if self.options.table or only == ENUM_NAME:
            self.print_table()
        elif only == VERSION_NAME:
            self.print_version()
        if self.options.has_text and not self.options.open:
            self.check_shell_import()

    def check_shell_import(self):
        """A plug-in that is applied must be able to ask the shell to open
        its search, which the host records: without --open, which can do
        without the recording, it must import one of the shell's functions."""
        imported = {(dll.lower(), name) for dll, name, _ in self.module.image.file.imports}
        if not any(("shell32.dll", name) in imported for name in SHELL_FUNCTIONS):
            fail("the plug-in does not import %s; not calling it"
                 % " or ".join("shell32!" + name for name in SHELL_FUNCTIONS))
        if self.options.fail_shell and ("shell32.dll", "ShellExecuteExW") not in imported:
            fail("the plug-in does not import shell32!ShellExecuteExW; cannot make it fail")

    def still_loaded(self):
        """Whether the loader still finds the plug-in by its path."""
        return self.process.loader.by_name(self.plugin_path) is not None

    def unload(self):
        """FreeLibrary; under --reload, followed by the freed line."""
        self.process.loader.free(self.handle)
        if self.options.reload:
            emit("freed %d loaded=%s" % (self.call_index, yes_no(self.still_loaded())))

    def export(self, name):
        address = self.module.image.export(name)
        if address is None:
            fail("the plug-in does not export %s" % name)
        return address

    def call(self, address, args, what, menus_checked_later=False):
        """Calls an export; afterwards no file may be open, nor (unless the
        caller checks it after printing the result) a popup menu alive."""
        result = self.machine.call(address, args, what=what)
        self.process.check_no_open_files(what)
        self.process.check_no_started_process_handles(what)
        if not menus_checked_later:
            self.process.check_no_menus_left(what)
        return result

    def find_filter(self):
        """The filter, found through the table as the editor finds it: by
        the function name of the record whose function name --filter gives,
        else of the first record."""
        machine = self.machine
        table = self.call(self.enum, (), ENUM_NAME)
        wanted = self.options.filter
        for index in range(MAX_RECORDS if table else 0):
            size, name = struct.unpack("<II", machine.read(table + RECORD_SIZE * index, 8))
            if size == 0 or not name:
                break
            function = machine.read_c_string(name)
            if wanted is None or function == wanted.encode("utf-8", "surrogateescape"):
                self.filter_name = function.decode("latin-1")
                self.filter_at = self.export(self.filter_name)
                return
        if wanted is None:
            fail("the filter table names no filter")
        fail("the filter table has no filter %s" % wanted)

    # --- The table ---------------------------------------------------------

    def print_table(self):
        """The table's lines, then, unless --only leaves it out, the version
        line."""
        machine = self.machine
        image = self.module.image
        table = self.call(self.enum, (), ENUM_NAME)
        again = self.call(self.enum, (), ENUM_NAME)
        readonly = machine.memory.check(table, 1, write=False) is None and \
            machine.memory.check(table, 1, write=True) is not None
        emit("table stable=%s readonly=%s in-image=%s" % (yes_no(table and again == table),
                                                          yes_no(table and readonly),
                                                          yes_no(image.contains(table))))
        for index in range(MAX_RECORDS if table else 0):
            raw = machine.read(table + RECORD_SIZE * index, RECORD_SIZE)
            size, function, japanese, english = struct.unpack_from("<IIII", raw)
            letter, fill = raw[16:17], raw[17:20]
            names = [function, japanese, english]
            in_image = all(not address or image.contains(address) for address in names)
            japanese_text = hex_bytes(machine.read_c_string(japanese)) if japanese else "null"
            emit("record %d size=%d function=%s japanese=%s english=%s shared-name=%s letter=%s "
                 "fill=%s in-image=%s raw=%s"
                 % (index + 1, size, text(machine.read_c_string(function) if function else None),
                    japanese_text, text(machine.read_c_string(english) if english else None),
                    yes_no(function and function == english), hex_bytes(letter), hex_bytes(fill),
                    yes_no(in_image), hex_bytes(raw)))
            if size == 0:
                break
        if self.version is not None:
            self.print_version()

    def print_version(self):
        emit("version %08X" % self.call(self.version, (), VERSION_NAME))

    # --- The shell recorder --------------------------------------------------

    def record_shell_execute(self, function, window, verb, url, parameters, directory, show,
                             mask=None):
        """A request to the shell, recorded; the strings as bytes, those of
        the wide functions in UTF-8. Exact: ShellExecuteA and ShellExecuteW
        with no window, ShellExecuteExW with the editor's window and no
        dialog of the shell's; either with the default verb, no parameters
        or folder, shown normally."""
        if mask is None:
            exact = not window
        else:
            exact = mask == SEE_MASK_FLAG_NO_UI and window == self.process.editor_window
        exact = exact and verb is None and parameters is None and directory is None \
            and show == SW_SHOWNORMAL
        line = ("shell %d exact=%s function=%s %swindow=%s verb=%s params=%s dir=%s show=%d"
                % (self.call_index, yes_no(exact), function,
                   "" if mask is None else "mask=%08X " % mask,
                   hex_bytes(struct.pack("<I", window)), text(verb), text(parameters),
                   text(directory), struct.unpack("<i", struct.pack("<I", show))[0]))
        if self.options.url_file:
            data = url or b""
            with open(files.unix_path(self.options.url_file), "wb") as url_file:
                url_file.write(data)
            emit(line.encode() + b" length=%d url=" % len(data))
        else:
            emit(line.encode() + b" url=" + (url or b""))
        if self.options.open and url:
            try:
                subprocess.Popen(["xdg-open", url.decode("utf-8", "surrogateescape")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except OSError:
                return 31  # SE_ERR_NOASSOC
        return 42  # above 32: success

    def record_create_process(self, application, command_line, inherit, flags, directory):
        """A process the plug-in asked to start, recorded; nothing is
        started."""
        emit(("process %d application=%s inherit=%s flags=%08X dir=%s command="
              % (self.call_index, text_of(application), yes_no(inherit), flags,
                 text_of(directory))).encode()
             + (command_line or "").encode("utf-8", "surrogatepass"))

    def record_message_box(self, owner, text, caption, flags):
        """A message box, recorded instead of shown."""
        emit(("message %d owner=%s flags=%08X caption=%s text="
              % (self.call_index, hex_bytes(struct.pack("<I", owner)), flags,
                 text_of(caption))).encode() + (text or "").encode("utf-8", "surrogatepass"))

    def record_debug_string(self, text):
        """What the plug-in left for a debugger (OutputDebugStringW)."""
        emit(("debug %d text=" % self.call_index).encode() + text.encode("utf-8", "surrogatepass"))

    def record_popup_menu(self, owner, flags, point_x, point_y, exclude, items, chosen):
        """A popup menu, recorded instead of shown, with the rectangle it
        keeps clear (None: none) and the id the host answered: its line,
        then one for each item."""
        emit("menu %d owner=%s flags=%08X x=%d y=%d exclude=%s items=%d chosen=%d"
             % (self.call_index, hex_bytes(struct.pack("<I", owner)), flags, point_x, point_y,
                ",".join(map(str, exclude)) if exclude else "none", len(items), chosen))
        for number, (item_id, item_flags, item_text) in enumerate(items, 1):
            emit(("item %d %d id=%d flags=%08X text="
                  % (self.call_index, number, item_id, item_flags))
                 .encode() + item_text.encode("utf-8", "surrogatepass"))

    # --- Lines of books ------------------------------------------------------

    def emit_memory(self, call):
        memory = self.machine.memory
        heap = self.process.heap
        emit("memory %d plugin-live=%d plugin-peak=%d working-set=%d peak-working-set=%d"
             % (call, heap.plugin_live, heap.take_peak(), memory.total_committed(),
                memory.peak_committed))

    def emit_resources(self, call):
        process = self.process
        emit("resources %d tls-free=%d handles=%d committed=%d"
             % (call, process.tls_free(), len(process.handles), process.committed()))

    # --- The text and the parameter ------------------------------------------

    def place_guarded(self, data, what):
        """The bytes ending right before a page that is never mapped (with
        no bytes, the address of that page); returns their address."""
        memory = self.machine.memory
        from address_space import PAGE, PAGE_READWRITE, round_up
        pages = round_up(len(data), PAGE)
        region = memory.reserve(pages + PAGE, what)
        if region is None:
            fail("out of memory")
        if pages:
            memory.commit(region, region.base, pages, PAGE_READWRITE)
        start = region.base + pages - len(data)
        if data:
            self.machine.write(start, data)
        return start

    def text_pieces(self):
        """The text's UTF-16 code units as bytes: the whole text, or under
        --text-chunk its pieces of so many code units (none for an empty
        text)."""
        options = self.options
        if options.utf16_file:
            data = read_host_file(options.utf16_file)
            if len(data) % 2:
                fail("cannot read the UTF-16 text file (or its size is odd)")
        else:
            data = options.text.encode("utf-16-le", "surrogatepass")
        if options.text_chunk is None:
            return [data]
        step = 2 * options.text_chunk
        return [data[at:at + step] for at in range(0, len(data), step)]

    def place_text(self, piece, room):
        """A piece of the text, NUL-terminated, at the end of the text's room
        of `room` bytes, which ends right before a page that is never mapped
        (made for the first piece, which the rest then replace); returns its
        address."""
        framed = bytes(room - len(piece) - 2) + piece + b"\0\0"
        if self.text_room is None:
            self.text_room = self.place_guarded(framed, "the host's text")
        else:
            self.machine.write(self.text_room, framed)
        return self.text_room + room - len(piece) - 2

    # --- A run -----------------------------------------------------------------

    def run(self):
        options = self.options
        process = self.process
        self.load_and_read_table()
        if options.has_text:
            from address_space import PAGE, PAGE_NOACCESS
            # The window handle points at memory that faults when read: the
            # filter must only pass it on.
            memory = self.machine.memory
            untouchable_region = memory.reserve(PAGE, "memory the plug-in must not touch")
            memory.commit(untouchable_region, untouchable_region.base, PAGE, PAGE_NOACCESS)
            untouchable = untouchable_region.base
            # The editor's windows: its main window, passed to the filter,
            # and its edit window, whose handle points into the same page.
            process.editor_window = untouchable
            process.edit_window = untouchable + 0x10
            pieces = self.text_pieces()
            room = max((len(piece) for piece in pieces), default=0) + 2
            text_at = self.place_text(pieces[0] if pieces else b"", room)
            calls = len(pieces) if options.text_chunk else options.calls
            param_at = 0 if options.param_null else self.place_guarded(
                options.param, "the filter's parameter buffer")
            heap = process.heap
            heap.fail_at = options.fail_alloc
            if options.memory:
                self.emit_memory(0)
            if options.resources:
                self.emit_resources(0)
            for call in range(1, calls + 1):
                if call > 1 and options.pause:
                    emit("pause")
                    wait_for_line()
                if call > 1 and options.reload:
                    self.load_and_read_table()
                if self.filter_at is None:
                    self.find_filter()
                self.call_index = call
                if call > 1 and options.text_chunk:
                    text_at = self.place_text(pieces[call - 1], room)
                emit("call %d window=%s" % (call, hex_bytes(struct.pack("<I", untouchable))))
                before = heap.call_allocations
                heap.in_filter_call = True
                process.short_reads = call == options.short_read
                try:
                    result = self.call(self.filter_at, (untouchable, 0 if options.null_text else text_at,
                                                        param_at, options.param_size & 0xFFFFFFFF),
                                       self.filter_name, menus_checked_later=True)
                finally:
                    heap.in_filter_call = process.short_reads = False
                emit("result %d %d" % (call, struct.unpack("<i", struct.pack("<I", result))[0]))
                process.check_no_menus_left(self.filter_name)
                if options.reload:
                    self.unload()
                if options.memory:
                    self.emit_memory(call)
                if options.count_alloc:
                    emit("allocations %d %d" % (call, heap.call_allocations - before))
                if options.resources:
                    self.emit_resources(call)
            if not options.reload:
                self.unload()
        else:
            # Without a text: load and unload, calling only what --table
            # calls, --calls times under --reload, once otherwise.
            if options.resources:
                self.emit_resources(0)
            for call in range(1, (options.calls if options.reload else 1) + 1):
                if call > 1:
                    if options.pause:
                        emit("pause")
                        wait_for_line()
                    self.load_and_read_table()
                self.call_index = call
                self.unload()
                if options.reload and options.resources:
                    self.emit_resources(call)
        emit("done")
        return 0


def run(options):
    """The run the options ask for; its exit code."""
    if options.hold is not None:
        return hold(options.hold, options.hold_access == "--hold-read")
    host = Host(options)
    try:
        return host.run()
    except host.Stop as stop:
        sys.stdout.flush()
        fail("the plug-in faulted: %s" % stop, 4)
