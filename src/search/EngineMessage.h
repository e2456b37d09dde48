// The message for a search engine that the settings file does not define:
// the filter's parameter names a section that is missing or has no Prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace kestrova {

// One sentence, in UTF-8, in Japanese or else in English: the settings file
// at SettingsPath has no section named Engine with a Prefix. Engine and
// SettingsPath are UTF-8; a control character in either is shown as U+FFFD,
// so that the sentence stays on one line.
std::string MissingEngineMessage(bool Japanese, std::string_view Engine,
                                 std::string_view SettingsPath);

// Tells the user, in a message owned by the editor's window Owner, that the
// settings file at SettingsPath defines no engine Engine (bytes in the ANSI
// code page, as the editor passed them), in the user's language.
void ReportMissingEngine(const TPlatform& Platform, std::intptr_t Owner, std::string_view Engine,
                         const TPath& SettingsPath);

} // namespace kestrova
