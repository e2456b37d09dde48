// Derivation of the twin table of code page 932's IBM extensions, shared by
// the generator (GenerateCp932Twins.cpp) and the unit test that checks that the
// table compiled into the plug-in still matches what glibc's iconv says.
//
// Code page 932 holds the IBM extensions at lead bytes 0xFA..0xFC. Each of
// those characters is also encoded elsewhere in the code page: among the
// NEC-selected IBM extensions (lead bytes 0xED, 0xEE) or among the symbols of
// rows 2 and 13 (lead bytes 0x81..0x84, 0x87). A code's twin is the
// numerically lowest code with a lead byte in 0x81..0x9F or 0xE0..0xEF that
// decodes to the same UTF-16 text; 0 means the code has none (it does not
// decode, or its character lives only in the IBM extensions).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <iconv.h>

namespace kestrova::tools {

// One iconv descriptor decoding some encoding into UTF-16LE.
class TUtf16Decoder {
public:
  explicit TUtf16Decoder(const char* From) : Handle(iconv_open("UTF-16LE", From))
  {
    if (Handle == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot decode ") + From);
  }
  ~TUtf16Decoder() { iconv_close(Handle); }
  TUtf16Decoder(const TUtf16Decoder&) = delete;
  TUtf16Decoder& operator=(const TUtf16Decoder&) = delete;

  // The whole of Bytes as UTF-16, or false when iconv rejects any of it or
  // leaves it incomplete.
  bool Decode(const std::string& Bytes, std::u16string& Text)
  {
    iconv(Handle, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    std::string Out(Bytes.size() * 4 + 16, '\0');
    char* In = const_cast<char*>(Bytes.data());
    std::size_t InLeft = Bytes.size();
    char* OutPos = Out.data();
    std::size_t OutLeft = Out.size();
    if (iconv(Handle, &In, &InLeft, &OutPos, &OutLeft) == static_cast<std::size_t>(-1) ||
        InLeft != 0)
      return false;
    if (iconv(Handle, nullptr, nullptr, &OutPos, &OutLeft) == static_cast<std::size_t>(-1))
      return false;
    Out.resize(static_cast<std::size_t>(OutPos - Out.data()));
    Text.assign(Out.size() / 2, u'\0');
    for (std::size_t Index = 0; Index < Text.size(); ++Index)
      Text[Index] = static_cast<char16_t>(static_cast<unsigned char>(Out[2 * Index]) |
                                          static_cast<unsigned char>(Out[2 * Index + 1]) << 8);
    return true;
  }

private:
  iconv_t Handle;
};

constexpr unsigned TwinFirstLead = 0xFA;
constexpr unsigned TwinLastLead = 0xFC;
constexpr unsigned TwinFirstTrail = 0x40;
constexpr unsigned TwinLastTrail = 0xFC;
constexpr unsigned TwinTrailsPerLead = TwinLastTrail - TwinFirstTrail + 1;
constexpr unsigned TwinTableSize = (TwinLastLead - TwinFirstLead + 1) * TwinTrailsPerLead;

inline bool IsTrailByte(unsigned Byte)
{
  return Byte >= 0x40 && Byte <= 0xFC && Byte != 0x7F;
}

inline std::string TwoBytes(unsigned Lead, unsigned Trail)
{
  return {static_cast<char>(Lead), static_cast<char>(Trail)};
}

// The table, indexed by (lead - 0xFA) * 189 + (trail - 0x40), each entry a
// code lead * 256 + trail or 0.
inline std::vector<std::uint16_t> DeriveCp932Twins()
{
  TUtf16Decoder Cp932("CP932");
  std::u16string Text;

  // Lowest code first: walking the leads and trails upwards, keep the first
  // code seen for each character.
  std::map<std::u16string, std::uint16_t> LowestCode;
  for (unsigned Lead = 0x81; Lead <= 0xEF; ++Lead) {
    if (Lead > 0x9F && Lead < 0xE0)
      continue;
    for (unsigned Trail = 0x40; Trail <= 0xFC; ++Trail)
      if (IsTrailByte(Trail) && Cp932.Decode(TwoBytes(Lead, Trail), Text))
        LowestCode.emplace(Text, static_cast<std::uint16_t>(Lead << 8 | Trail));
  }

  std::vector<std::uint16_t> Table(TwinTableSize, 0);
  for (unsigned Lead = TwinFirstLead; Lead <= TwinLastLead; ++Lead)
    for (unsigned Trail = TwinFirstTrail; Trail <= TwinLastTrail; ++Trail) {
      if (!IsTrailByte(Trail) || !Cp932.Decode(TwoBytes(Lead, Trail), Text))
        continue;
      const auto Found = LowestCode.find(Text);
      if (Found != LowestCode.end())
        Table[(Lead - TwinFirstLead) * TwinTrailsPerLead + (Trail - TwinFirstTrail)] =
            Found->second;
    }
  return Table;
}

} // namespace kestrova::tools
