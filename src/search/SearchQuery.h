// The query of a search: the selection in the engine's encoding, escaped,
// and, for a selection too long for the URL, the query of its beginning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "text/EncodingKind.h"

namespace kestrova {

// Text in the encoding of Kind, escaped: UTF-8 encodes the text itself; the
// other kinds start from its bytes in code page 932 (Shift_JIS), whatever
// the thread's ANSI code page, where what the code page cannot hold has
// become its best fit or "?", which those encodings could not carry either.
// A conversion the system fails propagates as EPlatformError.
std::string QueryOf(const TPlatform& Platform, TEncType Kind, std::u16string_view Text);

// The longest leading part of Tidied (see TidySelection) whose query takes
// at most Room bytes: the part ends between two characters (a surrogate
// pair is never split) and never with a space. Each kind converts only that
// part, so a JIS query still returns to one-byte mode, and no query holds
// half a character. Empty when not even the first character fits.
std::u16string_view FittedPart(const TPlatform& Platform, TEncType Kind, std::u16string_view Tidied,
                               std::size_t Room);

// The query of that part.
std::string FittedQuery(const TPlatform& Platform, TEncType Kind, std::u16string_view Tidied,
                        std::size_t Room);

} // namespace kestrova
