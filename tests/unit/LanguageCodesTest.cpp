// The two-letter codes of Windows' primary languages, which pick a title
// such as Title[en].
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>

#include "platform/LanguageCodes.h"

using namespace kestrova;

TEST(LanguageCodes, ThePrimaryLanguagesCode)
{
  const struct {
    std::uint16_t PrimaryLanguage;
    std::string_view Code;
  } Cases[] = {
      {0x11, "ja"},
      {0x09, "en"},
      {0x07, "de"},
      {0x04, "zh"},
      {0x12, "ko"},
      {0x0C, "fr"},
      {0x14, "nb"},
      {0x1A, "hr"},
      {0x92, "ku"},
      // No two-letter code: neutral, invariant, Filipino (fil), an identifier
      // Windows does not assign, one past a byte.
      {0x00, ""},
      {0x7F, ""},
      {0x64, ""},
      {0x33, ""},
      {0x111, ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(PrimaryLanguageToCode(Case.PrimaryLanguage), Case.Code) << Case.PrimaryLanguage;
}

TEST(LanguageCodes, EachOnceAsTwoLowerCaseLetters)
{
  std::set<std::uint16_t> Languages;
  std::set<std::string_view> Codes;
  for (const TLanguageCode& Language : LanguageCodes) {
    const std::string_view Code = Language.Code;
    EXPECT_TRUE(Code.size() == 2 && Code[0] >= 'a' && Code[0] <= 'z' && Code[1] >= 'a' &&
                Code[1] <= 'z')
        << Code;
    EXPECT_TRUE(Languages.insert(Language.PrimaryLanguage).second) << Language.PrimaryLanguage;
    EXPECT_TRUE(Codes.insert(Code).second) << Code;
  }
}
