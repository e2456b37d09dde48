#include "search/WebAddress.h"

#include <cstdint>
#include <optional>

#include "search/SelectionText.h"
#include "text/Surrogates.h"

namespace kestrova {

namespace {

bool IsDigit(char16_t Unit) noexcept
{
  return Unit >= u'0' && Unit <= u'9';
}

bool IsHexDigit(char16_t Unit) noexcept
{
  return IsDigit(Unit) || (Unit >= u'a' && Unit <= u'f') || (Unit >= u'A' && Unit <= u'F');
}

char16_t LowerAscii(char16_t Unit) noexcept
{
  return Unit >= u'A' && Unit <= u'Z' ? static_cast<char16_t>(Unit - u'A' + u'a') : Unit;
}

// Whether Text starts with Lower (ASCII, lower case), its letters in any
// case.
bool StartsWithIgnoringCase(std::u16string_view Text, std::u16string_view Lower) noexcept
{
  if (Text.size() < Lower.size())
    return false;
  for (std::size_t Index = 0; Index < Lower.size(); ++Index)
    if (LowerAscii(Text[Index]) != Lower[Index])
      return false;
  return true;
}

// Whether every unit of Text is one a selected address keeps as it is: no
// white space, no control character, no half of a surrogate pair alone.
bool HoldsOnlyAddressCharacters(std::u16string_view Text) noexcept
{
  for (std::size_t Index = 0; Index < Text.size(); ++Index) {
    const char16_t Unit = Text[Index];
    if (Unit < 0x20 || Unit == 0x7F || IsWhiteSpace(Unit) || IsLowSurrogate(Unit))
      return false;
    if (IsHighSurrogate(Unit)) {
      if (Index + 1 == Text.size() || !IsLowSurrogate(Text[Index + 1]))
        return false;
      ++Index;
    }
  }
  return true;
}

// A number of an IPv4 address as browsers read one: decimal, "0x" and hex
// digits, or "0" and octal digits; nothing when Part is none. Values past
// 32 bits are capped, as no part may reach them.
std::optional<std::uint64_t> Ipv4Number(std::u16string_view Part) noexcept
{
  unsigned Base = 10;
  if (Part.size() >= 2 && Part[0] == u'0' && LowerAscii(Part[1]) == u'x') {
    Base = 16;
    Part.remove_prefix(2);
  } else if (Part.size() >= 2 && Part[0] == u'0') {
    Base = 8;
    Part.remove_prefix(1);
  }
  std::uint64_t Value = 0;
  for (const char16_t Unit : Part) {
    unsigned Digit;
    if (IsDigit(Unit))
      Digit = Unit - u'0';
    else if (Base == 16 && IsHexDigit(Unit))
      Digit = LowerAscii(Unit) - u'a' + 10;
    else
      return std::nullopt;
    if (Digit >= Base)
      return std::nullopt;
    Value = Value > 0xFFFFFFFFu ? Value : Value * Base + Digit;
  }
  return Value;
}

// Whether the name Host, which ends in a number, is an IPv4 address: one to
// four numbers between dots (a dot at the end allowed), each but the last
// below 256, the last filling the bytes the others leave.
bool IsIpv4Address(std::u16string_view Host) noexcept
{
  if (!Host.empty() && Host.back() == u'.')
    Host.remove_suffix(1);
  std::size_t Count = 0;
  while (true) {
    const std::size_t Dot = Host.find(u'.');
    const std::optional<std::uint64_t> Number = Ipv4Number(Host.substr(0, Dot));
    if (!Number || ++Count > 4)
      return false;
    if (Dot == Host.npos)
      return *Number < (std::uint64_t{1} << (8 * (5 - Count)));
    if (*Number > 255)
      return false;
    Host.remove_prefix(Dot + 1);
  }
}

// Whether the name Host ends in a number, as browsers decide whether to
// read it as an IPv4 address: its last label (before a dot at the end) is
// all decimal digits, or "0x" and hex digits.
bool EndsInNumber(std::u16string_view Host) noexcept
{
  if (!Host.empty() && Host.back() == u'.')
    Host.remove_suffix(1);
  const std::u16string_view Last = Host.substr(Host.rfind(u'.') + 1);
  if (Last.empty())
    return false;
  bool Decimal = true;
  for (const char16_t Unit : Last)
    Decimal = Decimal && IsDigit(Unit);
  if (Decimal)
    return true;
  if (Last.size() < 2 || Last[0] != u'0' || LowerAscii(Last[1]) != u'x')
    return false;
  for (const char16_t Unit : Last.substr(2))
    if (!IsHexDigit(Unit))
      return false;
  return true;
}

bool IsHostName(std::u16string_view Host) noexcept
{
  if (Host.empty())
    return false;
  for (const char16_t Unit : Host)
    if (Unit < 0x80 &&
        std::u16string_view(u" #%/:<>?@[\\]^|").find(Unit) != std::u16string_view::npos)
      return false;
  return !EndsInNumber(Host) || IsIpv4Address(Host);
}

// "[" an IPv6 address "]": hex digits, ":" and the dots of an IPv4 tail.
bool IsIpv6Literal(std::u16string_view Host) noexcept
{
  if (Host.size() < 4 || Host.front() != u'[' || Host.back() != u']')
    return false;
  for (const char16_t Unit : Host.substr(1, Host.size() - 2))
    if (!IsHexDigit(Unit) && Unit != u':' && Unit != u'.')
      return false;
  return Host.find(u':') != Host.npos;
}

bool IsPort(std::u16string_view Port) noexcept
{
  std::uint32_t Value = 0;
  for (const char16_t Unit : Port) {
    if (!IsDigit(Unit))
      return false;
    Value = Value * 10 + (Unit - u'0');
    if (Value > 65535)
      return false;
  }
  return true;
}

} // namespace

bool IsWebAddress(std::u16string_view Text, std::size_t Limit) noexcept
{
  if (Text.size() > Limit || !HoldsOnlyAddressCharacters(Text))
    return false;
  std::u16string_view Rest;
  if (StartsWithIgnoringCase(Text, u"http://"))
    Rest = Text.substr(7);
  else if (StartsWithIgnoringCase(Text, u"https://"))
    Rest = Text.substr(8);
  else
    return false;
  // The authority ends where the path, the query or the fragment starts;
  // browsers read "\" as "/" in a web address.
  std::u16string_view Authority = Rest.substr(0, Rest.find_first_of(u"/?#\\"));
  const std::size_t At = Authority.rfind(u'@');
  if (At != Authority.npos)
    Authority.remove_prefix(At + 1);
  std::size_t HostEnd = Authority.find(u':');
  if (!Authority.empty() && Authority[0] == u'[') {
    HostEnd = Authority.find(u']');
    if (HostEnd == Authority.npos)
      return false;
    ++HostEnd;
    if (!IsIpv6Literal(Authority.substr(0, HostEnd)))
      return false;
  } else if (!IsHostName(Authority.substr(0, HostEnd))) {
    return false;
  }
  if (HostEnd >= Authority.size())
    return true;
  return Authority[HostEnd] == u':' && IsPort(Authority.substr(HostEnd + 1));
}

} // namespace kestrova
