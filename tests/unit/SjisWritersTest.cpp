// SjisToJis and SjisToEuc on the same inputs: escape placement, the closing
// sequence, katakana, bytes passed through, and the code page's lead bytes
// 0xF0..0xFC.
#include <gtest/gtest.h>

#include <string>

#include "HexBytes.h"
#include "text/SjisConversions.h"

using namespace kestrova;
using kestrova::test::FromHex;
using kestrova::test::ToHex;

namespace {

std::string Jis(const char* Hex)
{
  std::string Dest = "old";
  SjisToJis(FromHex(Hex), Dest);
  return ToHex(Dest);
}

std::string Euc(const char* Hex)
{
  std::string Dest = "old";
  SjisToEuc(FromHex(Hex), Dest);
  return ToHex(Dest);
}

TEST(SjisWriters, Texts)
{
  const struct {
    const char* Input;
    const char* Jis;
    const char* Euc;
  } Cases[] = {
      {"", "", ""},
      {"41 42", "41 42", "41 42"},
      {"88 9F", "1B 24 42 30 21 1B 28 4A", "B0 A1"},
      {"B1", "1B 28 49 31 1B 28 4A", "8E B1"},
      {"41 B1 41", "41 1B 28 49 31 1B 28 4A 41", "41 8E B1 41"},
      // Katakana and two-byte characters switch into each other directly.
      {"B1 88 9F", "1B 28 49 31 1B 24 42 30 21 1B 28 4A", "8E B1 B0 A1"},
      {"DF 81 40", "1B 28 49 5F 1B 24 42 21 21 1B 28 4A", "8E DF A1 A1"},
      {"81 40 B1", "1B 24 42 21 21 1B 28 49 31 1B 28 4A", "A1 A1 8E B1"},
      // One escape sequence for a run.
      {"B6 DE", "1B 28 49 36 5E 1B 28 4A", "8E B6 8E DE"},
      {"B1 B2 B3", "1B 28 49 31 32 33 1B 28 4A", "8E B1 8E B2 8E B3"},
      {"82 A0 82 A2", "1B 24 42 24 22 24 24 1B 28 4A", "A4 A2 A4 A4"},
      {"C3 BD C4 8A BF 8E 9A", "1B 28 49 43 3D 44 1B 24 42 34 41 3B 7A 1B 28 4A",
       "8E C3 8E BD 8E C4 B4 C1 BB FA"},
      {"93 8C 8B 9E 20 89 77", "1B 24 42 45 6C 35 7E 1B 28 4A 20 1B 24 42 31 58 1B 28 4A",
       "C5 EC B5 FE 20 B1 D8"},
      {"88 9F 41 88 9F", "1B 24 42 30 21 1B 28 4A 41 1B 24 42 30 21 1B 28 4A", "B0 A1 41 B0 A1"},
      {"41 82 A0", "41 1B 24 42 24 22 1B 28 4A", "41 A4 A2"},
      // A lead byte at the end comes after the return to one-byte mode, and
      // no closing sequence follows it.
      {"88 9F 81", "1B 24 42 30 21 1B 28 4A 81", "B0 A1 81"},
      {"82", "82", "82"},
      {"81 20", "81 20", "81 20"},
      {"81 7F", "81 7F", "81 7F"},
      {"78 81", "78 81", "78 81"},
      // One-byte characters outside ASCII, control bytes included, pass unchanged.
      {"A0 80 FD FE FF", "A0 80 FD FE FF", "A0 80 FD FE FF"},
      {"1B 28 42", "1B 28 42", "1B 28 42"},
      {"81 B1", "1B 24 42 22 33 1B 28 4A", "A2 B3"},
      {"B1 41 B1 41 B1", "1B 28 49 31 1B 28 4A 41 1B 28 49 31 1B 28 4A 41 1B 28 49 31 1B 28 4A",
       "8E B1 41 8E B1 41 8E B1"},
      {"41 00 42", "41", "41"},
      // Eight ASCII bytes go as one block, but not past a zero inside it,
      // and only once the writer is back in one-byte mode.
      {"41 42 43 44 45 46 47 48 00 49", "41 42 43 44 45 46 47 48", "41 42 43 44 45 46 47 48"},
      {"B1 41 42 43 44 45 46 47 48", "1B 28 49 31 1B 28 4A 41 42 43 44 45 46 47 48",
       "8E B1 41 42 43 44 45 46 47 48"},
      {"88 9F 41 42 43 44 45 46 47 48", "1B 24 42 30 21 1B 28 4A 41 42 43 44 45 46 47 48",
       "B0 A1 41 42 43 44 45 46 47 48"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Jis(Case.Input), Case.Jis) << Case.Input;
    EXPECT_EQ(Euc(Case.Input), Case.Euc) << Case.Input;
  }
}

// Single pairs by their JIS row and cell: JIS writes them under ESC $ B,
// EUC-JP with the top bits set.
TEST(SjisWriters, PairsToRowAndCell)
{
  const struct {
    const char* Sjis;
    const char* RowCell;
  } Cases[] = {
      {"81 40", "21 21"}, // ideographic space
      {"81 7E", "21 5F"}, // ×, last trail below 0x7F
      {"81 80", "21 60"}, // ÷, first trail above it
      {"81 9E", "21 7E"}, // last trail of the odd row
      {"81 9F", "22 21"}, // first trail of the even row
      {"82 A0", "24 22"}, // あ
      {"83 80", "25 60"}, // ム
      {"87 40", "2D 21"}, // ①, row 13 of the code page
      {"88 9F", "30 21"}, // 亜
      {"9F FC", "5E 7E"}, // 滌, last code before lead 0xE0
      {"E0 40", "5F 21"}, // 漾
      {"EA A4", "74 26"}, // 熙
      {"ED 40", "79 21"}, // 纊, NEC-selected IBM extension
      {"EF FC", "7E 7E"}, // last code before lead 0xF0
      // IBM extensions are written as their twins.
      {"FB FC", "7C 62"}, // 髙, as EE E0
      {"FA B1", "79 75"}, // 﨑, as ED 95
      // The user-defined area, and codes without a twin: the geta mark 〓.
      {"F0 40", "22 2E"},
      {"F9 FC", "22 2E"},
      {"FC 4C", "22 2E"},
      {"FC FC", "22 2E"},
  };
  for (const auto& Case : Cases) {
    const std::string RowCell = FromHex(Case.RowCell);
    const std::string EucPair = {static_cast<char>(RowCell[0] | 0x80),
                                 static_cast<char>(RowCell[1] | 0x80)};
    EXPECT_EQ(Jis(Case.Sjis), "1B 24 42 " + ToHex(RowCell) + " 1B 28 4A") << Case.Sjis;
    EXPECT_EQ(Euc(Case.Sjis), ToHex(EucPair)) << Case.Sjis;
  }
}

TEST(SjisWriters, AnIbmExtensionIsWrittenAsItsTwin)
{
  const struct {
    const char* Extension;
    const char* Twin;
  } Cases[] = {
      {"FA 40", "EE EF"}, // ⅰ, first of the IBM extensions
      {"FA 4A", "87 54"}, // Ⅰ, in row 13
      {"FA 54", "81 CA"}, // ￢, in row 2
      {"FA 5B", "81 E6"}, // ∵, in rows 2 and 13: the lower code
      {"FA 5C", "ED 40"}, // 纊, first kanji
      {"FB FC", "EE E0"}, // 髙
      {"FC 4B", "EE EC"}, // 黑, last of the IBM extensions
  };
  for (const auto& Case : Cases) {
    // Inside a text, so that the modes on both sides of the pair show.
    const std::string Extension = std::string("B1 ") + Case.Extension + " 41";
    const std::string Twin = std::string("B1 ") + Case.Twin + " 41";
    EXPECT_EQ(Jis(Extension.c_str()), Jis(Twin.c_str())) << Case.Extension;
    EXPECT_EQ(Euc(Extension.c_str()), Euc(Twin.c_str())) << Case.Extension;
  }
}

TEST(SjisWriters, ExtendedLeadBytesStayInTwoByteMode)
{
  EXPECT_EQ(Jis("B1 F0 40 FB FC 88 9F 41"), "1B 28 49 31 1B 24 42 22 2E 7C 62 30 21 1B 28 4A 41");
  EXPECT_EQ(Euc("B1 F0 40 FB FC 88 9F 41"), "8E B1 A2 AE FC E2 B0 A1 41");
}

} // namespace
