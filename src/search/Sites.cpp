#include "search/Sites.h"

#include <utility>

#include "search/SiteGroups.h"
#include "search/SiteTitle.h"
#include "settings/MemIniFile.h"

namespace kestrova {

namespace {

// The English message of a group too large writes the first name past the
// limit as the "{position}th".
constexpr std::size_t FirstPastLimit = MaxGroupSites + 1;
static_assert(FirstPastLimit % 100 / 10 == 1 || FirstPastLimit % 10 == 0 ||
                  FirstPastLimit % 10 >= 4,
              "the position past the limit is written with \"th\"");

// The kind of fault a group's own list has.
TSiteFaultKind GroupFaultKind(TGroupFault Fault)
{
  switch (Fault) {
  case gfNone:
    return sfNone;
  case gfEmpty:
    return sfEmptyGroup;
  case gfGroup:
    return sfGroupInGroup;
  case gfTooLarge:
    return sfGroupTooLarge;
  case gfNoSite:
  default:
    return sfGroupNoSite;
  }
}

// The site a search makes: at fault when the search is.
TSite SingleSite(const TPlatform& Platform, std::string Name, std::string Title,
                 TEngineSettings Engine)
{
  TSite Site{std::move(Name), std::move(Title)};
  if (!IsTurnedOff(Engine))
    Site.Fault = SearchFault(Platform, Engine);
  Site.Searches.push_back(std::move(Engine));
  return Site;
}

// The group Name, checked whole: its list first, then every site it lists
// that is not turned off, in order, through the checks of a site.
TSite GroupSite(const TPlatform& Platform, const TMemIniFile& Settings, std::string_view Name,
                std::string_view Language)
{
  TSiteGroup Group = ReadSiteGroup(Settings, Name);
  TSite Site{std::string(Name), ReadSiteTitle(Settings, Name, Language), Group.Listed};
  if (Group.Fault != gfNone) {
    Site.Fault.Kind = GroupFaultKind(Group.Fault);
    Site.Fault.Section = Settings.ToUtf8(Name);
    Site.Fault.Member = std::move(Group.BadMember);
    if (Group.Fault == gfTooLarge) {
      Site.Fault.Limit = MaxGroupSites;
      Site.Fault.Position = FirstPastLimit;
    }
    return Site;
  }
  Site.Searches = std::move(Group.Sites);
  for (const TEngineSettings& Search : Site.Searches) {
    if (IsTurnedOff(Search))
      continue;
    Site.Fault = SearchFault(Platform, Search);
    if (Site.Fault.Kind != sfNone)
      break;
  }
  return Site;
}

} // namespace

TSite ReadGeneralSite(const TPlatform& Platform, const TMemIniFile& Settings,
                      std::string_view Language)
{
  TEngineSettings Engine = ReadGeneralEngine(Settings);
  std::string Name = Engine.Section;
  return SingleSite(Platform, Name, ReadSiteTitle(Settings, Name, Language), std::move(Engine));
}

std::optional<TSite> ReadNamedSite(const TPlatform& Platform, const TMemIniFile& Settings,
                                   std::string_view Name, std::string_view Language)
{
  if (IsSiteGroup(Settings, Name))
    return GroupSite(Platform, Settings, Name, Language);
  std::optional<TEngineSettings> Engine = ReadNamedEngine(Settings, Name);
  if (!Engine)
    return std::nullopt;
  return SingleSite(Platform, std::string(Name), ReadSiteTitle(Settings, Name, Language),
                    std::move(*Engine));
}

std::vector<TSite> ReadSites(const TPlatform& Platform, const TMemIniFile& Settings)
{
  const std::string Language = Platform.UserLanguage();
  std::vector<TSite> Sites;
  for (const std::string_view Name : Settings.SectionNames()) {
    if (NamesGeneralEngine(Name))
      continue;
    std::optional<TSite> Site = ReadNamedSite(Platform, Settings, Name, Language);
    if (Site)
      Sites.push_back(std::move(*Site));
  }
  return Sites;
}

} // namespace kestrova
