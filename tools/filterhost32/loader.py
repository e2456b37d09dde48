"""Loading and unloading modules as Windows does: LoadLibrary of a module
already loaded only counts a reference; the last FreeLibrary runs the
module's TLS callbacks and entry point for DLL_PROCESS_DETACH and unmaps it;
a module pinned through GetModuleHandleExW stays until the process ends.
A fresh load maps the image (see pe_image), gives it its implicit TLS block,
and runs its TLS callbacks and entry point for DLL_PROCESS_ATTACH.

The system DLLs are the host's stand-ins: those whose functions the host
serves and those loaded in every process whatever is served (ntdll). Each
has a module handle in the host's system pages, and GetProcAddress on it
finds the functions the host serves, and nothing else.
"""
import ntpath
import os

from address_space import MEM_IMAGE, PAGE, PAGE_READONLY, PAGE_READWRITE
from files import unix_path
from machine import TEB_TLS_POINTER, Stop
from pe_image import ImageFile, MappedImage

DLL_PROCESS_DETACH = 0
DLL_PROCESS_ATTACH = 1

GET_MODULE_HANDLE_EX_FLAG_PIN = 1
GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 2
GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 4

HOST_IMAGE_BASE = 0x00400000
IMPLICIT_TLS_SLOTS = PAGE // 4


class Module:
    def __init__(self, path, image):
        self.path, self.image = path, image
        self.name = ntpath.basename(path)
        self.references = 1
        self.pinned = False
        self.tls_index = None
        self.tls_block = None

    @property
    def handle(self):
        return self.image.base


class SystemModule:
    """A system DLL's stand-in: a handle, and the host's served functions."""

    def __init__(self, name, handle):
        self.name, self.handle = name, handle


