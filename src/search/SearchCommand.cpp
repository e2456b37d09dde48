#include "search/SearchCommand.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "search/CallSettings.h"
#include "search/EditSitesCommand.h"
#include "search/EngineMenu.h"
#include "search/EngineSettings.h"
#include "search/MenuHeader.h"
#include "search/SearchUrl.h"
#include "search/SiteGroups.h"
#include "search/UrlLimit.h"
#include "search/UrlSite.h"
#include "search/UserMessages.h"
#include "text/UnsentEncodings.h"

namespace kestrova {

namespace {

// Whether the search of Engine, from the settings file File (its path as a
// message names it), can be opened as the user meant it; when not, tells the
// user why, in a message owned by the window Owner: an Encode that names an
// encoding the plug-in does not send (which Shift_JIS would garble), or a
// Prefix and Suffix that alone pass the longest URL the shell opens (which
// Wine's shell would not survive).
bool CanSearch(const TPlatform& Platform, const TEngineSettings& Engine, std::string_view File,
               std::intptr_t Owner)
{
  if (NamesUnsentEncoding(Engine.Encode)) {
    ShowUserMessage(Platform, Owner, umUnsentEncoding,
                    {File, Engine.Section, {}, {}, Engine.Encode});
    return false;
  }
  const std::size_t Fixed = FixedUrlLength(Engine);
  const std::size_t Limit = UrlLimit(Platform);
  if (Fixed > Limit) {
    ShowUserMessage(
        Platform, Owner, umAddressTooLong,
        {File, Engine.Section, {}, {}, {}, std::to_string(Fixed), std::to_string(Limit)});
    return false;
  }
  return true;
}

// Opens the search of Engine for Text, which CanSearch allows; false when
// the shell refuses it, having told the user the system's reason and, when
// no program opens such a URL, to check the default browser. A function of
// its own, so that nothing but the URL is held while the shell opens it.
bool OpenSearch(const TPlatform& Platform, const TEngineSettings& Engine, std::string_view File,
                const char16_t* Text, std::intptr_t Owner)
{
  const std::string Url = SearchUrl(Platform, Engine, Text);
  const TShellResult Opened = Platform.OpenUrl(Owner, Url);
  if (!Opened) {
    ShowUserMessage(Platform, Owner, Opened.NoProgram ? umNoBrowser : umShellFailed,
                    {File, Engine.Section, Opened.Reason, UrlSite(Url)});
    return false;
  }
  return true;
}

// Opens the search of Engine for Text, unless its Prefix turns it off; true
// when it opened it or had nothing to open. A search that cannot be opened
// as the user meant it (see CanSearch), or that the shell refuses, opens
// nothing and tells the user why.
bool Search(const TPlatform& Platform, const TCallSettings& Call, const TEngineSettings& Engine,
            const char16_t* Text, std::intptr_t Owner)
{
  if (Engine.Prefix.empty())
    return true;
  const std::string File = PathForMessage(Call.Location.Path);
  return CanSearch(Platform, Engine, File, Owner) &&
         OpenSearch(Platform, Engine, File, Text, Owner);
}

// When Name (as the settings text writes names) is a group of sites,
// searches each of its sites in the order listed, once the whole group has
// been checked, and returns true: a group at fault, or one whose site cannot
// be searched as the user meant it, opens nothing and says why; the first
// site the shell refuses stops the rest, and those opened stay open. False,
// having done nothing, when Name is no group.
bool SearchIfGroup(const TPlatform& Platform, const TCallSettings& Call, std::string_view Name,
                   const char16_t* Text, std::intptr_t Owner)
{
  if (!IsSiteGroup(Call.Settings, Name))
    return false;
  const TSiteGroup Group = ReadSiteGroup(Call.Settings, Name);
  const std::string File = PathForMessage(Call.Location.Path);
  if (Group.Fault != gfNone) {
    const std::string Section = Call.Settings.ToUtf8(Name);
    const std::string Limit = std::to_string(MaxGroupSites);
    TMessageSlots Slots;
    Slots.File = File;
    Slots.Section = Section;
    Slots.Member = Group.BadMember;
    Slots.Limit = Limit;
    ShowUserMessage(Platform, Owner, GroupFaultMessage(Group.Fault), Slots);
    return true;
  }
  for (const TEngineSettings& Site : Group.Sites)
    if (!Site.Prefix.empty() && !CanSearch(Platform, Site, File, Owner))
      return true;
  for (const TEngineSettings& Site : Group.Sites)
    if (!Site.Prefix.empty() && !OpenSearch(Platform, Site, File, Text, Owner))
      break;
  return true;
}

} // namespace

void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  if (!NamesGeneralEngine(Engine) &&
      SearchIfGroup(Platform, *Call, Call->Settings.NameFromAnsi(Engine), Text, Owner))
    return;
  const std::optional<TEngineSettings> Found = ReadEngineSettings(Call->Settings, Engine);
  if (!Found) {
    // Without a file, the message says so: the file it names is where the
    // user's own would be.
    ShowUserMessage(Platform, Owner,
                    Call->Location.Found ? umMissingEngine : umMissingBuiltInEngine,
                    {PathForMessage(Call->Location.Path), Platform.DecodeAnsiToUtf8(Engine)});
    return;
  }
  Search(Platform, *Call, *Found, Text, Owner);
}

void MenuCommand(const TPlatform& Platform, const char16_t* Text, std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  const std::vector<TMenuEngine> Engines = MenuEngines(Call->Settings, Platform.UserLanguage());
  std::vector<TSitesMenuItem> Menu;
  {
    // Each engine was listed because its last section has a Prefix or is a
    // group; a group searches its sites, when none is at fault.
    std::vector<TEngineSettings> Searches;
    Searches.reserve(Engines.size());
    for (const TMenuEngine& Engine : Engines) {
      if (!Engine.GroupSites) {
        Searches.push_back(*ReadNamedEngine(Call->Settings, Engine.Name));
        continue;
      }
      TSiteGroup Group = ReadSiteGroup(Call->Settings, Engine.Name);
      for (TEngineSettings& Site : Group.Sites)
        Searches.push_back(std::move(Site));
    }
    Menu = SitesMenu(Engines, MenuQueryText(Platform, Searches, Text),
                     Platform.UserLanguageIsJapanese());
  }
  std::vector<TPopupItem> Items;
  Items.reserve(Menu.size());
  for (const TSitesMenuItem& Entry : Menu)
    Items.push_back(Entry.Item);
  const std::optional<std::size_t> Chosen = Platform.ChooseFromMenu(Owner, Items);
  // Only an item of the menu: whatever else the platform answers does
  // nothing.
  if (!Chosen || *Chosen >= Menu.size())
    return;
  const TSitesMenuItem& Entry = Menu.at(*Chosen);
  switch (Entry.Action) {
  case maSearch:
    if (SearchIfGroup(Platform, *Call, Engines.at(Entry.Engine).Name, Text, Owner))
      return;
    Search(Platform, *Call, *ReadNamedEngine(Call->Settings, Engines.at(Entry.Engine).Name), Text,
           Owner);
    return;
  case maEditSites:
    EditSitesCommand(Platform, Owner);
    return;
  case maNothing:
  default:
    return;
  }
}

} // namespace kestrova
