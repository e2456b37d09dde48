/*
 * Reads a group's Sites list from the settings and resolves each name to an engine. GroupMembers
 * splits the list into distinct names that are not empty. ReadSiteGroup walks those names in order
 * and stops at the first one that lies past the limit, is itself a group or names no site, and it
 * then returns no sites at all.
 */
#include "search/SiteGroups.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "settings/MemIniFile.h"

namespace kestrova {

namespace {

constexpr std::string_view SitesKey = "Sites";

} // namespace

bool IsSiteGroup(const TMemIniFile& Settings, std::string_view Name)
{
  // [General] is ruled out first, so a Sites key written in it never makes it a group.
  return !NamesGeneralEngine(Name) && Settings.FindWritten(Name, SitesKey).has_value();
}

std::vector<std::string_view> GroupMembers(const TMemIniFile& Settings, std::string_view Name)
{
  std::vector<std::string_view> Members;
  if (NamesGeneralEngine(Name))
    return Members;
  const std::optional<std::string_view> Sites = Settings.FindWritten(Name, SitesKey);
  if (!Sites)
    return Members;
  // A comma is one byte in UTF-8 and in the ANSI code pages alike, and no
  // byte of a double-byte character is a comma or a blank.
  std::string_view Rest = *Sites;
  while (true) {
    const std::size_t Comma = Rest.find(',');
    const std::string_view Member = StripBlanks(Rest.substr(0, Comma));
    // An empty name counts as already listed, which drops it; a later duplicate is found by the
    // same matching that section names use, and the first spelling is kept.
    bool Listed = Member.empty();
    for (std::size_t Index = 0; !Listed && Index < Members.size(); ++Index)
      Listed = Settings.NamesMatch(Members[Index], Member);
    if (!Listed)
      Members.push_back(Member);
    if (Comma == Rest.npos)
      break;
    // Example: "a, ,b,a" gives "a" and "b".
    Rest.remove_prefix(Comma + 1);
  }
  return Members;
}

TSiteGroup ReadSiteGroup(const TMemIniFile& Settings, std::string_view Name)
{
  TSiteGroup Group;
  const std::vector<std::string_view> Members = GroupMembers(Settings, Name);
  Group.Listed = Members.size();
  if (Members.empty()) {
    Group.Fault = gfEmpty;
    return Group;
  }
  // The reserve is capped because at most MaxGroupSites sites are ever pushed: the name at that
  // index faults before any push.
  Group.Sites.reserve(std::min(Members.size(), MaxGroupSites));
  for (std::size_t Index = 0; Index < Members.size(); ++Index) {
    const std::string_view Member = Members[Index];
    std::optional<TEngineSettings> Site;
    // The checks run in this order, so the name at index MaxGroupSites (the 11th) is reported as
    // too large even if it is also a group.
    if (Index >= MaxGroupSites)
      Group.Fault = gfTooLarge;
    else if (IsSiteGroup(Settings, Member))
      Group.Fault = gfGroup;
    else if (NamesGeneralEngine(Member))
      Site = ReadGeneralEngine(Settings);
    else if (!(Site = ReadNamedEngine(Settings, Member)))
      Group.Fault = gfNoSite;
    if (Group.Fault != gfNone) {
      // Sites read before the fault are dropped, so a faulty group opens nothing.
      Group.Sites.clear();
      Group.BadMember = Settings.ToUtf8(Member);
      return Group;
    }
    // Site holds a value here, because every branch that leaves it empty has set a fault and
    // returned above.
    Group.Sites.push_back(std::move(*Site));
  }
  return Group;
}

} // namespace kestrova
