// The POSIX platform's upper-casing, which the settings reader's tables fold
// names with but never check at the end of the alphabet.
#include <gtest/gtest.h>

#include <string>

#include "platform/SystemPlatform.h"

using namespace kestrova;

TEST(PosixPlatform, UpperCasesTheAsciiLettersOnly)
{
  // The letters at both ends, their neighbours, and bytes from 0x80 up.
  std::string Name = "`az{\x81\xE9";
  TSystemPlatform().UpperCase(Name.data(), Name.size());
  EXPECT_EQ(Name, "`AZ{\x81\xE9");
}
