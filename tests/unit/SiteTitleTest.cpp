// The title a site or a group is listed under: the one for the user's
// interface language, else Title, else the section's name.
#include <gtest/gtest.h>

#include <string>

#include "platform/SystemPlatform.h"
#include "search/SiteTitle.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;

TEST(SiteTitle, TheUsersLanguageThenTitleThenTheName)
{
  const struct {
    const char* Name;
    std::string File;
    const char* Language;
    const char* Expected;
  } Cases[] = {
      {"the language present", "[g]\nTitle=グーグル\nTitle[en]=Google\nTitle[ja]=グーグル日本\n",
       "en", "Google"},
      {"the other language present",
       "[g]\nTitle=Google\nTitle[en]=Google (en)\nTitle[ja]=グーグル\n", "ja", "グーグル"},
      {"the language missing", "[g]\nTitle=グーグル\nTitle[en]=Google\n", "de", "グーグル"},
      {"no language named", "[g]\nTitle=グーグル\nTitle[en]=Google\n", "", "グーグル"},
      {"Title[en] empty", "[g]\nTitle=グーグル\nTitle[en]=\n", "en", "グーグル"},
      {"Title[en] blanks only", "[g]\nTitle=グーグル\nTitle[en]=  \t\n", "en", "グーグル"},
      {"no Title", "[g]\nTitle[en]=Google\n", "ja", "g"},
      {"no title at all", "[検索]\nPrefix=x\n", "en", "検索"},
      {"Title empty, the language's empty", "[g]\nTitle=\nTitle[en]=\n", "en", "g"},
      {"the key's letters in any case", "[g]\nTitle=グーグル\nTITLE[EN]=Google\n", "en", "Google"},
      {"the last key of a name", "[g]\nTitle[en]=First\nTitle[en]=Last\n", "en", "Last"},
      {"the last section of a name", "[g]\nTitle[en]=First\n[G]\nTitle=Other\n", "en", "Other"},
      {"another language's key is no title", "[g]\nTitle[en_US]=US\nTitle[e]=E\n", "en", "g"},
      {"a group as a site", "[dict]\nTitle=辞書\nTitle[en]=Dictionaries\nSites=a, b\n", "en",
       "Dictionaries"},
      // A Shift_JIS file, whose names fold as the code page folds them.
      {"Shift_JIS", "[g]\nTitle=\x93\x8c\x8b\x9e\ntitle[EN]=Tokyo\n", "en", "Tokyo"},
      {"Shift_JIS, the language missing", "[\x93\x8c]\nTitle=\x93\x8c\x8b\x9e\n", "en", "東京"},
      {"Shift_JIS, no title", "[\x93\x8c]\nPrefix=x\n", "en", "東"},
  };
  const TSystemPlatform Platform;
  for (const auto& Case : Cases) {
    const TMemIniFile Settings(Platform, DecodeSettingsFile(Case.File));
    const std::string Name = Case.File.substr(1, Case.File.find(']') - 1);
    EXPECT_EQ(ReadSiteTitle(Settings, Name, Case.Language), Case.Expected) << Case.Name;
  }
}
