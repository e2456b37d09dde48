// The ASCII case fold of names: A to Z and a to z, and nothing around them.
#include <gtest/gtest.h>

#include <string>

#include "text/AsciiCase.h"

using namespace kestrova;

TEST(AsciiCase, FoldsTheLettersAndNothingElse)
{
  for (unsigned c = 0; c < 256; ++c) {
    const unsigned char Byte = static_cast<unsigned char>(c);
    const bool Upper = c >= 'A' && c <= 'Z', Lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(AsciiLower(Byte), Upper ? c + 32 : c) << c;
    EXPECT_EQ(AsciiUpper(Byte), Lower ? c - 32 : c) << c;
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
  for (const auto& c : Cases)
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.A, c.B), c.Equal) << c.A << " / " << c.B;
}