class Loader:
    def __init__(self, process, base=None):
        self.process = process
        self.machine = process.machine
        self.base = base  # where the next image is mapped, when free
        self.files = {}  # Unix path -> ImageFile, parsed once
        self.modules = {}  # handle -> Module
        self.system = {}  # lower-case name -> SystemModule
        self.in_loader = 0
        self._map_host_image()
        self._tls_array = None

    # --- The host executable and the system DLLs ----------------------------

    def _map_host_image(self):
        """A header page for the host executable, so that its module handle
        (GetModuleHandle(NULL)) points at an image as on Windows."""
        memory = self.machine.memory
        region = memory.reserve(PAGE, "the host executable's headers", base=HOST_IMAGE_BASE,
                                kind=MEM_IMAGE)
        memory.commit(region, region.base, PAGE, PAGE_READWRITE)
        header = bytearray(PAGE)
        header[0:2] = b"MZ"
        header[0x3C:0x40] = (0x80).to_bytes(4, "little")
        header[0x80:0x84] = b"PE\0\0"
        header[0x84:0x86] = (0x14C).to_bytes(2, "little")
        header[0x98:0x9A] = (0x10B).to_bytes(2, "little")
        header[0xB4:0xB8] = HOST_IMAGE_BASE.to_bytes(4, "little")
        header[0xD0:0xD4] = PAGE.to_bytes(4, "little")
        self.machine.write(region.base, header)
        memory.protect(region, region.base, PAGE, PAGE_READONLY)
        self.host_handle = region.base

    def system_module(self, name):
        """The stand-in for a system DLL by name (".dll" implied), or None
        when the name is no system DLL the host stands in for."""
        key = name.lower()
        if "." not in key:
            key += ".dll"
        if key not in self.process.served.dlls():
            return None
        if key not in self.system:
            handle = self.machine.system.base + 0x100 * (1 + len(self.system))
            self.system[key] = SystemModule(key, handle)
        return self.system[key]

    # --- Finding modules -----------------------------------------------------

    def module_at(self, address):
        for module in self.modules.values():
            if module.image.contains(address):
                return module
        return None

    def by_name(self, name):
        """A loaded module by file name or path (".dll" implied when the name
        has no extension), compared without regard to case."""
        base = ntpath.basename(name).lower()
        if "." not in base:
            base += ".dll"
        for module in self.modules.values():
            if module.name.lower() == base:
                return module
        return self.system_module(base)

    def by_handle(self, handle):
        if handle in self.modules:
            return self.modules[handle]
        for module in self.system.values():
            if module.handle == handle:
                return module
        return None

    # --- LoadLibrary and FreeLibrary -----------------------------------------

    def load(self, path):
        """LoadLibraryW: the module's handle. Raises Stop if the image cannot
        be loaded or its start-up fails."""
        found = self.by_name(path)
        if found is not None:
            if isinstance(found, Module):
                found.references += 1
            return found.handle
        unix = os.fsdecode(unix_path(path))
        if unix not in self.files:
            self.files[unix] = ImageFile(unix)
        image = MappedImage(self.machine, self.files[unix], "the image of %s" % ntpath.basename(path),
                            self.process.served.bind, base=self.base)
        module = Module(path, image)
        self.modules[module.handle] = module
        self._attach_tls(module)
        ok = self._notify(module, DLL_PROCESS_ATTACH)
        if not ok:
            self._notify(module, DLL_PROCESS_DETACH)
            self._unmap(module)
            raise Stop("the plug-in's entry point refused DLL_PROCESS_ATTACH")
        return module.handle

    def free(self, handle):
        """FreeLibrary: False for a handle that is no loaded module."""
        module = self.modules.get(handle)
        if module is None:
            return self.by_handle(handle) is not None  # a system DLL stays
        if module.pinned:
            return True
        module.references -= 1
        if module.references == 0:
            self._notify(module, DLL_PROCESS_DETACH)
            self._unmap(module)
        return True

    def pin_or_reference(self, module, flags):
        """GetModuleHandleExW's effect on a module it found."""
        if not isinstance(module, Module):
            return
        if flags & GET_MODULE_HANDLE_EX_FLAG_PIN:
            module.pinned = True
        elif not flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT:
            module.references += 1

    def _unmap(self, module):
        self._detach_tls(module)
        del self.modules[module.handle]
        module.image.unmap()

    def _notify(self, module, reason):
        """Runs the TLS callbacks, then the entry point, for `reason`; the
        entry point's result (True without one)."""
        image = module.image
        heap = self.process.heap
        self.in_loader += 1
        heap.counting = False
        try:
            tls = image.file.tls
            if tls is not None:
                at = image.from_file(tls[3])
                while at:
                    callback = self.machine.read_u32(at)
                    if not callback:
                        break
                    self.machine.call(callback, (image.base, reason, 0), stdcall=True,
                                      what="the plug-in's TLS callback at %#x" % callback)
                    at += 4
            if image.file.entry_rva:
                result = self.machine.call(image.address(image.file.entry_rva),
                                           (image.base, reason, 0), stdcall=True,
                                           what="the plug-in's entry point (reason %d)" % reason)
                return result != 0
            return True
        finally:
            self.in_loader -= 1
            heap.counting = self.in_loader == 0

    # --- Implicit TLS ----------------------------------------------------------

    def _attach_tls(self, module):
        """Gives a module with a TLS directory its index and its thread's
        copy of the TLS template."""
        tls = module.image.file.tls
        if tls is None:
            return
        machine = self.machine
        if self._tls_array is None:
            region = machine.memory.map_committed(PAGE, PAGE_READWRITE, "the thread's TLS array")
            self._tls_array = region.base
            machine.write_u32(machine.teb + TEB_TLS_POINTER, region.base)
        used = {loaded.tls_index for loaded in self.modules.values()
                if loaded.tls_index is not None}
        index = min(slot for slot in range(IMPLICIT_TLS_SLOTS) if slot not in used)
        start, end, index_at, _, zero_fill = tls
        template = machine.read(module.image.from_file(start), end - start)
        block = machine.memory.map_committed(len(template) + zero_fill + 1, PAGE_READWRITE,
                                             "the TLS block of %s" % module.name)
        machine.write(block.base, template)
        machine.write_u32(self._tls_array + 4 * index, block.base)
        machine.write_u32(module.image.from_file(index_at), index)
        module.tls_index, module.tls_block = index, block

    def _detach_tls(self, module):
        if module.tls_index is None:
            return
        self.machine.write_u32(self._tls_array + 4 * module.tls_index, 0)
        self.machine.memory.release(module.tls_block)
        module.tls_index = module.tls_block = None
