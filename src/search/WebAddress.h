// A selection that is itself a web address, which the menu of sites offers
// to open as it stands, as a browser offers "Go to" for a selected link.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

// Whether Text (UTF-16, the selection without white space at its ends) is
// one absolute web address of at most Limit units: "http://" or
// "https://" (ASCII letters in any case), then a host, with a user name
// before an "@" and a port (decimal digits, at most 65535) after a ":"
// allowed, then, after "/", "?" or "#", anything. The host is a name
// without the characters a host cannot hold (any of ' #%/:<>?@[\]^|', a
// control character), a name ending in a number being an IPv4 address as
// browsers read one, or "[" an IPv6 address "]". The whole holds no white
// space (see IsWhiteSpace), no control character and no unpaired
// surrogate, so that it reaches the shell as selected. Any other scheme
// ("file:", "javascript:", "mailto:"), a path and a name without a scheme
// ("www.example.com") are not.
bool IsWebAddress(std::u16string_view Text, std::size_t Limit) noexcept;

} // namespace kestrova
