#include <gtest/gtest.h>

#include "EncodingKind.h"

using namespace kestrova;

TEST(StrToEncType, MapsExactNamesAndFallsBackToSjis)
{
  const struct {
    const char* Value;
    TEncType Kind;
  } Cases[] = {
      {"etSJIS", etSJIS}, {"SJIS", etSJIS}, {"etJIS", etJIS},   {"JIS", etJIS},
      {"etEUC", etEUC},   {"EUC", etEUC},   {"etUTF8", etUTF8}, {"UTF8", etUTF8},
      // Case matters and nothing is trimmed or folded.
      {"jis", etSJIS},    {"Jis", etSJIS},  {"utf8", etSJIS},   {"UTF-8", etSJIS},
      {" JIS", etSJIS},   {"JIS ", etSJIS}, {"Shift_JIS", etSJIS}, {"", etSJIS},
  };
  for (const auto& c : Cases)
    EXPECT_EQ(StrToEncType(c.Value), c.Kind) << '"' << c.Value << '"';
}

TEST(StrToEncType, ComparesWholeByteStrings)
{
  // An embedded zero byte is part of the value, not its end.
  EXPECT_EQ(StrToEncType(std::string_view("JIS\0x", 5)), etSJIS);
}
