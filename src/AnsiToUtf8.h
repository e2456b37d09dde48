// Bytes in the ANSI code page to UTF-8, decoded into UTF-16 by the platform's
// code-page conversion and encoded by a loop of the plug-in's own.
#pragma once

#include <string>

namespace kestrova {

class TPlatform;

// ANSI code page bytes to UTF-8, decoding through the platform's code-page
// conversion. Src is read up to its first 0x00; Dest is replaced.
void AnsiToUtf8(const TPlatform& Platform, std::string Src, std::string& Dest);

// UTF-16 code units up to the first zero unit to UTF-8 at Out, which must have
// room for 3 bytes per code unit. A valid surrogate pair becomes one 4-byte
// sequence, a lone surrogate U+FFFD. Returns the end of what was written.
unsigned char* Utf16ToUtf8(const char16_t* Src, unsigned char* Out) noexcept;

} // namespace kestrova
