#include "search/SearchCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "search/CallSettings.h"
#include "search/EditSitesCommand.h"
#include "search/EngineMenu.h"
#include "search/EngineSettings.h"
#include "search/MenuHeader.h"
#include "search/SearchUrl.h"
#include "search/UrlLimit.h"
#include "search/UrlSite.h"
#include "search/UserMessages.h"
#include "text/UnsentEncodings.h"

namespace kestrova {

namespace {

// Opens the search of Engine for Text, unless its Prefix turns it off; true
// when it opened it or had nothing to open. A search that cannot be opened
// as the user meant it opens nothing and tells the user why, in a message
// owned by the window Owner: an Encode that names an encoding the plug-in
// does not send (which Shift_JIS would garble), a Prefix and Suffix that
// alone pass the longest URL the shell opens (which Wine's shell would not
// survive), and the shell's refusal with the system's reason. A function
// of its own, so that nothing but the URL is held while the shell opens it.
bool Search(const TPlatform& Platform, const TEngineSettings& Engine, const char16_t* Text,
            std::intptr_t Owner)
{
  if (Engine.Prefix.empty())
    return true;
  if (NamesUnsentEncoding(Engine.Encode)) {
    ShowUserMessage(Platform, Owner, umUnsentEncoding, {{}, Engine.Section, {}, {}, Engine.Encode});
    return false;
  }
  const std::size_t Fixed = FixedUrlLength(Engine);
  const std::size_t Limit = UrlLimit(Platform);
  if (Fixed > Limit) {
    ShowUserMessage(Platform, Owner, umAddressTooLong,
                    {{}, Engine.Section, {}, {}, {}, std::to_string(Fixed), std::to_string(Limit)});
    return false;
  }
  const std::string Url = SearchUrl(Platform, Engine, Text);
  const TShellResult Opened = Platform.OpenUrl(Owner, Url);
  if (!Opened) {
    ShowUserMessage(Platform, Owner, umShellFailed, {{}, {}, Opened.Reason, UrlSite(Url)});
    return false;
  }
  return true;
}

} // namespace

void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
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
  Search(Platform, *Found, Text, Owner);
}

void MenuCommand(const TPlatform& Platform, const char16_t* Text, std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  const std::vector<TMenuEngine> Engines = MenuEngines(Call->Settings);
  std::vector<TSitesMenuItem> Menu;
  {
    // Each engine was listed because its last section has a Prefix.
    std::vector<TEngineSettings> Searches;
    Searches.reserve(Engines.size());
    for (const TMenuEngine& Engine : Engines)
      Searches.push_back(*ReadNamedEngine(Call->Settings, Engine.Name));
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
    Search(Platform, *ReadNamedEngine(Call->Settings, Engines.at(Entry.Engine).Name), Text, Owner);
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
