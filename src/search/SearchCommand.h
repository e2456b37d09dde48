// The search command, the body of the filter: reads the settings, converts
// and escapes the text and has the platform open Prefix + query + Suffix.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

class TPlatform;

// The default settings.
inline constexpr char DefaultPrefix[] = "https://www.google.co.jp/search?hl=ja&q=";
inline constexpr char DefaultSuffix[] = "&lr=lang_ja";
inline constexpr char DefaultEncode[] = "UTF8";

// The search command: reads the settings of the engine that Engine names
// (empty, as from the editor's menu: [General]; see EngineSettings.h) from
// the settings file (SettingsLocation.h), converts and escapes Text and asks
// the platform to open Prefix + query + Suffix. When the settings file
// defines no engine of that name, it opens nothing and shows the user a
// message owned by the window Owner. Failures (an unreadable settings file,
// memory, a text too large) propagate as exceptions with nothing opened.
void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine = {},
                   std::intptr_t Owner = 0);

} // namespace kestrova
