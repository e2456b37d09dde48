// The text of a settings file, read by what the file is. Editors save
// Kestrova.ini in Shift_JIS (or whatever the system's ANSI code page is),
// UTF-8 with or without a byte-order mark, or UTF-16:
// - a byte-order mark decides first: EF BB BF UTF-8, FF FE UTF-16LE, FE FF
//   UTF-16BE;
// - without one, text that is well-formed UTF-8 and holds a byte of 0x80 or
//   more is UTF-8 (a Shift_JIS text with any Japanese in it is not);
// - anything else is text in the ANSI code page, kept as the bytes it is.
// UTF-8 and UTF-16 both become UTF-8; the format's rules (a zero ends the
// text, lines, sections, entries) then apply to the text alike.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// What the bytes of a decoded settings text are.
enum TTextEncoding : std::uint8_t {
  teAnsi = 0, // the calling thread's ANSI code page (Shift_JIS on a Japanese system)
  teUtf8 = 1, // well-formed UTF-8, without a byte-order mark
};

struct TSettingsText {
  std::string Bytes;
  TTextEncoding Encoding;
};

// The text of a settings file whose bytes are File. The text ends at its
// first zero (a zero code unit in UTF-16), as the format says, so nothing
// after it is decoded or judged. A UTF-8 file with a mark that holds bytes
// that are no UTF-8 gets U+FFFD for each; so does a UTF-16 file for a
// surrogate that is not half of a pair, or a last byte that makes no unit.
TSettingsText DecodeSettingsFile(std::string File);

} // namespace kestrova
