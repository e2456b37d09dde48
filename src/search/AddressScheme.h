// Whether an address may go to the shell. The shell opens whatever it is
// given: a web address, but also a program on a share, a drive or the path,
// a file, or one of its own folders. A search site is always an address
// with a scheme, so only such an address is opened.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

// The length of the scheme that starts Address, up to its ":": an ASCII
// letter, then ASCII letters, digits, "+", "-" and "."; 0 when Address
// starts with none. A drive letter ("C:") is a scheme of one letter here,
// as URL syntax reads it.
std::size_t SchemeLength(std::string_view Address) noexcept;

// Whether the shell may open an address that starts with Start (UTF-8):
// Start begins with a scheme of two characters or more and its ":", and
// that scheme is neither "file" nor the shell's own "shell", in any case.
// So a path is refused in every form: a drive letter, "\\" or "//" at the
// start, a name looked for along the path. Dictionary programs' schemes
// ("goldendict:", "eijiro:") and any other stay allowed.
bool OpensAsAddress(std::string_view Start) noexcept;

} // namespace kestrova
