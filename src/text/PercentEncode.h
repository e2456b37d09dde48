// The escaping of a search query: every byte but the 62 ASCII letters and
// digits becomes "%" and two upper-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// Takes Src by value and replaces Dest with its escaped bytes.
void PercentEncode(std::string Src, std::string& Dest);

// The number of bytes PercentEncode makes of Src: 1 for each ASCII letter or
// digit, 3 for every other byte.
std::size_t PercentEncodedLength(std::string_view Src) noexcept;

} // namespace kestrova
