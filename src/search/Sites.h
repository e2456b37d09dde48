// The sites of one call's settings, each read once into one value that the
// menu, its header and the search all use: a site (a section with a Prefix
// key or a Url, or [General]) or a group of sites (see SiteGroups.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "search/EngineSettings.h"
#include "search/SiteFault.h"

namespace kestrova {

class TMemIniFile;

struct TSite {
  std::string Name;  // the section's name, as the settings text writes it
  std::string Title; // UTF-8
  // For a group, the number of names it lists, each once; nothing for a
  // site.
  std::optional<std::size_t> GroupSites = std::nullopt;
  // What choosing it searches, in order: a site's own search, or a group's
  // sites as listed (none for a group that lists a name at fault). A search
  // turned off (see IsTurnedOff) opens nothing.
  std::vector<TEngineSettings> Searches = {};
  // The first fault of the site or of any search of the group; a site at
  // fault opens nothing and tells the user why.
  TSiteFault Fault = {};
};

// [General], with the built-in defaults of its keys, titled for a user
// whose interface language is Language (see ReadSiteTitle; empty where no
// title is shown).
TSite ReadGeneralSite(const TPlatform& Platform, const TMemIniFile& Settings,
                      std::string_view Language);

// The site or group that the last section named Name (as the settings text
// writes names) makes: a group when it has a Sites key (see IsSiteGroup),
// else a site when it has a Prefix key or a Url (see ReadNamedEngine);
// nothing when it is neither. Titled as ReadGeneralSite titles [General].
std::optional<TSite> ReadNamedSite(const TPlatform& Platform, const TMemIniFile& Settings,
                                   std::string_view Name, std::string_view Language);

// The named sites and groups of Settings, each name once, in the order the
// names first appear: every section other than [General] (and the nameless
// one, which no macro can name) that ReadNamedSite reads, so that choosing
// one runs just what a macro naming it runs; each titled in the user's
// interface language (TPlatform::UserLanguage).
std::vector<TSite> ReadSites(const TPlatform& Platform, const TMemIniFile& Settings);

} // namespace kestrova
