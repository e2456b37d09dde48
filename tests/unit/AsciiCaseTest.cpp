// The ASCII case fold of names: A to Z and a to z, and nothing around them.
#include <gtest/gtest.h>

#include <string>

#include "text/AsciiCase.h"

using namespace kestrova;

TEST(AsciiCase, FoldsTheLettersAndNothingElse)
{
  for (unsigned Code = 0; Code < 256; ++Code) {
    const unsigned char Byte = static_cast<unsigned char>(Code);
    const bool Upper = Code >= 'A' && Code <= 'Z', Lower = Code >= 'a' && Code <= 'z';
    EXPECT_EQ(AsciiLower(Byte), Upper ? Code + 32 : Code) << Code;
    EXPECT_EQ(AsciiUpper(Byte), Lower ? Code - 32 : Code) << Code;
  }
  // The neighbours of the letters stay apart: @ and `, [ and {.
  const struct {
    const char* A;
    const char* B;
    bool Equal;
  } Cases[] = {
      {"AZ", "az", true},
      {"Zz", "zZ", true},
      {"@", "`", false},
      {"[", "{", false},
      {"A@", "a`", false},
      {"Z[", "z{", false},
      {"General", "GENERAL", true},
      {"", "", true},
      {"\xC0", "\xE0", false},
      {"ab", "abc", false},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(EqualsIgnoringAsciiCase(Case.A, Case.B), Case.Equal) << Case.A << " / " << Case.B;
}
