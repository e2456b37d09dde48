// Groups of sites: a section with a Sites key lists named engines (sites)
// by their section names, "Sites=weblio, eijiro, wikipedia", so that one
// choice searches them all, in that order. A group is checked whole before
// any of its sites is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/EngineSettings.h"

namespace kestrova {

class TMemIniFile;

// The most sites one group opens: each is a browser tab or window.
inline constexpr std::size_t MaxGroupSites = 10;

// Whether the last section named Name (as the settings text writes names)
// is a group: it has a Sites key, whatever else it holds (a Prefix beside it
// is ignored). [General], which the first filter always searches, is never
// a group.
bool IsSiteGroup(const TMemIniFile& Settings, std::string_view Name);

// The names the group Name lists, as the settings text writes them: the
// Sites value cut at its commas, each name stripped of white space (bytes up
// to 0x20), the empty ones left out, and a name that matches one before it
// (as section names match) left out, so that each site is listed once.
std::vector<std::string_view> GroupMembers(const TMemIniFile& Settings, std::string_view Name);

// What is wrong with a group, if anything.
enum TGroupFault : std::uint8_t {
  gfNone,
  gfEmpty,    // it lists no name
  gfNoSite,   // a name is no section with a Prefix
  gfGroup,    // a name is itself a group
  gfTooLarge, // a name lies past the MaxGroupSites-th
};

struct TSiteGroup {
  // The sites to search, in the order listed: each as a macro naming it
  // searches ("General" in any case meaning [General]).
  std::vector<TEngineSettings> Sites;
  TGroupFault Fault = gfNone;
  std::string BadMember;  // the first name at fault, as written, in UTF-8
  std::size_t Listed = 0; // how many names it lists (see GroupMembers)
};

// The group Name, checked whole: every site it lists, or, at the first name
// that is no site, the fault and that name with no site at all.
TSiteGroup ReadSiteGroup(const TMemIniFile& Settings, std::string_view Name);

} // namespace kestrova
