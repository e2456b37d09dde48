// The title under which the menu of sites lists a site or a group: the one
// written for the user's interface language, as desktop entry files write
// translations ("Title[en]=Google (Japanese)"), else the one written for
// every language ("Title"), else the section's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class TMemIniFile;

// The keys that may give a title for a user whose interface language is
// Language (a two-letter code such as "en", or empty when the system names
// none), in the order they are tried: "Title[en]", then "Title".
std::vector<std::string> TitleKeys(std::string_view Language);

// The title of the last section named Name (as the settings text writes
// names) for a user whose interface language is Language, in UTF-8: the
// value of the first of TitleKeys that the section has with a value that is
// not empty, else the section's name.
std::string ReadSiteTitle(const TMemIniFile& Settings, std::string_view Name,
                          std::string_view Language);

} // namespace kestrova
