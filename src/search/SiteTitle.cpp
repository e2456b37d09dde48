/*
 * Finds a section's title by trying a language-tagged Title key before the plain one, and falls
 * back to the section's name.
 */
#include "search/SiteTitle.h"

#include <optional>
#include <utility>

#include "settings/MemIniFile.h"

namespace kestrova {

namespace {

constexpr std::string_view TitleKey = "Title";

} // namespace

std::vector<std::string> TitleKeys(std::string_view Language)
{
  std::vector<std::string> Keys;
  // With Language "en" the keys are "Title[en]" then "Title"; with an empty Language only "Title".
  if (!Language.empty())
    Keys.push_back(std::string(TitleKey) + "[" + std::string(Language) + "]");
  Keys.emplace_back(TitleKey);
  return Keys;
}

std::string ReadSiteTitle(const TMemIniFile& Settings, std::string_view Name,
                          std::string_view Language)
{
  for (const std::string& Key : TitleKeys(Language)) {
    std::optional<std::string> Title = Settings.FindString(Name, Key);
    // An empty title is none, so that a translation left blank falls back.
    if (Title && !Title->empty())
      return std::move(*Title);
  }
  // The name is converted because titles are returned in UTF-8.
  return Settings.ToUtf8(Name);
}

} // namespace kestrova
