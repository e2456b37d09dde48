// The encodings that sites and browsers name but the plug-in does not send:
// an Encode value naming one of them is a mistake to tell the user about,
// not a wish for Shift_JIS.
#pragma once

#include <string_view>

namespace kestrova {

// Whether Value is a label that the WHATWG Encoding Standard gives an
// encoding other than UTF-8, Shift_JIS, EUC-JP and ISO-2022-JP (EUC-KR,
// GBK, Big5, windows-1252, UTF-16LE, replacement, x-user-defined, ...),
// read as FindEncodingLabel reads a label.
bool NamesUnsentEncoding(std::string_view Value) noexcept;

} // namespace kestrova
