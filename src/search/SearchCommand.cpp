#include "search/SearchCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "search/CallSettings.h"
#include "search/EngineMenu.h"
#include "search/EngineSettings.h"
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
    ShowUserMessage(Platform, Owner, umMissingEngine,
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
  if (Engines.empty()) {
    ShowUserMessage(Platform, Owner, umNoEngines, {PathForMessage(Call->Location.Path)});
    return;
  }
  std::vector<std::string> Items;
  Items.reserve(Engines.size());
  for (std::size_t i = 0; i < Engines.size(); ++i)
    Items.push_back(MenuItemText(i, Engines[i].Title));
  const std::optional<std::size_t> Chosen = Platform.ChooseFromMenu(Owner, Items);
  if (!Chosen || *Chosen >= Engines.size())
    return;
  // The engine was listed because its last section has a Prefix.
  Search(Platform, *ReadNamedEngine(Call->Settings, Engines[*Chosen].Name), Text, Owner);
}

} // namespace kestrova
