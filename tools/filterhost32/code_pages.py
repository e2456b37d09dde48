"""The Windows code pages and case mapping, from Wine's copies of the
system's tables (/usr/share/wine/nls): c_N.nls for code page N, l_intl.nls
for upper-casing. Each conversion works on whole arrays (numpy), so that a
text of many MiB costs a few passes, not a Python loop per character.

What the system does, and so what these do, with flags 0:
- WideCharToMultiByte looks every UTF-16 unit up in the code page's table
  of best fits: a character the page has is its code, a character it lacks
  is its best fit or the page's default character ("?"); a lone surrogate
  is a unit like any other (the default character).
- MultiByteToWideChar reads a lead byte and the byte after it as one code,
  and any other byte alone; a lead byte at the very end is the page's
  default Unicode character.
- CharUpperBuffA turns the bytes into UTF-16 in the system's ANSI code page,
  upper-cases the units and turns them back, as far as they fit where they
  were.
"""
import os

import numpy as np

NLS_DIR = "/usr/share/wine/nls"

CP_ACP = 0
CP_OEMCP = 1
CP_MACCP = 2
CP_THREAD_ACP = 3
CP_UTF7 = 65000
CP_UTF8 = 65001
SMALL = 64  # bytes up to which a conversion goes a character at a time


