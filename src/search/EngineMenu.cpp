#include "search/EngineMenu.h"

#include <optional>
#include <utility>

#include "search/EngineSettings.h"
#include "search/SiteGroups.h"
#include "settings/MemIniFile.h"

namespace kestrova {

namespace {

constexpr std::string_view AccessKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

std::vector<TMenuEngine> MenuEngines(const TMemIniFile& Settings)
{
  std::vector<TMenuEngine> Engines;
  for (const std::string_view Name : Settings.SectionNames()) {
    const bool Group = IsSiteGroup(Settings, Name);
    if (NamesGeneralEngine(Name) || (!Group && !Settings.FindString(Name, "Prefix")))
      continue;
    std::optional<std::string> Title = Settings.FindString(Name, "Title");
    if (!Title || Title->empty())
      Title = Settings.ToUtf8(Name);
    Engines.push_back({std::string(Name), std::move(*Title)});
    if (Group)
      Engines.back().GroupSites = GroupMembers(Settings, Name).size();
  }
  return Engines;
}

std::string MenuItemText(std::size_t Index, std::string_view Title)
{
  std::string Text;
  if (Index < AccessKeys.size()) {
    Text += '&';
    Text += AccessKeys[Index];
    Text += ' ';
  }
  for (const char c : Title) {
    if (c == '&')
      Text += '&';
    Text += c;
  }
  return Text;
}

} // namespace kestrova
