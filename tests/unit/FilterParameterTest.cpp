// Reading the filter's parameter from the buffer the editor passes. Each
// buffer is a heap block of exactly its bytes, so that a read past them is a
// fault under AddressSanitizer and valgrind.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "search/FilterParameter.h"
#include "HexBytes.h"

using namespace kestrova;
using kestrova::test::FromHex;

TEST(FilterParameter, ReadsUpToTheFirstZeroAndNeverPastTheSize)
{
  using namespace std::string_literals;
  const struct {
    const char* Name;
    std::string Bytes; // the buffer's whole content
    int Size;
    std::string Expected;
  } Cases[] = {
      {"the menu's all-zero buffer", std::string(256, '\0'), 256, ""},
      {"a one-byte zero buffer", "\0"s, 1, ""},
      {"size 0 hides a name", "wiki\0"s, 0, ""},
      {"a negative size hides a name", "wiki\0"s, -1, ""},
      {"the lowest int as the size", "wiki\0"s, INT_MIN, ""},
      {"a name ended by zero", "wikipedia\0"s, 10, "wikipedia"},
      // The block ends at the zero: a byte read after it would be a fault.
      {"a size larger than the bytes there, a zero ends them", "wiki\0"s, 256, "wiki"},
      {"a name that fills the size, no zero", "wikipedia", 9, "wikipedia"},
      {"the size cuts the name", "wikipedia", 4, "wiki"},
      {"code page 932 bytes pass as they are", FromHex("8E AB 8F 91 00"), 5,
       FromHex("8E AB 8F 91")},
      {"bytes up to 0x20 and above 0x7F are kept", FromHex("20 01 FF 5D 00"), 5,
       FromHex("20 01 FF 5D")},
  };
  for (const auto& Case : Cases) {
    const std::unique_ptr<char[]> Buffer(new char[Case.Bytes.size()]);
    Case.Bytes.copy(Buffer.get(), Case.Bytes.size());
    EXPECT_EQ(ReadFilterParameter(Buffer.get(), Case.Size), Case.Expected) << Case.Name;
  }
  EXPECT_EQ(ReadFilterParameter(nullptr, 256), "") << "a null buffer with a size";
}
