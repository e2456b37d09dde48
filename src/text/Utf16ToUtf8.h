// UTF-16 text to UTF-8: the encoding of the UTF-8 kind, where the host's text
// is encoded as it stands, with no code page in between, so that every
// character reaches the search; and of a settings file saved in UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// Length code units at Src to UTF-8 at Out, which has room for 3 bytes per
// code unit; nothing is written past that room, though what lies in it after
// the UTF-8 may be overwritten. A high surrogate followed by a low one
// becomes the 4-byte sequence of its code point; any other surrogate (a high
// one without a low one after it, a low one without a high one before it)
// becomes U+FFFD, EF BF BD, as a browser's encoder writes it. Every other
// unit becomes its 1- to 3-byte sequence, a zero unit the byte 0x00. Returns
// the end of the UTF-8 written.
unsigned char* Utf16ToUtf8(const char16_t* Src, std::size_t Length, unsigned char* Out) noexcept;

// The same without the blocks of eight units that a processor with SSE2
// encodes at once: what a build for one without it runs (the 32-bit
// plug-in). Declared here also as a test seam, so that the tests hold it to
// the same results natively.
unsigned char* Utf16ToUtf8Portable(const char16_t* Src, std::size_t Length,
                                   unsigned char* Out) noexcept;

// The same for a whole text: Dest is replaced by exactly its UTF-8 bytes.
// The worst case's store is obtained before anything is written; when it
// cannot be had, std::bad_alloc (or std::length_error for a text too large
// to size) leaves Dest as it was.
void Utf16ToUtf8(std::u16string_view Src, std::string& Dest);

} // namespace kestrova
