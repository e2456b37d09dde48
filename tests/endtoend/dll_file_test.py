"""Checks a built plug-in DLL as a file, without loading it: its machine type,
its export directory, its imports and the filter table in its read-only data.

The 32-bit plug-in cannot run on this machine, so this is where its layout is
checked at all.

usage: dll_file_test.py win32|win64 DLL [VERSION]
"""
import struct
import sys

# What each build must be: machine, optional-header magic, module name,
# pointer size and filter-table record size.
TARGETS = {
    "win32": dict(machine=0x014C, magic=0x10B, module=b"Kestrova.hmf", pointer=4, record=20),
    "win64": dict(machine=0x8664, magic=0x20B, module=b"Kestrova.hmf64", pointer=8, record=40),
}

EXPORTS = {b"Kestrova": 1, b"HidemaruFilterGetVersion": 2, b"EnumHidemaruFilter": 3,
           b"KestrovaMenu": 4}
SYSTEM_DLLS = {b"kernel32.dll", b"user32.dll", b"shell32.dll", b"msvcrt.dll", b"ucrtbase.dll"}
# The filters' records: function name, Japanese name (code page 932),
# English name and letter; the search's function and English names share
# one text.
RECORDS = [
    (b"Kestrova", "ケストロバ".encode("cp932"), b"Kestrova", b"W"),
    (b"KestrovaMenu", "ケストロバ (サイトを選ぶ)".encode("cp932"), b"Kestrova (choose a site)", b"S"),
]

SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_WRITE = 0x80000000


class Image:
    """The parts of a PE file these checks read."""

    def __init__(self, data):
        self.data = data
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        (self.magic,) = struct.unpack_from("<H", data, opt)
        if self.magic == 0x20B:
            (self.base,) = struct.unpack_from("<Q", data, opt + 24)
            directories = opt + 112
        else:
            (self.base,) = struct.unpack_from("<I", data, opt + 28)
            directories = opt + 96
        self.directories = [struct.unpack_from("<II", data, directories + 8 * index) for index in range(16)]
        self.sections = []
        for index in range(sections):
            at = opt + optional_size + 40 * index
            name = data[at:at + 8].rstrip(b"\0")
            vsize, va, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            (flags,) = struct.unpack_from("<I", data, at + 36)
            self.sections.append((name, va, max(vsize, raw_size), raw_at, raw_size, flags))

    def section_of(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + section[2]:
                return section
        return None

    def offset(self, rva):
        section = self.section_of(rva)
        if section is None or rva - section[1] >= section[4]:
            raise ValueError("RVA %#x is not in the file" % rva)
        return section[3] + rva - section[1]

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def c_string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)]

    def exports(self):
        """(module name, ordinal base, function count, {name: (ordinal, rva)})."""
        rva, _ = self.directories[0]
        if rva == 0:
            return None, None, 0, {}
        name_rva, base, functions, names, functions_at, names_at, ordinals_at = struct.unpack_from(
            "<IIIIIII", self.data, self.offset(rva) + 12)
        table = {}
        for slot in range(names):
            name = self.c_string(self.u32(names_at + 4 * slot))
            (index,) = struct.unpack_from("<H", self.data, self.offset(ordinals_at + 2 * slot))
            table[name] = (base + index, self.u32(functions_at + 4 * index))
        return self.c_string(name_rva), base, functions, table

    def imported_dlls(self):
        dlls = []
        at, _ = self.directories[1]
        while at:
            descriptor = struct.unpack_from("<5I", self.data, self.offset(at))
            if not any(descriptor):
                break
            dlls.append(self.c_string(descriptor[3]))
            at += 20
        return dlls

    def has_delay_imports(self):
        return self.directories[13][0] != 0

    def filter_tables(self, pointer, record):
        """RVAs of every table of the filters' records, followed by an
        all-zero closing record, with the names where they should point."""
        found = []
        address = "<Q" if pointer == 8 else "<I"
        for name, va, _, raw_at, raw_size, flags in self.sections:
            if flags & SCN_MEM_EXECUTE:
                continue
            end = raw_at + raw_size - (len(RECORDS) + 1) * record
            for at in range(raw_at, end + 1, pointer):
                names = self.records_at(at, pointer, record, address)
                if names is not None:
                    found.append((va + at - raw_at, names))
        return found

    def records_at(self, at, pointer, record, address):
        """The name RVAs of the filters' records when they stand at `at`,
        in order, closed by an all-zero record; else None."""
        names = []
        for index, (function, japanese, english, letter) in enumerate(RECORDS):
            here = at + index * record
            if self.data[here:here + pointer] != struct.pack(address, record):
                return None
            rvas = [struct.unpack_from(address, self.data, here + pointer * (1 + field))[0] - self.base
                    for field in range(3)]
            if self.data[here + 4 * pointer:here + record] != letter + bytes(record - 4 * pointer - 1):
                return None
            try:
                texts = [self.c_string(rva) for rva in rvas]
            except ValueError:
                return None
            if texts != [function, japanese, english] or (function == english) != (rvas[0] == rvas[2]):
                return None
            names += rvas
        closing = at + len(RECORDS) * record
        if self.data[closing:closing + record] != bytes(record):
            return None
        return names


