"""A 32-bit PE image (DLL) mapped into the emulated address space as the
Windows loader maps it: headers and sections at their offsets from the base,
each with its own protection, the base relocations applied when the image
lies away from its preferred base, and every import slot bound.
"""
import pefile

from address_space import (MEM_IMAGE, PAGE, PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE,
                           PAGE_READONLY, PAGE_READWRITE, round_up)

SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_READ = 0x40000000
SCN_MEM_WRITE = 0x80000000
REL_BASED_ABSOLUTE = 0
REL_BASED_HIGHLOW = 3


def section_protect(characteristics):
    execute = bool(characteristics & SCN_MEM_EXECUTE)
    write = bool(characteristics & SCN_MEM_WRITE)
    if execute:
        return PAGE_EXECUTE_READWRITE if write else PAGE_EXECUTE_READ
    return PAGE_READWRITE if write else PAGE_READONLY


class ImageFile:
    """What the loader needs from the file, parsed once (a module loaded
    again maps the same file)."""

    def __init__(self, path):
        with open(path, "rb") as image_file:
            self.data = image_file.read()
        pe = pefile.PE(data=self.data, fast_load=True)
        pe.parse_data_directories(directories=[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_EXPORT"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_TLS"],
        ])
        if pe.FILE_HEADER.Machine != 0x14C or pe.OPTIONAL_HEADER.Magic != 0x10B:
            raise ValueError("not a 32-bit x86 image")
        opt = pe.OPTIONAL_HEADER
        self.preferred_base = opt.ImageBase
        self.size = opt.SizeOfImage
        self.headers_size = opt.SizeOfHeaders
        self.entry_rva = opt.AddressOfEntryPoint
        self.section_alignment = opt.SectionAlignment
        # (name, RVA, mapped size, initial data, characteristics); a section
        # without a virtual size takes its size in the file.
        self.sections = [(section.Name.rstrip(b"\0").decode("ascii", "replace"),
                          section.VirtualAddress,
                          round_up(section.Misc_VirtualSize or section.SizeOfRawData,
                                   opt.SectionAlignment),
                          section.get_data()[:section.Misc_VirtualSize or section.SizeOfRawData],
                          section.Characteristics) for section in pe.sections]
        self.relocations = []  # RVAs of 32-bit absolute addresses
        for block in getattr(pe, "DIRECTORY_ENTRY_BASERELOC", []):
            for entry in block.entries:
                if entry.type == REL_BASED_HIGHLOW:
                    self.relocations.append(entry.rva)
                elif entry.type != REL_BASED_ABSOLUTE:
                    raise ValueError("relocation of type %d at %#x" % (entry.type, entry.rva))
        self.imports = []  # (dll, name or ordinal, slot RVA)
        for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
            dll = entry.dll.decode("ascii")
            for imp in entry.imports:
                self.imports.append((dll, imp.name.decode("ascii") if imp.name else imp.ordinal,
                                     imp.address - opt.ImageBase))
        self.exports = {}
        if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
            for exp in pe.DIRECTORY_ENTRY_EXPORT.symbols:
                if exp.name:
                    self.exports[exp.name.decode("ascii")] = exp.address
        self.tls = None
        if hasattr(pe, "DIRECTORY_ENTRY_TLS"):
            tls = pe.DIRECTORY_ENTRY_TLS.struct
            # Virtual addresses at the preferred base, as the file holds them.
            self.tls = (tls.StartAddressOfRawData, tls.EndAddressOfRawData, tls.AddressOfIndex,
                        tls.AddressOfCallBacks, tls.SizeOfZeroFill)
        pe.close()


class MappedImage:
    """One mapping of an ImageFile. `bind(dll, name)` gives each import's
    address."""

    def __init__(self, machine, image, what, bind, base=None):
        self.machine, self.file = machine, image
        memory = machine.memory
        region = None
        for wanted in ([base] if base is not None else []) + [image.preferred_base]:
            region = memory.reserve(image.size, what, base=wanted, kind=MEM_IMAGE)
            if region is not None:
                break
        if region is None:
            region = memory.reserve(image.size, what, kind=MEM_IMAGE)
        if region is None:
            raise MemoryError("no room for the image")
        self.region = region
        self.base = region.base
        self.relocated = self.base != image.preferred_base

        # Everything writable while it is filled in, then each part gets its
        # own protection.
        memory.commit(region, self.base, image.size, PAGE_READWRITE)
        machine.write(self.base, image.data[:image.headers_size])
        for _, rva, _, data, _ in image.sections:
            machine.write(self.base + rva, data)
        if self.relocated:
            self._relocate(self.base - image.preferred_base)
        self.bound = []
        for dll, name, slot in image.imports:
            address = bind(dll, name)
            machine.write_u32(self.base + slot, address)
            self.bound.append((dll, name))
        memory.protect(region, self.base, round_up(image.headers_size, PAGE), PAGE_READONLY)
        for _, rva, size, _, characteristics in image.sections:
            memory.protect(region, self.base + rva, size, section_protect(characteristics))

    def _relocate(self, delta):
        machine = self.machine
        for rva in self.file.relocations:
            at = self.base + rva
            machine.write_u32(at, machine.read_u32(at) + delta)

    def address(self, rva):
        return self.base + rva

    def from_file(self, address):
        """A virtual address as the file holds it, moved to this mapping."""
        return address - self.file.preferred_base + self.base

    def contains(self, address):
        return self.base <= address < self.base + self.file.size

    def export(self, name):
        rva = self.file.exports.get(name)
        return None if rva is None else self.base + rva

    def unmap(self):
        self.machine.memory.release(self.region)
