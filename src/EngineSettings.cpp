/*
 * Reads one engine's prefix, suffix and encoding from a parsed settings file: an empty name or any
 * casing of General reads [General] with its defaults, and any other name reads its own section,
 * which must hold a Prefix.
 */
#include "EngineSettings.h"

#include <cstddef>
#include <utility>

#include "MemIniFile.h"
#include "SearchCommand.h"

namespace kestrova {

namespace {

constexpr std::string_view GeneralSection = "General";

unsigned char AsciiUpper(unsigned char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

} // namespace

bool NamesGeneralEngine(std::string_view Engine)
{
  // An empty engine name stands for [General]; otherwise the name must match General letter for
  // letter, ignoring ASCII case only, so "general" and "GENERAL" both match.
  if (Engine.empty())
    return true;
  if (Engine.size() != GeneralSection.size())
    return false;
  for (std::size_t i = 0; i < Engine.size(); ++i)
    if (AsciiUpper(static_cast<unsigned char>(Engine[i])) !=
        AsciiUpper(static_cast<unsigned char>(GeneralSection[i])))
      return false;
  return true;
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
  // A section with no Prefix key yields no settings at all.
  if (!Prefix)
    return std::nullopt;
  Found.Prefix = std::move(*Prefix);
  Found.Suffix = Settings.ReadString(Engine, "Suffix", "");
  // A named engine that gives no Encode gets UTF-8, not etSJIS.
  Found.Kind = StrToEncType(Settings.ReadString(Engine, "Encode", "UTF8"));
  return Found;
}

} // namespace kestrova