def version_strings(data):
    """The strings of the version resource that Explorer shows, by key: each
    is a UTF-16 key, padding to a 4-byte boundary, then its UTF-16 value."""
    found = {}
    for key in ("FileDescription", "ProductName", "FileVersion", "ProductVersion", "LegalCopyright"):
        at = data.find((key + "\0").encode("utf-16-le"))
        if at < 0:
            continue
        at += (len(key) + 1) * 2
        at += -at % 4
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        found[key] = data[at:end].decode("utf-16-le")
    return found


def check(target, path, version=None):
    expected = TARGETS[target]
    data = open(path, "rb").read()
    image = Image(data)
    problems = []

    def expect(what, actual, wanted):
        if actual != wanted:
            problems.append("%s: %r, expected %r" % (what, actual, wanted))

    expect("machine", hex(image.machine), hex(expected["machine"]))
    expect("optional header magic", hex(image.magic), hex(expected["magic"]))

    module, base, functions, exports = image.exports()
    expect("export module name", module, expected["module"])
    expect("ordinal base", base, 1)
    expect("exported functions", functions, len(EXPORTS))
    expect("exports by name", {name: ordinal for name, (ordinal, _) in exports.items()}, EXPORTS)
    for name, (_, rva) in exports.items():
        section = image.section_of(rva)
        if section is None or not section[5] & SCN_MEM_EXECUTE:
            problems.append("export %s is not code" % name.decode())

    for dll in image.imported_dlls():
        lower = dll.lower()
        if lower not in SYSTEM_DLLS and not lower.startswith(b"api-ms-win-crt-"):
            problems.append("imports %s, which is not a system DLL" % dll.decode())
    if image.has_delay_imports():
        problems.append("has delay-loaded imports")

    tables = image.filter_tables(expected["pointer"], expected["record"])
    if len(tables) != 1:
        problems.append("found %d filter tables, expected 1" % len(tables))
    for rva, names in tables:
        for what, at in [("filter table", rva)] + [("filter name", name_at) for name_at in names]:
            section = image.section_of(at)
            if section[5] & SCN_MEM_WRITE:
                problems.append("%s lies in writable section %s" % (what, section[0].decode()))

    if version is not None:
        strings = version_strings(data)
        expect("version resource keys", sorted(strings), sorted(
            ["FileDescription", "ProductName", "FileVersion", "ProductVersion", "LegalCopyright"]))
        expect("FileVersion", strings.get("FileVersion"), version)
        expect("ProductVersion", strings.get("ProductVersion"), version)
        expect("ProductName", strings.get("ProductName"), "Kestrova")

    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print("ok: %s %s" % (target, path))
    return not problems


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in TARGETS:
        sys.exit(__doc__)
    sys.exit(0 if check(*sys.argv[1:]) else 1)
