#include "search/SearchCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "search/CallSettings.h"
#include "search/EngineMenu.h"
#include "search/EngineSettings.h"
#include "search/SearchUrl.h"
#include "search/UserMessages.h"

namespace kestrova {

namespace {

// Opens the search of Engine for Text, unless its Prefix turns it off. A
// statement of its own, so that nothing but the URL is held while the shell
// opens it.
void Search(const TPlatform& Platform, const TEngineSettings& Engine, const char16_t* Text)
{
  if (Engine.Prefix.empty())
    return;
  Platform.OpenUrl(SearchUrl(Platform, Engine, Text));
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
  Search(Platform, *Found, Text);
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
  Search(Platform, *ReadNamedEngine(Call->Settings, Engines[*Chosen].Name), Text);
}

} // namespace kestrova
