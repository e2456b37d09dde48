/*
 * Checks the start of an address for a URL scheme. SchemeLength scans the scheme by URL syntax and
 * counts it only when a ":" ends it. OpensAsAddress also requires two scheme characters or more,
 * and refuses the listed schemes whatever their ASCII case.
 */
#include "search/AddressScheme.h"

#include "text/AsciiCase.h"

namespace kestrova {

namespace {

bool IsAsciiLetter(unsigned char Byte) noexcept
{
  return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z');
}

bool IsSchemeByte(unsigned char Byte) noexcept
{
  return IsAsciiLetter(Byte) || (Byte >= '0' && Byte <= '9') || Byte == '+' || Byte == '-' ||
         Byte == '.';
}

// Schemes that open files and programs rather than addresses.
constexpr std::string_view RefusedSchemes[] = {"file", "shell"};

} // namespace

std::size_t SchemeLength(std::string_view Address) noexcept
{
  if (Address.empty() || !IsAsciiLetter(static_cast<unsigned char>(Address[0])))
    return 0;
  std::size_t Length = 1;
  while (Length < Address.size() && IsSchemeByte(static_cast<unsigned char>(Address[Length])))
    ++Length;
  // Without a ":" right after the run there is no scheme: "http//x" stops at "/" and gives 0,
  // while "mailto:a" gives 6.
  return Length < Address.size() && Address[Length] == ':' ? Length : 0;
}

bool OpensAsAddress(std::string_view Start) noexcept
{
  const std::size_t Length = SchemeLength(Start);
  // One letter is a drive, not a scheme.
  if (Length < 2)
    return false;
  const std::string_view Scheme = Start.substr(0, Length);
  // The comparison ignores ASCII case, so "FILE:" and "Shell:" are refused as well.
  for (const std::string_view Refused : RefusedSchemes)
    if (EqualsIgnoringAsciiCase(Scheme, Refused))
      return false;
  return true;
}

} // namespace kestrova
