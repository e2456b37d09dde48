/*
 * Reads one search engine's settings from a parsed settings file. The empty name and "General" in
 * any ASCII case select [General], where each missing key falls back to a built-in default. Any
 * other name is read from its own section only, with a missing Encode taken as UTF8.
 * ReadEngineSettings chooses between the two readers.
 */
#include "search/EngineSettings.h"

#include <utility>

#include "settings/MemIniFile.h"
#include "text/AsciiCase.h"

namespace kestrova {

namespace {

constexpr std::string_view GeneralSection = "General";
// A named engine without an Encode key; the defaults of [General] are those
// of one site and fit no other, so it takes nothing else from them.
constexpr std::string_view NamedEngineEncode = "UTF8";

} // namespace

bool NamesGeneralEngine(std::string_view Engine)
{
  return Engine.empty() || EqualsIgnoringAsciiCase(Engine, GeneralSection);
}

TEngineSettings ReadGeneralEngine(const TMemIniFile& Settings)
{
  TEngineSettings Found;
  Found.Prefix = Settings.ReadString(GeneralSection, "Prefix", DefaultPrefix);
  Found.Suffix = Settings.ReadString(GeneralSection, "Suffix", DefaultSuffix);
  Found.Encode = Settings.ReadString(GeneralSection, "Encode", DefaultEncode);
  // Kind is derived from the Encode text just read, so the two always agree.
  Found.Kind = StrToEncType(Found.Encode);
  Found.Section = GeneralSection;
  Found.Url = Settings.ReadString(GeneralSection, "Url", "");
  return Found;
}

std::optional<TEngineSettings> ReadNamedEngine(const TMemIniFile& Settings, std::string_view Name)
{
  std::optional<std::string> Prefix = Settings.FindString(Name, "Prefix");
  std::string Url = Settings.ReadString(Name, "Url", "");
  // A section counts if it has a Prefix key, even an empty one, or a Url that is not empty. An
  // empty Prefix with no Url still returns settings, which IsTurnedOff then reports as off.
  if (!Prefix && Url.empty())
    return std::nullopt;
  TEngineSettings Found;
  Found.Prefix = Prefix.value_or(std::string());
  Found.Url = std::move(Url);
  Found.Suffix = Settings.ReadString(Name, "Suffix", "");
  Found.Encode = Settings.ReadString(Name, "Encode", NamedEngineEncode);
  Found.Kind = StrToEncType(Found.Encode);
  Found.Section = Settings.ToUtf8(Name);
  return Found;
}

std::optional<TEngineSettings> ReadEngineSettings(const TMemIniFile& Settings,
                                                  std::string_view Engine)
{
  if (NamesGeneralEngine(Engine))
    return ReadGeneralEngine(Settings);
  // The editor's ANSI bytes are turned into a name written as the settings text writes section
  // names before the lookup.
  return ReadNamedEngine(Settings, Settings.NameFromAnsi(Engine));
}

} // namespace kestrova
