"""The emulated process's address space: which ranges are reserved, which of
their pages are committed and with what protection, kept as the books that
VirtualQuery reads and that the resource lines count. Committed pages are
mapped in the emulator with their protection; reserved pages are not mapped,
so that any touch of them faults, as on Windows.
"""
import bisect

from unicorn import UC_PROT_EXEC, UC_PROT_NONE, UC_PROT_READ, UC_PROT_WRITE

PAGE = 0x1000
GRANULARITY = 0x10000  # where Windows starts a fresh allocation
LOWEST = 0x00010000
HIGHEST = 0x7FFF0000  # the end of a 32-bit process's user space

PAGE_NOACCESS = 0x01
PAGE_READONLY = 0x02
PAGE_READWRITE = 0x04
PAGE_WRITECOPY = 0x08
PAGE_EXECUTE = 0x10
PAGE_EXECUTE_READ = 0x20
PAGE_EXECUTE_READWRITE = 0x40
PAGE_EXECUTE_WRITECOPY = 0x80

PROTECT_NAMES = {PAGE_NOACCESS: "no access", PAGE_READONLY: "read-only", PAGE_READWRITE: "read-write",
                 PAGE_WRITECOPY: "write-copy", PAGE_EXECUTE: "execute-only",
                 PAGE_EXECUTE_READ: "execute-read", PAGE_EXECUTE_READWRITE: "execute-read-write",
                 PAGE_EXECUTE_WRITECOPY: "execute-write-copy"}

MEM_COMMIT = 0x1000
MEM_RESERVE = 0x2000
MEM_FREE = 0x10000
MEM_PRIVATE = 0x20000
MEM_IMAGE = 0x1000000

EMULATOR_PROT = {
    PAGE_NOACCESS: UC_PROT_NONE,
    PAGE_READONLY: UC_PROT_READ,
    PAGE_READWRITE: UC_PROT_READ | UC_PROT_WRITE,
    PAGE_WRITECOPY: UC_PROT_READ | UC_PROT_WRITE,
    PAGE_EXECUTE: UC_PROT_EXEC,
    PAGE_EXECUTE_READ: UC_PROT_READ | UC_PROT_EXEC,
    PAGE_EXECUTE_READWRITE: UC_PROT_READ | UC_PROT_WRITE | UC_PROT_EXEC,
    PAGE_EXECUTE_WRITECOPY: UC_PROT_READ | UC_PROT_WRITE | UC_PROT_EXEC,
}


def round_up(value, to):
    return (value + to - 1) // to * to


def round_down(value, to):
    return value // to * to


