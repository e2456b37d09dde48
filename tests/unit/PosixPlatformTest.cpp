// The POSIX platform's upper-casing, which the settings reader's tables fold
// names with but never check at the end of the alphabet, and the user's
// language, which the tables pin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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

TEST(PosixPlatform, TheUsersLanguageIsThatOfTheFirstLocaleVariableSet)
{
  const struct {
    const char* All;
    const char* Messages;
    const char* Lang;
    const char* Expected;
  } Cases[] = {
      {"", "", "ja_JP.UTF-8", "ja"},
      {"", "en_US.UTF-8", "ja_JP.UTF-8", "en"},
      {"de_DE@euro", "en_US.UTF-8", "ja_JP.UTF-8", "de"},
      {"sr@latin", "", "", "sr"},
      {"fr.UTF-8", "", "", "fr"},
      {"ja", "", "", "ja"},
      // No language of two letters: none, whatever the later variables say.
      {"C", "ja_JP.UTF-8", "", ""},
      {"C.UTF-8", "", "", ""},
      {"POSIX", "", "", ""},
      {"fil_PH.UTF-8", "", "", ""},
      {"JA_JP", "", "", ""},
      {"", "", "", ""},
  };
  const char* const Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // The variables as CTest set them, put back at the end.
  std::optional<std::string> Kept[3];
  for (int i = 0; i < 3; ++i)
    if (const char* Value = std::getenv(Names[i]))
      Kept[i] = Value;
  for (const auto& c : Cases) {
    const char* const Values[] = {c.All, c.Messages, c.Lang};
    for (int i = 0; i < 3; ++i)
      setenv(Names[i], Values[i], 1);
    EXPECT_EQ(TSystemPlatform().UserLanguage(), c.Expected)
        << c.All << " " << c.Messages << " " << c.Lang;
    EXPECT_EQ(TSystemPlatform().UserLanguageIsJapanese(), std::string(c.Expected) == "ja");
  }
  for (int i = 0; i < 3; ++i)
    if (Kept[i])
      setenv(Names[i], Kept[i]->c_str(), 1);
    else
      unsetenv(Names[i]);
}
