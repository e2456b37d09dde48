// Byte strings written as the hex they are about: "41 B1 00" and back.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kestrova::test {

// "41 B1" to the bytes 0x41 0xB1; blanks between the pairs are optional.
inline std::string FromHex(std::string_view Hex)
{
  std::string Bytes;
  for (std::size_t Index = 0; Index < Hex.size();) {
    if (Hex[Index] == ' ') {
      ++Index;
      continue;
    }
    const std::string Pair(Hex.substr(Index, 2));
    Bytes.push_back(static_cast<char>(std::strtoul(Pair.c_str(), nullptr, 16)));
    Index += 2;
  }
  return Bytes;
}

// The bytes as upper-case hex pairs separated by blanks.
inline std::string ToHex(std::string_view Bytes)
{
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Hex;
  for (const char Char : Bytes) {
    const unsigned char Byte = static_cast<unsigned char>(Char);
    if (!Hex.empty())
      Hex.push_back(' ');
    Hex.push_back(Digits[Byte >> 4]);
    Hex.push_back(Digits[Byte & 0xF]);
  }
  return Hex;
}

} // namespace kestrova::test