class Region:
    """One reservation: [base, base + size), with a protection per page where
    committed (None where only reserved)."""

    def __init__(self, base, size, kind, what):
        self.base, self.size, self.kind, self.what = base, size, kind, what
        self.pages = [None] * (size // PAGE)
        self.initial_protect = PAGE_NOACCESS

    @property
    def end(self):
        return self.base + self.size

    def committed_bytes(self):
        return PAGE * sum(1 for page in self.pages if page is not None)


class AddressSpace:
    def __init__(self, uc):
        self.uc = uc
        self.bases = []  # sorted bases of the regions
        self.regions = {}  # base -> Region
        self.committed = {MEM_PRIVATE: 0, MEM_IMAGE: 0}
        self.peak_committed = 0

    # --- Books -------------------------------------------------------------

    def region_at(self, address):
        index = bisect.bisect_right(self.bases, address) - 1
        if index >= 0:
            region = self.regions[self.bases[index]]
            if address < region.end:
                return region
        return None

    def is_free(self, base, size):
        index = bisect.bisect_left(self.bases, base + size)
        return index == 0 or self.regions[self.bases[index - 1]].end <= base

    def find_free(self, size, align=GRANULARITY, lowest=LOWEST, highest=HIGHEST):
        """The lowest aligned base at or above `lowest` where `size` bytes are
        free, or None."""
        base = round_up(lowest, align)
        below = bisect.bisect_right(self.bases, base) - 1
        if below >= 0:
            base = max(base, round_up(self.regions[self.bases[below]].end, align))
        for index in range(below + 1, len(self.bases)):
            region_base = self.bases[index]
            if base + size <= region_base:
                break
            base = max(base, round_up(self.regions[region_base].end, align))
        return base if base + size <= highest else None

    def private_committed(self):
        return self.committed[MEM_PRIVATE]

    def total_committed(self):
        return self.committed[MEM_PRIVATE] + self.committed[MEM_IMAGE]

    # --- Changes -----------------------------------------------------------

    def reserve(self, size, what, base=None, kind=MEM_PRIVATE, align=GRANULARITY, lowest=LOWEST,
                highest=HIGHEST):
        """Reserves `size` bytes (rounded to pages) at `base`, or wherever
        they fit. Returns the region, or None when there is no room."""
        size = round_up(size, PAGE)
        if base is None:
            base = self.find_free(size, align, lowest, highest)
            if base is None:
                return None
        elif base % PAGE or not self.is_free(base, size):
            return None
        region = Region(base, size, kind, what)
        bisect.insort(self.bases, base)
        self.regions[base] = region
        return region

    def commit(self, region, address, size, protect):
        """Commits the pages of [address, address + size) inside `region`
        with `protect`, zero-filled where they were not committed."""
        first = (round_down(address, PAGE) - region.base) // PAGE
        last = (round_up(address + size, PAGE) - region.base) // PAGE
        assert 0 <= first <= last <= len(region.pages)
        page = first
        while page < last:
            # One emulator call per run of pages in the same state.
            fresh = region.pages[page] is None
            end = page + 1
            while end < last and (region.pages[end] is None) == fresh:
                end += 1
            start, length = region.base + page * PAGE, (end - page) * PAGE
            if fresh:
                self.uc.mem_map(start, length, EMULATOR_PROT[protect])
                self.committed[region.kind] += length
            else:
                self.uc.mem_protect(start, length, EMULATOR_PROT[protect])
            region.pages[page:end] = [protect] * (end - page)
            page = end
        self.peak_committed = max(self.peak_committed, self.total_committed())

    def map_committed(self, size, protect, what, **where):
        """Reserves and commits in one step, as one mapping. Returns the
        region or None."""
        region = self.reserve(size, what, **where)
        if region is None:
            return None
        self.uc.mem_map(region.base, region.size, EMULATOR_PROT[protect])
        region.pages = [protect] * (region.size // PAGE)
        region.initial_protect = protect
        self.committed[region.kind] += region.size
        self.peak_committed = max(self.peak_committed, self.total_committed())
        return region

    def protect(self, region, address, size, protect):
        """Changes the protection of committed pages; returns the former
        protection of the first page, or None if any page is not committed."""
        first = (round_down(address, PAGE) - region.base) // PAGE
        last = (round_up(address + max(size, 1), PAGE) - region.base) // PAGE
        if first < 0 or last > len(region.pages) or None in region.pages[first:last]:
            return None
        old = region.pages[first]
        for page in range(first, last):
            region.pages[page] = protect
        self.uc.mem_protect(region.base + first * PAGE, (last - first) * PAGE, EMULATOR_PROT[protect])
        return old

    def release(self, region):
        """Gives the whole region back: its pages are unmapped."""
        self.decommit(region)
        self.bases.remove(region.base)
        del self.regions[region.base]

    def decommit(self, region):
        """Unmaps every committed page of the region, which stays reserved."""
        start = None
        for page, protect in enumerate(region.pages + [None]):
            if protect is not None and start is None:
                start = page
            elif protect is None and start is not None:
                self.uc.mem_unmap(region.base + start * PAGE, (page - start) * PAGE)
                self.committed[region.kind] -= (page - start) * PAGE
                start = None
        region.pages = [None] * len(region.pages)

    # --- VirtualQuery ------------------------------------------------------

    def query(self, address):
        """(base, allocation base, allocation protect, size, state, protect,
        type) of the run of like pages at `address`, as VirtualQuery gives
        it; for a free address, the free run up to the next region."""
        address = round_down(address, PAGE)
        region = self.region_at(address)
        if region is None:
            index = bisect.bisect_right(self.bases, address)
            end = self.bases[index] if index < len(self.bases) else HIGHEST
            return (address, 0, 0, end - address, MEM_FREE, PAGE_NOACCESS, 0)
        page = (address - region.base) // PAGE
        state = region.pages[page]
        last = page
        while last + 1 < len(region.pages) and region.pages[last + 1] == state:
            last += 1
        size = (last + 1 - page) * PAGE
        if state is None:
            return (address, region.base, region.initial_protect, size, MEM_RESERVE, 0, region.kind)
        return (address, region.base, region.initial_protect, size, MEM_COMMIT, state, region.kind)

    def describe(self, address):
        """What lies at `address`, for fault messages."""
        region = self.region_at(address)
        if region is None:
            return "nothing (free address space)"
        page = region.pages[(address - region.base) // PAGE]
        state = "reserved, not committed" if page is None else PROTECT_NAMES.get(page, "%#x" % page)
        return "%s at %#x+%#x, %s" % (region.what, region.base, address - region.base, state)

    def check(self, address, size, write):
        """None if every byte of [address, address + size) may be read (or
        written, if `write`), else the first address that may not."""
        readable = {PAGE_READONLY, PAGE_READWRITE, PAGE_WRITECOPY, PAGE_EXECUTE_READ,
                    PAGE_EXECUTE_READWRITE, PAGE_EXECUTE_WRITECOPY}
        writable = {PAGE_READWRITE, PAGE_WRITECOPY, PAGE_EXECUTE_READWRITE, PAGE_EXECUTE_WRITECOPY}
        allowed = writable if write else readable
        at, end = address, address + size
        while at < end:
            region = self.region_at(at)
            if region is None:
                return at
            first = (at - region.base) // PAGE
            last = (min(end, region.end) - 1 - region.base) // PAGE
            for page in range(first, last + 1):
                if region.pages[page] not in allowed:
                    return max(at, region.base + page * PAGE)
            at = region.end
        return None

    def readable_run(self, address, limit):
        """How many bytes from `address` on, up to `limit`, may be read in
        one piece."""
        region = self.region_at(address)
        if region is None:
            return 0
        page = (address - region.base) // PAGE
        end = address
        while page < len(region.pages) and region.pages[page] not in (None, PAGE_NOACCESS, PAGE_EXECUTE):
            page += 1
            end = region.base + page * PAGE
            if end - address >= limit:
                return limit
        return max(0, end - address)
