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
  etUTF8 = 3, // UTF-8, via AnsiToUtf8
};

// "etSJIS"/"SJIS", "etJIS"/"JIS", "etEUC"/"EUC", "etUTF8"/"UTF8", compared
// byte for byte (case matters, nothing trimmed); anything else is etSJIS.
TEncType StrToEncType(std::string_view S) noexcept;

} // namespace kestrova
