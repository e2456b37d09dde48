"""What the plug-in should make of a text, for the cases of hostile input:
an independent reference, from Python's cp932 codec for the code page, the
conversions written out from their definitions (Shift_JIS walked character
by character, JIS with its escape sequences, EUC-JP, the codes past row 94
written as their twins or as the geta mark), the percent-escaping of the
query, and Python's UTF-8 codec for the UTF-8 of UTF-16 code units, lone
surrogates included; the selection as a search reads it (white space trimmed
and collapsed, cut to the longest beginning whose query fits the URL); with
the texts of every character of code page 932 and of every code point.
"""

ALNUM = frozenset(b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
ESCAPED = [bytes([byte]) if byte in ALNUM else b"%%%02X" % byte for byte in range(256)]
LEADS = [*range(0x81, 0xA0), *range(0xE0, 0xFD)]
TRAILS = [trail for trail in range(0x40, 0xFD) if trail != 0x7F]
# 〓, the geta mark, for a character that JIS X 0208 has no code for.
GETA = (0x81, 0xAC)
JIS_MODES = {"single": b"\x1b(J", "double": b"\x1b$B", "kana": b"\x1b(I"}


def percent(data):
    return b"".join(ESCAPED[byte] for byte in data)


def sjis_chars(data):
    """The text's characters as (kind, first byte, second byte)."""
    index = 0
    while index < len(data):
        first = data[index]
        if first in LEADS and index + 1 < len(data) and data[index + 1] in TRAILS:
            yield "double", first, data[index + 1]
            index += 2
        else:
            yield ("kana" if 0xA1 <= first <= 0xDF else "single"), first, 0
            index += 1


def lowest_codes():
    """Each character of rows 1 to 94 (lead bytes up to 0xEF) by its lowest
    code there."""
    codes = {}
    for lead in (byte for byte in LEADS if byte <= 0xEF):
        for trail in TRAILS:
            try:
                codes.setdefault(bytes([lead, trail]).decode("cp932"), (lead, trail))
            except UnicodeDecodeError:
                pass
    return codes


LOWEST_CODES = lowest_codes()


def jis_code(lead, trail):
    """JIS X 0208 row and cell of a pair. A pair past row 94 (lead bytes from
    0xF0 on) stands for the same character's code in rows 1 to 94, or for the
    geta mark when the character has none there."""
    if lead >= 0xF0:
        try:
            lead, trail = LOWEST_CODES.get(bytes([lead, trail]).decode("cp932"), GETA)
        except UnicodeDecodeError:
            lead, trail = GETA
    row = 2 * lead - (0xE1 if lead <= 0x9F else 0x161) + (trail >= 0x9F)
    cell = trail - (0x1F if trail <= 0x7E else 0x20 if trail <= 0x9E else 0x7E)
    return bytes([row, cell])


def to_jis(data):
    out, mode = bytearray(), "single"
    for kind, first, second in sjis_chars(data):
        if kind != mode:
            out += JIS_MODES[kind]
            mode = kind
        out += jis_code(first, second) if kind == "double" else bytes([first & 0x7F if kind == "kana" else first])
    if mode != "single":
        out += JIS_MODES["single"]
    return bytes(out)


def to_euc(data):
    out = bytearray()
    for kind, first, second in sjis_chars(data):
        if kind == "double":
            out += bytes(byte | 0x80 for byte in jis_code(first, second))
        else:
            out += bytes([0x8E, first]) if kind == "kana" else bytes([first])
    return bytes(out)


# The kinds that start from the text's code-page bytes.
FROM_SJIS = {
    b"SJIS": lambda data: data,
    b"JIS": to_jis,
    b"EUC": to_euc,
}


def to_utf8(text):
    """The UTF-8 of the text's UTF-16 code units, as a browser's encoder writes
    it: a high and a low surrogate together as their code point, any other
    surrogate as U+FFFD."""
    data = text.encode("utf-16-le", "surrogatepass")
    units = [int.from_bytes(data[index:index + 2], "little") for index in range(0, len(data), 2)]
    chars, index = [], 0
    while index < len(units):
        unit = units[index]
        if 0xD800 <= unit < 0xDC00 and index + 1 < len(units) and 0xDC00 <= units[index + 1] < 0xE000:
            chars.append(chr(0x10000 + ((unit - 0xD800) << 10) + (units[index + 1] - 0xDC00)))
            index += 2
            continue
        chars.append("\ufffd" if 0xD800 <= unit < 0xE000 else chr(unit))
        index += 1
    return "".join(chars).encode("utf-8")


def convert(kind, text):
    """The bytes a kind sends for a text that code page 932 holds."""
    return to_utf8(text) if kind == b"UTF8" else FROM_SJIS[kind](text.encode("cp932"))


def every_cp932_character():
    """Every character that code page 932 decodes, in code order: the single
    bytes 0x01..0xFF that stand alone, then every lead and trail pair."""
    codes = [bytes([byte]) for byte in range(1, 256)] + [bytes([lead, trail]) for lead in LEADS for trail in TRAILS]
    chars = []
    for code in codes:
        try:
            chars.append(code.decode("cp932"))
        except UnicodeDecodeError:
            pass
    return "".join(chars)


def every_code_point():
    """Every code point from U+0001 to U+FFFF but the surrogates, in order,
    then every 97th one up to U+10FFFF, and the last."""
    return "".join(chr(code) for code in [*range(1, 0xD800), *range(0xE000, 0x10000),
                                          *range(0x10000, 0x110000, 97), 0x10FFFF])


# ECMAScript's white space, which a browser trims and collapses in a
# selection it searches for, and the plug-in too.
WHITE_SPACE = frozenset([*range(0x09, 0x0E), 0x20, 0xA0, 0x1680, *range(0x2000, 0x200B), 0x2028,
                         0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF])


def characters(text):
    """The text's characters as the plug-in counts them: each UTF-16 code
    unit, or a high and a low surrogate together."""
    data = text.encode("utf-16-le", "surrogatepass")
    units = [int.from_bytes(data[index:index + 2], "little") for index in range(0, len(data), 2)]
    chars, index = [], 0
    while index < len(units):
        pair = 0xD800 <= units[index] < 0xDC00 and index + 1 < len(units) and 0xDC00 <= units[index + 1] < 0xE000
        chars.append(data[2 * index:2 * (index + 2 if pair else index + 1)].decode("utf-16-le", "surrogatepass"))
        index += 2 if pair else 1
    return chars


def tidy(text):
    """The selection's characters with the white space at both ends dropped
    and each run of it inside made one space."""
    chars, space = [], False
    for char in characters(text):
        if len(char) == 1 and ord(char) in WHITE_SPACE:
            space = bool(chars)
            continue
        if space:
            chars.append(" ")
        space = False
        chars.append(char)
    return chars


def utf16_length(data):
    """The UTF-16 code units of UTF-8 bytes."""
    return len(data.decode("utf-8").encode("utf-16-le")) // 2


def fitted_query(kind, text, room, convert=convert):
    """The query of a search for `text` in a URL that leaves `room` bytes for
    it: the escaped conversion of the longest leading part of the tidied text
    whose query fits, in whole characters, without a space at its end. A
    longer part never has a shorter query, so halving finds it."""
    chars = tidy(text)

    def query(count):
        if count and chars[count - 1] == " ":
            count -= 1
        return percent(convert(kind, "".join(chars[:count])))

    low, high = 0, len(chars) + 1
    while high - low > 1:
        middle = (low + high) // 2
        if len(query(middle)) <= room:
            low = middle
        else:
            high = middle
    return query(low)
