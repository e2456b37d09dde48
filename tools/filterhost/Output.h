// The host's output: one fact a line on standard output, for scripts to read
// (tools/README.md lists the lines), the fields those lines are made of, and
// the host's failures on standard error.
#pragma once

#include <cstddef>
#include <string>

namespace filterhost {

// Writes one line and flushes it, so that a test reading the lines sees each
// as soon as it is made, also when the plug-in faults after it.
void Emit(const std::string& Line);

// Ends the host: the message on standard error, exit code Code (3 for a
// failure of the host itself, 2 for a command line it does not take).
[[noreturn]] void Fail(const std::string& Message, int Code = 3);

// The bytes as hex pairs, upper case.
std::string Hex(const void* Data, std::size_t Size);

// A field's text: printable ASCII as it is, other bytes as \xNN; null for a
// null pointer.
std::string Text(const char* Field);

std::string YesNo(bool Flag);

std::string ToUtf8(const wchar_t* Text);
// The UTF-8 of UTF-16 text as it stands, a lone surrogate as the three bytes
// UTF-8 would give its code point (WTF-8), where ToUtf8 puts U+FFFD.
std::string ToWtf8(const wchar_t* Text);
std::wstring FromUtf8(const std::string& Bytes);

// Waits for a line (or the end) on standard input.
void WaitForLine();

} // namespace filterhost
