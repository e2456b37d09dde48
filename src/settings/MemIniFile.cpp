#include "settings/MemIniFile.h"

#include <cstring>
#include <utility>

namespace kestrova {

namespace {

// Bytes up to 0x20 (space, tab and the control bytes) are stripped from both
// ends of lines, names and values; bytes 0x80 and above are kept.
inline bool IsBlank(char c)
{
  return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Strip(std::string_view s)
{
  std::size_t Begin = 0, End = s.size();
  while (Begin < End && IsBlank(s[Begin]))
    ++Begin;
  while (End > Begin && IsBlank(s[End - 1]))
    --End;
  return s.substr(Begin, End - Begin);
}

} // namespace

TMemIniFile::TMemIniFile(const TPlatform& Platform, const TPath& Path) : Platform(Platform)
{
  // No regular file (nothing, or a directory) means an empty reader; a file
  // that is there but cannot be read fails the whole reader.
  if (Platform.IsRegularFile(Path)) {
    Text = Platform.ReadWholeFile(Path);
    Parse();
  }
}

TMemIniFile::TMemIniFile(const TPlatform& Platform, std::string Text, int)
    : Platform(Platform), Text(std::move(Text))
{
  Parse();
}

TMemIniFile::TSpan TMemIniFile::AddUpperName(std::string_view Name)
{
  const TSpan Span{UpperNames.size(), Name.size()};
  UpperNames.append(Name);
  Platform.UpperCase(&UpperNames[Span.Offset], Span.Length);
  return Span;
}

std::string_view TMemIniFile::UpperName(TSpan Span) const
{
  return std::string_view(UpperNames).substr(Span.Offset, Span.Length);
}

void TMemIniFile::Parse()
{
  // The text ends at its first zero byte, if it holds one.
  const std::string_view All(Text.data(), std::strlen(Text.c_str()));
  std::size_t Pos = 0;
  while (Pos < All.size()) {
    // A line ends at CR LF, a lone CR or a lone LF.
    std::size_t End = Pos;
    while (End < All.size() && All[End] != '\r' && All[End] != '\n')
      ++End;
    const std::string_view Line = Strip(All.substr(Pos, End - Pos));
    Pos = End + 1;
    if (End + 1 < All.size() && All[End] == '\r' && All[End + 1] == '\n')
      ++Pos;

    if (Line.empty()) {
      // blank line
    } else if (Line.front() == ';') {
      // comment: only at the start of a line
    } else if (Line.front() == '[' && Line.size() >= 2 && Line.back() == ']') {
      // section header: a new section even when the name came before
      Sections.push_back({AddUpperName(Strip(Line.substr(1, Line.size() - 2))), Entries.size(), 0});
    } else if (Sections.empty()) {
      // anything before the first section header
    } else if (const std::size_t Equals = Line.find('='); Equals != Line.npos) {
      // entry: name before the first "=", value after it, both stripped
      const std::string_view Value = Strip(Line.substr(Equals + 1));
      const TSpan ValueSpan{static_cast<std::size_t>(Value.data() - Text.data()), Value.size()};
      Entries.push_back({AddUpperName(Strip(Line.substr(0, Equals))), ValueSpan});
      ++Sections.back().EntryCount;
    } else {
      // a line without "=": part of the section, but no entry
    }
  }
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Key,
                                    std::string_view Default) const
{
  std::optional<std::string> Found = FindString(Section, Key);
  return Found ? std::move(*Found) : std::string(Default);
}

std::optional<std::string> TMemIniFile::FindString(std::string_view Section,
                                                   std::string_view Key) const
{
  std::string WantedSection(Section), WantedKey(Key);
  Platform.UpperCase(WantedSection.data(), WantedSection.size());
  Platform.UpperCase(WantedKey.data(), WantedKey.size());

  // The last section of the name is the only one consulted, and in it the
  // last entry of the name wins.
  for (std::size_t s = Sections.size(); s > 0; --s) {
    const TSection& Found = Sections[s - 1];
    if (UpperName(Found.Name) != WantedSection)
      continue;
    for (std::size_t e = Found.FirstEntry + Found.EntryCount; e > Found.FirstEntry; --e) {
      const TEntry& Entry = Entries[e - 1];
      if (UpperName(Entry.Name) == WantedKey)
        return Text.substr(Entry.Value.Offset, Entry.Value.Length);
    }
    break;
  }
  return std::nullopt;
}

} // namespace kestrova