class CodePage:
    """One code page's tables, read from c_N.nls."""

    def __init__(self, number):
        path = os.path.join(NLS_DIR, "c_%d.nls" % number)
        with open(path, "rb") as nls_file:
            data = nls_file.read()
        words = np.frombuffer(data[:len(data) // 2 * 2], dtype="<u2")
        header = int(words[0])
        self.number = int(words[1])
        self.max_char_size = int(words[2])
        self.default_char = int(words[3])
        self.uni_default_char = int(words[4])
        at = header
        wide_table_at = at + int(words[at]) + 1
        at += 1
        self.to_unicode = words[at:at + 256].copy()
        at += 256
        glyphs = words[at]  # a glyph table follows, not used with flags 0
        at += 1 + (256 if glyphs else 0)
        self.double = bool(words[at])
        if self.double:
            offsets = words[at + 1:]
            # Per lead byte, its 256 codes (zero offset: not a lead byte).
            self.lead = np.array([offsets[byte] != 0 for byte in range(256)])
            self.pairs = np.zeros((256, 256), dtype=np.uint16)
            for byte in np.nonzero(self.lead)[0]:
                start = int(offsets[byte])
                self.pairs[byte] = offsets[start:start + 256]
            self.from_unicode = words[wide_table_at:wide_table_at + 65536].copy()
        else:
            self.lead = np.zeros(256, dtype=bool)
            raw = np.frombuffer(data, dtype=np.uint8)
            self.from_unicode = raw[2 * wide_table_at:2 * wide_table_at + 65536].astype(np.uint16)

    def is_lead_byte(self, byte):
        return bool(self.lead[byte & 0xFF])

    def encode(self, units):
        """UTF-16 units (uint16 array) to the page's bytes (uint8 array)."""
        codes = self.from_unicode[units]
        if not self.double:
            return codes.astype(np.uint8)
        wide = codes > 0xFF
        if not wide.any():
            return codes.astype(np.uint8)
        out = np.empty(len(codes) + int(np.count_nonzero(wide)), dtype=np.uint8)
        ends = np.cumsum(1 + wide)
        # A two-byte code puts its first byte before its last.
        out[ends - 1] = codes & 0xFF
        out[ends[wide] - 2] = codes[wide] >> 8
        return out

    def char_starts(self, data):
        """Which bytes begin a character. A lead byte takes the next byte as
        its trail, so in a run of lead-byte values every other byte, counted
        from the run's first, is a lead, and a byte is a trail exactly when
        the byte before it is a lead at an even place in its run."""
        count = len(data)
        if not self.double or count == 0:
            return np.ones(count, dtype=bool)
        lead = self.lead[data]
        begins = np.empty(count, dtype=bool)
        begins[0] = lead[0]
        np.greater(lead[1:], lead[:-1], out=begins[1:])
        run_start = np.zeros(count, dtype=np.int32)
        at = np.flatnonzero(begins).astype(np.int32)
        run_start[at] = at
        np.maximum.accumulate(run_start, out=run_start)
        even = ((np.arange(count, dtype=np.int32) - run_start) & 1) == 0
        starts = np.ones(count, dtype=bool)
        starts[1:] = ~(lead[:-1] & even[:-1])
        return starts

    def decode(self, data):
        """The page's bytes (uint8 array) to UTF-16 units (uint16 array)."""
        if not self.double:
            return self.to_unicode[data]
        starts = np.nonzero(self.char_starts(data))[0]
        first = data[starts]
        pair = self.lead[first] & (starts + 1 < len(data))
        units = self.to_unicode[first]
        trail_at = np.minimum(starts + 1, len(data) - 1)
        units = np.where(pair, self.pairs[first, data[trail_at]], units)
        lone_lead = self.lead[first] & ~pair
        return np.where(lone_lead, np.uint16(self.uni_default_char), units).astype(np.uint16)


def _upper_table():
    with open(os.path.join(NLS_DIR, "l_intl.nls"), "rb") as nls_file:
        words = np.frombuffer(nls_file.read(), dtype="<u2").astype(np.int64)
    table = words[2:2 + words[1]]
    ch = np.arange(65536)
    step = table[table[table[ch >> 8] + ((ch >> 4) & 15)] + (ch & 15)]
    return ((ch + step) & 0xFFFF).astype(np.uint16)


class CodePages:
    """The code pages a process sees: the system's ANSI code page (CP_ACP,
    also the OEM one here) and the calling thread's (CP_THREAD_ACP)."""

    def __init__(self, system=932, thread=None, missing=None):
        self.pages = {}
        # A code page the system lacks (None: none): named by its number, it
        # is not known, so that a conversion into or out of it fails.
        self.missing = missing
        self.system = self.page(system)
        self.thread = self.page(thread or system)
        self.upper = _upper_table()
        self._upper_as_list = None

    def page(self, number):
        if number not in self.pages:
            self.pages[number] = CodePage(number)
        return self.pages[number]

    def resolve(self, number):
        """The tables behind a code-page argument; None for UTF-8 and for a
        page the system does not know."""
        if number in (CP_ACP, CP_OEMCP, CP_MACCP):
            return self.system
        if number == CP_THREAD_ACP:
            return self.thread
        if number in (CP_UTF7, CP_UTF8) or number == self.missing:
            return None
        try:
            return self.page(number)
        except OSError:
            return None

    def known(self, number):
        return (number in (CP_UTF7, CP_UTF8) and number != self.missing) \
            or self.resolve(number) is not None

    def wide_to_bytes(self, number, units):
        """UTF-16 units (uint16 array) to bytes, flags 0."""
        if number == CP_UTF8:
            # Lone surrogates become U+FFFD, as the system does without
            # WC_ERR_INVALID_CHARS.
            text = units.astype("<u2").tobytes().decode("utf-16-le", "replace")
            return np.frombuffer(text.encode("utf-8", "replace"), dtype=np.uint8)
        return self.resolve(number).encode(units)

    def bytes_to_wide(self, number, data):
        """Bytes (uint8 array) to UTF-16 units, flags 0."""
        if number == CP_UTF8:
            text = data.tobytes().decode("utf-8", "replace")
            return np.frombuffer(text.encode("utf-16-le", "surrogatepass"), dtype="<u2")
        return self.resolve(number).decode(data)

    def fitting_bytes(self, number, out, room):
        """How many bytes of converted output fit in `room` without cutting
        a two-byte code in half."""
        tables = self.resolve(number)
        if tables is None:  # UTF-8: no cut inside a sequence
            cut = room
            while cut > 0 and (out[cut] & 0xC0) == 0x80:
                cut -= 1
            return cut
        return room if tables.char_starts(out)[room] else room - 1

    def upper_bytes(self, data):
        """CharUpperBuffA on bytes of the system's ANSI code page: the bytes
        that the upper-cased UTF-16 gives back, cut at the input's length."""
        if len(data) <= SMALL:
            return np.frombuffer(self._upper_small(bytes(data)), dtype=np.uint8)
        units = self.upper[self.system.decode(data)]
        out = self.system.encode(units)
        if len(out) > len(data):
            out = out[:self.fitting_bytes(CP_ACP, out, len(data))]
        return out

    def _upper_small(self, data):
        """upper_bytes for a few bytes, a character at a time: for the many
        short names of a settings file, array set-up would cost more."""
        page, upper = self.system, self._upper_list()
        units, index = [], 0
        while index < len(data):
            byte = data[index]
            if page.lead[byte]:
                pair = index + 1 < len(data)
                units.append(int(page.pairs[byte, data[index + 1]]) if pair
                             else page.uni_default_char)
                index += 2 if pair else 1
            else:
                units.append(int(page.to_unicode[byte]))
                index += 1
        out = bytearray()
        for unit in units:
            code = int(page.from_unicode[upper[unit]])
            char = bytes([code >> 8, code & 0xFF]) if code > 0xFF else bytes([code])
            if len(out) + len(char) > len(data):
                break
            out += char
        return bytes(out)

    def _upper_list(self):
        if self._upper_as_list is None:
            self._upper_as_list = self.upper.tolist()
        return self._upper_as_list
