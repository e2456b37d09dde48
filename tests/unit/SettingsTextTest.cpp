// How a settings file's bytes are read: by its byte-order mark, else as
// UTF-8 when they are UTF-8 and not ASCII alone, else as the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "HexBytes.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using namespace std::string_literals;
using kestrova::test::ToHex;

TEST(SettingsText, TheFileSaysWhatItIs)
{
  const struct {
    const char* Name;
    std::string File;
    std::string Text;
    TTextEncoding Encoding;
  } Cases[] = {
      {"ASCII", "[General]\r\nPrefix=p\r\n", "[General]\r\nPrefix=p\r\n", teAnsi},
      {"empty", "", "", teAnsi},
      // 特別 in Shift_JIS (93 C1 95 CA) is no UTF-8; in UTF-8 it is.
      {"Shift_JIS", "; \x93\xC1\x95\xCA\r\nP=\x93\xC1", "; \x93\xC1\x95\xCA\r\nP=\x93\xC1", teAnsi},
      {"UTF-8 without a mark", "; 特別\r\nP=特", "; 特別\r\nP=特", teUtf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[General]", "[General]", teUtf8},
      {"a mark alone", "\xEF\xBB\xBF", "", teUtf8},
      {"UTF-16LE", "\xFF\xFE[\0\x79\x72]\0"s, "[特]", teUtf8},
      {"UTF-16BE", "\xFE\xFF\0[\x72\x79\0]"s, "[特]", teUtf8},
      {"UTF-16 with a pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\U0001F600", teUtf8},
      // What is no character gets U+FFFD where a mark says what the file is.
      {"UTF-8 with a mark and a byte that is no UTF-8", "\xEF\xBB\xBFP=\x93\xC1", "P=\uFFFD\uFFFD",
       teUtf8},
      {"UTF-16 with a lone surrogate", "\xFF\xFE\x3D\xD8\x41\x00"s, "\uFFFDA", teUtf8},
      {"UTF-16 with an odd last byte", "\xFF\xFE\x41\x00\x42"s, "A\uFFFD", teUtf8},
      // The text ends at its first zero; what follows is not judged.
      {"a zero ends the text", "P=a\0\x93\xC1"s, "P=a", teAnsi},
      {"UTF-8 before a zero", "P=特\0\x93\xC1"s, "P=特", teUtf8},
      {"a zero unit ends UTF-16", "\xFF\xFE\x41\x00\x00\x00\x42\x00"s, "A", teUtf8},
      {"a zero byte in UTF-8 after a mark", "\xEF\xBB\xBF\x41\0\x42"s, "A", teUtf8},
      // UTF-16 without a mark is read as bytes, and its first zero ends it.
      {"UTF-16 without a mark", "[\0G\0]\0"s, "[", teAnsi},
      // UTF-8 that is not well-formed is the ANSI code page: an overlong
      // form, a surrogate, a cut sequence.
      {"overlong", "P=\xC0\xAF", "P=\xC0\xAF", teAnsi},
      {"surrogate", "P=\xED\xA0\x80", "P=\xED\xA0\x80", teAnsi},
      {"cut sequence", "P=\xE7\x89", "P=\xE7\x89", teAnsi},
  };
  for (const auto& Case : Cases) {
    const TSettingsText Text = DecodeSettingsFile(Case.File);
    EXPECT_EQ(ToHex(Text.Bytes), ToHex(Case.Text)) << Case.Name;
    EXPECT_EQ(Text.Encoding, Case.Encoding) << Case.Name;
  }
}
