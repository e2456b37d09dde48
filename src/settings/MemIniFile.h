// The settings reader: the text of a settings file, cut into sections and
// entries once, and looked up by section and key. Names match as the text's
// encoding folds them (see TMemIniFile); of sections and keys that occur
// twice, the last one counts; values come back as UTF-8, stripped of
// characters up to U+0020 at both ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "settings/SettingsText.h"

namespace kestrova {

// Text stripped of the bytes up to 0x20 (space, tab and the control
// characters) at both ends, as lines, names and values are.
std::string_view StripBlanks(std::string_view Text);

class TMemIniFile {
public:
  // Parses the decoded text of a settings file. Names are folded for
  // matching: in an ANSI text as the system upper-cases names in the code
  // page (TPlatform::UpperCase), in a UTF-8 text only the ASCII letters.
  TMemIniFile(const TPlatform& Platform, TSettingsText Decoded);

  TMemIniFile(TMemIniFile&&) = default;
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  // A name in the thread's ANSI code page (as the filter's parameter comes)
  // as this text writes names, for lookups.
  std::string NameFromAnsi(std::string_view Name) const;

  // Text as this text writes it (a section's name, say) in UTF-8.
  std::string ToUtf8(std::string_view Written) const;

  // The value of Key in the last section named Section (both as this text
  // writes names), in UTF-8; nothing when that section or key is missing. A
  // key with an empty value is found, empty.
  std::optional<std::string> FindString(std::string_view Section, std::string_view Key) const;

  // The value of Key in the last section named Section, as this text writes
  // it (for a value that lists section names); nothing as for FindString.
  std::optional<std::string_view> FindWritten(std::string_view Section, std::string_view Key) const;

  // Whether two names (as this text writes them) name the same section.
  bool NamesMatch(std::string_view Name, std::string_view Other) const;

  // The same with Default (UTF-8) for a missing section or key.
  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;

  // Each name of a section once, in the order the names first appear, as
  // the last section of that name writes it: the one whose keys count.
  std::vector<std::string_view> SectionNames() const;

private:
  struct TSpan {
    std::size_t Offset;
    std::size_t Length;
  };
  // One entry: its name (folded, in FoldedNames) and value (in the text).
  struct TEntry {
    TSpan Name;
    TSpan Value;
  };
  struct TSection {
    TSpan Name;             // as written, in the text
    TSpan Folded;           // in FoldedNames
    std::size_t FirstEntry; // index into Entries
    std::size_t EntryCount;
  };

  void Parse();
  std::string FoldedCopy(std::string_view Name) const;
  TSpan AddFoldedName(std::string_view Name);
  void Fold(char* Name, std::size_t Length) const;
  std::string_view FoldedName(TSpan Span) const;
  std::string_view Written(TSpan Span) const;

  const TPlatform& AnsiCodePage; // what folds and decodes names in the ANSI code page
  TSettingsText Text;
  std::string FoldedNames; // every section and entry name, folded
  std::vector<TSection> Sections;
  std::vector<TEntry> Entries;
};

} // namespace kestrova
