// The settings reader: an INI file loaded whole into memory and looked up by
// section and key. Names match after the platform's upper-casing; of sections
// and keys that occur twice, the last one counts; values come back as the
// bytes in the file, stripped of bytes up to 0x20 at both ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace kestrova {

class TMemIniFile {
public:
  // Loads the file at Path. No regular file there (nothing, or a directory)
  // leaves the reader empty; a file that cannot be read throws EPlatformError.
  TMemIniFile(const TPlatform& Platform, const TPath& Path);

  // A reader on Text as the content of a settings file.
  static TMemIniFile FromText(const TPlatform& Platform, std::string Text)
  {
    return TMemIniFile(Platform, std::move(Text), 0);
  }

  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  // The value of Key in the last section named Section, or Default when that
  // section or key is missing.
  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;

  // The value of Key in the last section named Section, or nothing when that
  // section or key is missing. A key with an empty value is found, empty.
  std::optional<std::string> FindString(std::string_view Section, std::string_view Key) const;

private:
  TMemIniFile(const TPlatform& Platform, std::string Text, int);

  struct TSpan {
    std::size_t Offset;
    std::size_t Length;
  };
  // One entry: its name (upper-cased, in UpperNames) and value (in Text).
  struct TEntry {
    TSpan Name;
    TSpan Value;
  };
  struct TSection {
    TSpan Name;             // in UpperNames
    std::size_t FirstEntry; // index into Entries
    std::size_t EntryCount;
  };

  void Parse();
  TSpan AddUpperName(std::string_view Name);
  std::string_view UpperName(TSpan Span) const;

  const TPlatform& Platform;
  std::string Text;       // the file's bytes
  std::string UpperNames; // every section and entry name, upper-cased
  std::vector<TSection> Sections;
  std::vector<TEntry> Entries;
};

} // namespace kestrova
