// The escaping of a search query: every byte but the 62 ASCII letters and
// digits becomes "%" and two upper-case hexadecimal digits.
#pragma once

#include <string>

namespace kestrova {

// Takes Src by value and replaces Dest with its escaped bytes.
void PercentEncode(std::string Src, std::string& Dest);

} // namespace kestrova
