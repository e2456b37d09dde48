// The filter's parameter: the bytes that the editor passes in the buffer
// after the text. A macro's filter statement passes its third argument
// there; from the editor's menu the buffer is empty.
#pragma once

#include <string_view>

namespace kestrova {

// The parameter in the editor's buffer: its bytes up to the first zero byte,
// and never more than Size bytes, whether or not a zero ends them. Empty for
// a null Buffer, a Size of 0 or less, or a zero first byte. Reads no byte
// past the first zero byte or past Size bytes.
std::string_view ReadFilterParameter(const char* Buffer, int Size);

} // namespace kestrova
