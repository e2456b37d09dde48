// What the files of the Win32 side share about text: conversions between
// UTF-16 and a code page, and the system's own text for an error code. The
// types are spelled without <windows.h>, which only the .cpp files of this
// folder include.
#pragma once

#include <cstddef>
#include <string>

namespace kestrova::win32 {

// UTF-16 to bytes in code page Page, flags 0; empty when the system refuses.
// Throws std::length_error for a text longer than one system call takes.
std::string WideToBytes(unsigned Page, const wchar_t* Text, std::size_t Length);

// Bytes in code page Page to UTF-16, flags 0; empty when the system refuses.
// Throws std::length_error for a text longer than one system call takes.
std::wstring BytesToWide(unsigned Page, const char* Bytes, std::size_t Length);

// The system's own text for an error code, in UTF-8, without its line end:
// in the language of the plug-in's messages, Japanese for a Japanese user and
// English otherwise, or else in the one the system chooses.
std::string SystemMessage(unsigned long Code);

} // namespace kestrova::win32
