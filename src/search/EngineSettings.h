// The settings of the search engine a call uses: section [General] with the
// built-in defaults, or a named section on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/EncType.h"

namespace kestrova {

class TMemIniFile;

// The built-in settings of [General], for a settings file without them: a
// Japanese web search in UTF-8.
inline constexpr char DefaultPrefix[] = "https://www.google.co.jp/search?hl=ja&q=";
inline constexpr char DefaultSuffix[] = "&lr=lang_ja";
inline constexpr char DefaultEncode[] = "UTF8";

struct TEngineSettings {
  std::string Prefix; // UTF-8
  std::string Suffix; // UTF-8
  TEncType Kind;
  std::string Encode = {};  // the Encode value Kind comes from, UTF-8
  std::string Section = {}; // the section's name, UTF-8, for messages
  // The whole address with its placeholders (see UrlTemplate.h), UTF-8;
  // when not empty, Prefix and Suffix are not used.
  std::string Url = {};
};

// True for the names that mean [General]: the empty one, and "General"
// with its ASCII letters in any case (names match as the section names of
// the settings file do).
bool NamesGeneralEngine(std::string_view Engine);

// Whether a search on Engine is turned off: an empty Prefix, and no Url
// to use instead.
inline bool IsTurnedOff(const TEngineSettings& Engine)
{
  return Engine.Prefix.empty() && Engine.Url.empty();
}

// [General]: Prefix, Suffix and Encode, each with its built-in default, and
// Url, empty without one.
TEngineSettings ReadGeneralEngine(const TMemIniFile& Settings);

// The engine of the last section named Name (as the settings text writes
// names). It must have a Prefix key (an empty one turns the engine off) or
// a Url that is not empty (a Url that is empty counts as none); a missing
// Suffix is empty and a missing Encode is UTF8; nothing comes from
// [General]. Nothing when the section is missing, or has neither.
std::optional<TEngineSettings> ReadNamedEngine(const TMemIniFile& Settings, std::string_view Name);

// The engine that the filter's parameter Engine (bytes in the ANSI code
// page) names: [General] for the empty parameter and "General", else the
// named engine of that name.
std::optional<TEngineSettings> ReadEngineSettings(const TMemIniFile& Settings,
                                                  std::string_view Engine);

} // namespace kestrova
