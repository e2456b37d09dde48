// The encoding kinds a search can send its text in, and the mapping from the
// settings file's "Encode" value to a kind.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

enum TEncType : std::uint8_t {
  etSJIS = 0, // the ANSI (Shift_JIS) bytes unchanged
  etJIS = 1,  // ISO-2022-JP style, via SjisToJis
  etEUC = 2,  // EUC-JP, via SjisToEuc
  etUTF8 = 3, // UTF-8 of the host's text, via Utf16ToUtf8
};

// The kind an "Encode" value names: "SJIS", "JIS", "EUC" or "UTF8", with or
// without "et" in front, or one of the labels the WHATWG Encoding Standard
// gives these four encodings ("UTF-8", "Shift_JIS", "EUC-JP",
// "ISO-2022-JP", ...), read as FindEncodingLabel reads a label (ASCII
// white space at both ends dropped, ASCII letters in either case, other
// bytes equal). Anything else, the empty value included, is etSJIS.
TEncType StrToEncType(std::string_view Value) noexcept;

} // namespace kestrova
