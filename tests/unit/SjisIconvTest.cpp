// Checks against glibc's iconv as an independent decoder: every JIS X 0208
// character through both writers, and the twin table of the IBM extensions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "cp932-twins/Cp932Twins.h"
#include "text/SjisConversions.h"

using namespace kestrova;
using kestrova::test::ToHex;
using kestrova::tools::TUtf16Decoder;

namespace {

// Converts every double-byte character that iconv's SHIFT_JIS decoder reads
// (lead bytes 0x81..0x9F and 0xE0..0xEF) with Convert, and checks that
// Decoder reads the result as the same character. Returns how many it checked.
int CheckEveryJisX0208Character(void (*Convert)(std::string, std::string&), const char* Decoder)
{
  TUtf16Decoder Sjis("SHIFT_JIS");
  TUtf16Decoder Target(Decoder);
  std::u16string Expected, Got;
  int Checked = 0;
  for (unsigned Lead = 0x81; Lead <= 0xEF; ++Lead) {
    if (Lead > 0x9F && Lead < 0xE0)
      continue;
    for (unsigned Trail = 0x40; Trail <= 0xFC; ++Trail) {
      const std::string Pair = tools::TwoBytes(Lead, Trail);
      if (!tools::IsTrailByte(Trail) || !Sjis.Decode(Pair, Expected))
        continue;
      std::string Converted;
      Convert(Pair, Converted);
      EXPECT_TRUE(Target.Decode(Converted, Got) && Got == Expected)
          << ToHex(Pair) << " written as " << ToHex(Converted);
      ++Checked;
    }
  }
  return Checked;
}

// The 6879 characters of JIS X 0208.
constexpr int JisX0208Characters = 6879;

TEST(SjisToEuc, EveryJisX0208CharacterDecodesWithIconv)
{
  EXPECT_EQ(CheckEveryJisX0208Character(SjisToEuc, "EUC-JP"), JisX0208Characters);
}

TEST(SjisToJis, EveryJisX0208CharacterDecodesWithIconv)
{
  EXPECT_EQ(CheckEveryJisX0208Character(SjisToJis, "ISO-2022-JP"), JisX0208Characters);
}

// The table compiled into the writers, re-derived from iconv's CP932. When
// this fails, tools/cp932-twins/generate-table rebuilds the table.
TEST(SjisTwinTable, MatchesCodePage932)
{
  const std::vector<std::uint16_t> Compiled = {
#include "text/cp932-twins/Cp932IbmTwins.inc"
  };
  const std::vector<std::uint16_t> Derived = tools::DeriveCp932Twins();
  ASSERT_EQ(Compiled.size(), Derived.size());
  for (std::size_t Index = 0; Index < Derived.size(); ++Index)
    EXPECT_EQ(Compiled[Index], Derived[Index])
        << "code " << std::hex << std::uppercase
        << (0xFA00 + (Index / 189) * 0x100 + 0x40 + Index % 189);
}

} // namespace
