#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "HexBytes.h"
#include "text/PercentEncode.h"

using namespace kestrova;
using kestrova::test::FromHex;

namespace {

std::string Escaped(const std::string& Bytes)
{
  std::string Dest = "old";
  PercentEncode(Bytes, Dest);
  return Dest;
}

TEST(PercentEncode, PassesOnlyAsciiLettersAndDigits)
{
  const struct {
    std::string Bytes;
    const char* Query;
  } Cases[] = {
      {"", ""},
      {"AZaz09", "AZaz09"},
      // The neighbours of each passing range.
      {"/:@[`{", "%2F%3A%40%5B%60%7B"},
      {"a-b.c_d~e", "a%2Db%2Ec%5Fd%7Ee"},
      {" +%&=?", "%20%2B%25%26%3D%3F"},
      {"\r\n\t", "%0D%0A%09"},
      {FromHex("00 7F 80 FF"), "%00%7F%80%FF"},
      {FromHex("E6 9D B1 E4 BA AC"), "%E6%9D%B1%E4%BA%AC"},
      // A trail byte that is a letter passes.
      {FromHex("93 8C 8B 9E 20 89 77"), "%93%8C%8B%9E%20%89w"},
      {FromHex("1B 24 42 45 6C 35 7E 1B 28 4A"), "%1B%24BEl5%7E%1B%28J"},
  };
  for (const auto& Case : Cases) {
    const std::string Query = Escaped(Case.Bytes);
    EXPECT_EQ(Query, Case.Query) << Case.Query;
    // Each escape is written as four bytes; the last one of an input escaped
    // throughout (six bytes and more keep the result off the string's small
    // inline buffer) must not land on the terminator.
    EXPECT_EQ(Query.c_str()[Query.size()], '\0') << Case.Query;
  }
}

TEST(PercentEncode, EveryByteValue)
{
  std::string All;
  for (unsigned Byte = 0; Byte < 256; ++Byte)
    All.push_back(static_cast<char>(Byte));
  const std::string Query = Escaped(All);

  std::size_t Pos = 0;
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    const bool Passes = (Byte >= '0' && Byte <= '9') || (Byte >= 'A' && Byte <= 'Z') ||
                        (Byte >= 'a' && Byte <= 'z');
    if (Passes) {
      ASSERT_EQ(static_cast<unsigned char>(Query.at(Pos)), Byte);
      Pos += 1;
      continue;
    }
    const std::string Escape = Query.substr(Pos, 3);
    ASSERT_EQ(Escape.size(), 3u) << Byte;
    EXPECT_EQ(Escape[0], '%') << Byte;
    for (const char Digit : Escape.substr(1))
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(Digit)) || (Digit >= 'A' && Digit <= 'F'))
          << Byte;
    EXPECT_EQ(std::stoul(Escape.substr(1), nullptr, 16), Byte);
    Pos += 3;
  }
  EXPECT_EQ(Pos, Query.size());
  EXPECT_EQ(Query.size(), 62 + 3 * (256 - 62));
}

} // namespace
