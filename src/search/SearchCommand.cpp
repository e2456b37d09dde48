#include "search/SearchCommand.h"

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "search/SearchUrl.h"
#include "search/UrlSite.h"
#include "search/UserMessages.h"

namespace kestrova {

bool OpenAddress(const TPlatform& Platform, const std::string& Url, std::intptr_t Owner)
{
  try {
    Platform.OpenUrl(Owner, Url);
  } catch (const EShellError& Error) {
    const std::string Site = UrlSite(Url);
    ShowUserMessage(Platform, Owner, umShellFailed, {{msSite, Site}, {msReason, Error.Reason()}});
    return false;
  }
  return true;
}

namespace {

// Opens the search of Engine for Text, which is not at fault; false when
// the shell refuses it, having told the user the system's reason. A
// function of its own, so that nothing but the URL is held while the shell
// opens it.
bool OpenSearch(const TPlatform& Platform, const TEngineSettings& Engine, const char16_t* Text,
                std::intptr_t Owner)
{
  return OpenAddress(Platform, SearchUrl(Platform, Engine, Text), Owner);
}

} // namespace

void SearchSite(const TPlatform& Platform, const TCallSettings& Call, const TSite& Site,
                const char16_t* Text, std::intptr_t Owner)
{
  if (Site.Fault.Kind != sfNone) {
    ShowSiteFault(Platform, Owner, PathForMessage(Call.Location.Path), Site.Fault);
    return;
  }
  for (const TEngineSettings& Search : Site.Searches)
    if (!IsTurnedOff(Search) && !OpenSearch(Platform, Search, Text, Owner))
      return;
}

void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  const std::optional<TSite> Site =
      NamesGeneralEngine(Engine)
          ? ReadGeneralSite(Platform, Call->Settings)
          : ReadNamedSite(Platform, Call->Settings, Call->Settings.NameFromAnsi(Engine));
  if (!Site) {
    // Without a file, the message says so: the file it names is where the
    // user's own would be.
    const std::string File = PathForMessage(Call->Location.Path);
    const std::string Section = Platform.DecodeAnsiToUtf8(Engine);
    ShowUserMessage(Platform, Owner,
                    Call->Location.Found ? umMissingEngine : umMissingBuiltInEngine,
                    {{msFile, File}, {msSection, Section}});
    return;
  }
  SearchSite(Platform, *Call, *Site, Text, Owner);
}

} // namespace kestrova
