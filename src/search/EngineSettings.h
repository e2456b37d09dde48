// The settings of the search engine a call uses: section [General] with the
// built-in defaults, or a named section on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/EncodingKind.h"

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
};

// True for the names that mean [General]: the empty one, and "General"
// with its ASCII letters in any case (names match as the section names of
// the settings file do).
bool NamesGeneralEngine(std::string_view Engine);

// [General]: Prefix, Suffix and Encode, each with its built-in default.
TEngineSettings ReadGeneralEngine(const TMemIniFile& Settings);

// The engine of the last section named Name (as the settings text writes
// names). It must have a Prefix key (an empty one turns the engine off); a
// missing Suffix is empty and a missing Encode is UTF8; nothing comes from
// [General]. Nothing when the section or its Prefix key is missing.
std::optional<TEngineSettings> ReadNamedEngine(const TMemIniFile& Settings, std::string_view Name);

// The engine that the filter's parameter Engine (bytes in the ANSI code
// page) names: [General] for the empty parameter and "General", else the
// named engine of that name.
std::optional<TEngineSettings> ReadEngineSettings(const TMemIniFile& Settings,
                                                  std::string_view Engine);

} // namespace kestrova
