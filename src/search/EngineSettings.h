// The settings of the search engine a call uses: section [General] with the
// built-in defaults when the filter's parameter is empty or "General", or
// else the section that the parameter names, on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/EncodingKind.h"

namespace kestrova {

class TMemIniFile;

struct TEngineSettings {
  std::string Prefix;
  std::string Suffix;
  TEncType Kind;
};

// True for the parameters that mean [General]: the empty one, and "General"
// with its ASCII letters in any case (names match as the section names of
// the settings file do).
bool NamesGeneralEngine(std::string_view Engine);

// The settings of the engine that Engine (bytes in the ANSI code page) names.
// [General]: Prefix, Suffix and Encode, each with its built-in default. A
// named engine: the last section of that name; it must have a Prefix key
// (an empty one turns the engine off), a missing Suffix is empty and a
// missing Encode is UTF8; nothing comes from [General]. Nothing when the
// named section or its Prefix key is missing.
std::optional<TEngineSettings> ReadEngineSettings(const TMemIniFile& Settings,
                                                  std::string_view Engine);

} // namespace kestrova
