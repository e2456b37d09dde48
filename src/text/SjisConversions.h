// Conversions of Shift_JIS text (code page 932) into JIS (ISO-2022-JP style)
// and EUC-JP. Byte strings are std::string holding raw bytes; every
// conversion takes its input by value and replaces its output parameter.
#pragma once

#include <string>

namespace kestrova {

void SjisToJis(std::string Src, std::string& Dest);
void SjisToEuc(std::string Src, std::string& Dest);

} // namespace kestrova
