#include "search/EngineSettings.h"

#include <utility>

#include "text/AsciiCase.h"
#include "settings/MemIniFile.h"
#include "search/SearchCommand.h"

namespace kestrova {

namespace {

constexpr std::string_view GeneralSection = "General";

} // namespace

bool NamesGeneralEngine(std::string_view Engine)
{
  return Engine.empty() || EqualsIgnoringAsciiCase(Engine, GeneralSection);
}

std::optional<TEngineSettings> ReadEngineSettings(const TMemIniFile& Settings,
                                                  std::string_view Engine)
{
  TEngineSettings Found;
  if (NamesGeneralEngine(Engine)) {
    Found.Prefix = Settings.ReadString(GeneralSection, "Prefix", DefaultPrefix);
    Found.Suffix = Settings.ReadString(GeneralSection, "Suffix", DefaultSuffix);
    Found.Kind = StrToEncType(Settings.ReadString(GeneralSection, "Encode", DefaultEncode));
    return Found;
  }
  // The defaults of [General] are those of one site and fit no other, so a
  // named engine takes nothing from them, and nothing from [General].
  std::optional<std::string> Prefix = Settings.FindString(Engine, "Prefix");
  if (!Prefix)
    return std::nullopt;
  Found.Prefix = std::move(*Prefix);
  Found.Suffix = Settings.ReadString(Engine, "Suffix", "");
  Found.Kind = StrToEncType(Settings.ReadString(Engine, "Encode", "UTF8"));
  return Found;
}

} // namespace kestrova
