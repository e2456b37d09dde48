#include "search/SearchCommand.h"

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "search/SearchUrl.h"
#include "search/UrlSite.h"
#include "search/UserMessages.h"

namespace kestrova {

bool OpenAddress(const TPlatform& Platform, const std::string& Url, std::intptr_t Owner,
                 const std::optional<TAddressSource>& Source)
{
  try {
    Platform.OpenUrl(Owner, Url);
  } catch (const EShellError& Error) {
    const std::string Site = UrlSite(Url);
    if (Error.NoProgram())
      ShowUserMessage(Platform, Owner, umNoBrowser, {{msSite, Site}, {msReason, Error.Reason()}});
    else if (Source)
      ShowUserMessage(Platform, Owner, umShellFailed,
                      {{msSite, Site},
                       {msReason, Error.Reason()},
                       {msFile, Source->File},
                       {msSection, Source->Section}});
    else
      ShowUserMessage(Platform, Owner, umSelectionNotOpened,
                      {{msSite, Site}, {msReason, Error.Reason()}});
    return false;
  }
  return true;
}

namespace {

// A search shows no site's title, so it needs no language to title them in.
constexpr std::string_view NoTitleShown = {};

// Opens the search of Engine, from the settings file File (its path as
// messages show it), for Text, which is not at fault; false when the shell
// refuses it, having told the user the system's reason and where the
// address comes from, or, when no program opens such a URL, to check the
// default browser. A function of its own, so that nothing but the URL is
// held while the shell opens it.
bool OpenSearch(const TPlatform& Platform, const TEngineSettings& Engine, std::string_view File,
                const char16_t* Text, std::intptr_t Owner)
{
  return OpenAddress(Platform, SearchUrl(Platform, Engine, Text), Owner,
                     TAddressSource{File, Engine.Section});
}

} // namespace

void SearchSite(const TPlatform& Platform, const TCallSettings& Call, const TSite& Site,
                const char16_t* Text, std::intptr_t Owner)
{
  const std::string File = PathForMessage(Call.Location.Path);
  if (Site.Fault.Kind != sfNone) {
    ShowSiteFault(Platform, Owner, File, Site.Fault);
    return;
  }
  for (const TEngineSettings& Search : Site.Searches)
    if (!IsTurnedOff(Search) && !OpenSearch(Platform, Search, File, Text, Owner))
      return;
}

void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  const std::optional<TSite> Site =
      NamesGeneralEngine(Engine) ? ReadGeneralSite(Platform, Call->Settings, NoTitleShown)
                                 : ReadNamedSite(Platform, Call->Settings,
                                                 Call->Settings.NameFromAnsi(Engine), NoTitleShown);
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
