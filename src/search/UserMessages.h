// What the plug-in tells the user: one or two sentences that say what is
// wrong, where (for a fault of the settings file: the file, the section and
// the key) and what the user can do, in Japanese on a Japanese system and in
// English otherwise, in a
// message box owned by the editor's window; and the texts of the menu of
// sites that are not the sites' own. Every text is in UserMessages.cpp, a
// template whose named slots (see TMessageSlot) are filled in here, or, for
// a group of sites in the menu, its title and count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace kestrova {

enum TUserMessage : std::uint8_t {
  umMissingEngine,      // the filter's parameter names no section with a Prefix: {file}, {section}
  umUnreadableSettings, // the settings file cannot be read: {file}, {reason}
  umShellFailed,        // the shell did not open a search: {site}, {reason}, {file}, {section}
  umNoBrowser,          // the same, as no program opens the URL: {site}, {reason}
  umAddressTooLong,     // Prefix + Suffix alone pass the URL's limit: {file}, {section}, {length},
                        // {limit}
  umUnsentEncoding,     // Encode names an encoding the plug-in does not send: {file}, {section},
                        // {value}
  umEmptyGroup,         // a group lists no site: {file}, {section}
  umGroupMissingSite,   // a group lists a name that is no section with a Prefix: {file}, {section},
                        // {member}
  umGroupInGroup,       // a group lists another group: {file}, {section}, {member}
  umGroupTooLarge,      // a group lists more sites than it may open: {file}, {section}, {member},
                        // {limit}, {position}
  umMissingBuiltInEngine,  // no settings file, no built-in site of that name: {file}, {section}
  umNoRoamingFolder,       // the user's own settings file has no folder to be made in
  umSettingsNotMade,       // the user's own settings file cannot be made: {file}, {reason}
  umSettingsNotOpened,     // the user's own settings file cannot be opened: {file}, {reason}
  umSettingsTooLarge,      // a settings file holds more than can be read: {file}, {length}, {limit}
  umFolderNotMade,         // the folder of the user's own file cannot be made: {file}, {reason}
  umFileInFolderPlace,     // a file stands where that folder must be made: {file}
  umUnfinishedFileLeft,    // the user's own file cannot be made, and its unfinished copy {file}
                           // cannot be removed either: {file}, {reason}
  umAddressRefused,        // an address the shell is not given: {file}, {section}, {value} (its
                           // start)
  umUrlWithoutPlaceholder, // a Url with no place for the query: {file}, {section}
  umUrlTooLong,            // a Url alone passes the URL's limit: {file}, {section}, {length},
                           // {limit}
  umSelectionNotOpened,    // the shell did not open the selected address: {site}, {reason}
};

// The named slots of the texts, each written {name} in them.
enum TMessageSlot : std::uint8_t {
  msFile,     // {file}: the settings file's path
  msSection,  // {section}: a section's name
  msReason,   // {reason}: the system's own text for an error
  msSite,     // {site}: where a URL leads, its scheme and host
  msValue,    // {value}: a setting's value as written
  msLength,   // {length}: a length, in decimal digits
  msLimit,    // {limit}: the limit it passes, in decimal digits
  msMember,   // {member}: a name that a group of sites lists
  msPosition, // {position}: where a name stands in a list, from 1, in decimal digits
  msQuery,    // {query}: the text a search will use, as a menu shows it
};

inline constexpr std::size_t MessageSlotCount = msQuery + 1;

// One slot filled: its value in UTF-8.
struct TSlotValue {
  TMessageSlot Slot;
  std::string_view Value;
};

// What fills a message's slots, each given by its name, so that no value
// lands in another's slot:
// ShowUserMessage(..., {{msFile, Path}, {msReason, Reason}}).
class TMessageSlots {
public:
  TMessageSlots() = default;
  TMessageSlots(std::initializer_list<TSlotValue> Given)
  {
    for (const TSlotValue& Filled : Given)
      Values.at(Filled.Slot) = Filled.Value;
  }
  // Slot's value; nothing when it was not filled.
  [[nodiscard]] std::optional<std::string_view> Find(TMessageSlot Slot) const
  {
    return Values.at(Slot);
  }

private:
  std::array<std::optional<std::string_view>, MessageSlotCount> Values = {};
};

// The sentence of Message in Japanese or in English, its slots filled in.
// A control character in a slot (U+0000 to U+001F, U+007F) is shown as
// U+FFFD, so that the sentence stays on one line and nothing in it hides. A
// slot that Slots does not fill stays as written, "{name}", so that a
// caller that forgets one shows in its tests rather than as a blank.
std::string FormatUserMessage(TUserMessage Message, bool Japanese, const TMessageSlots& Slots);

// The menu's text for a group of Count sites under Title (UTF-8), e.g.
// "辞書 (3 サイト)" or "Dictionaries (3 sites)".
std::string GroupItemTitle(std::string_view Title, std::size_t Count, bool Japanese);

// Shows Message, in the user's language, in a message box owned by Owner.
void ShowUserMessage(const TPlatform& Platform, std::intptr_t Owner, TUserMessage Message,
                     const TMessageSlots& Slots);

// The items of the menu of sites that are not sites.
enum TMenuText : std::uint8_t {
  mtQueryHeader,     // at the top, what the search will use: {query}
  mtNothingSelected, // at the top instead, for a selection that is empty once tidied
  mtNoSites,         // in place of the sites, for a settings file without any
  mtEditSites,       // the last item, which opens the user's own sites to edit
  mtOpenAddress,     // under the query, when it is one web address: {query}, that address
};

// The text of Menu in Japanese or in English, its slots filled in as a
// message's are.
std::string FormatMenuText(TMenuText Menu, bool Japanese, const TMessageSlots& Slots = {});

} // namespace kestrova
