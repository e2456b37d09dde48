#include "settings/MemIniFile.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "text/AsciiCase.h"

namespace kestrova {

namespace {

// Bytes up to 0x20 (space, tab and the control characters) are stripped
// from both ends of lines, names and values; bytes 0x80 and above are kept.
// In UTF-8 these are the characters U+0000 to U+0020, in the ANSI code pages
// the same, as no byte of a double-byte character is below 0x40.
inline bool IsBlank(char Byte)
{
  return static_cast<unsigned char>(Byte) <= 0x20;
}

} // namespace

std::string_view StripBlanks(std::string_view Text)
{
  std::size_t Begin = 0, End = Text.size();
  while (Begin < End && IsBlank(Text[Begin]))
    ++Begin;
  while (End > Begin && IsBlank(Text[End - 1]))
    --End;
  return Text.substr(Begin, End - Begin);
}

TMemIniFile::TMemIniFile(const TPlatform& Platform, TSettingsText Decoded)
    : AnsiCodePage(Platform), Text(std::move(Decoded))
{
  Parse();
}

void TMemIniFile::Fold(char* Name, std::size_t Length) const
{
  if (Text.Encoding == teAnsi) {
    AnsiCodePage.UpperCase(Name, Length);
    return;
  }
  for (std::size_t Index = 0; Index < Length; ++Index)
    Name[Index] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(Name[Index])));
}

TMemIniFile::TSpan TMemIniFile::AddFoldedName(std::string_view Name)
{
  const TSpan Span{FoldedNames.size(), Name.size()};
  FoldedNames.append(Name);
  Fold(&FoldedNames[Span.Offset], Span.Length);
  return Span;
}

std::string_view TMemIniFile::FoldedName(TSpan Span) const
{
  return std::string_view(FoldedNames).substr(Span.Offset, Span.Length);
}

std::string_view TMemIniFile::Written(TSpan Span) const
{
  return std::string_view(Text.Bytes).substr(Span.Offset, Span.Length);
}

void TMemIniFile::Parse()
{
  // The text ends at its first zero byte, if it holds one.
  const std::string_view All(Text.Bytes.data(), std::strlen(Text.Bytes.c_str()));
  const auto SpanOf = [&](std::string_view Part) {
    return TSpan{static_cast<std::size_t>(Part.data() - All.data()), Part.size()};
  };
  std::size_t Pos = 0;
  while (Pos < All.size()) {
    // A line ends at CR LF, a lone CR or a lone LF.
    std::size_t End = Pos;
    while (End < All.size() && All[End] != '\r' && All[End] != '\n')
      ++End;
    const std::string_view Line = StripBlanks(All.substr(Pos, End - Pos));
    Pos = End + 1;
    if (End + 1 < All.size() && All[End] == '\r' && All[End + 1] == '\n')
      ++Pos;

    if (Line.empty()) {
      // blank line
    } else if (Line.front() == ';') {
      // comment: only at the start of a line
    } else if (Line.front() == '[' && Line.size() >= 2 && Line.back() == ']') {
      // section header: a new section even when the name came before
      const std::string_view Name = StripBlanks(Line.substr(1, Line.size() - 2));
      Sections.push_back({SpanOf(Name), AddFoldedName(Name), Entries.size(), 0});
    } else if (Sections.empty()) {
      // anything before the first section header
    } else if (const std::size_t Equals = Line.find('='); Equals != Line.npos) {
      // entry: name before the first "=", value after it, both stripped
      Entries.push_back({AddFoldedName(StripBlanks(Line.substr(0, Equals))),
                         SpanOf(StripBlanks(Line.substr(Equals + 1)))});
      ++Sections.back().EntryCount;
    } else {
      // a line without "=": part of the section, but no entry
    }
  }
}

std::string TMemIniFile::NameFromAnsi(std::string_view Name) const
{
  return Text.Encoding == teAnsi ? std::string(Name) : AnsiCodePage.DecodeAnsiToUtf8(Name);
}

std::string TMemIniFile::ToUtf8(std::string_view Written) const
{
  return Text.Encoding == teAnsi ? AnsiCodePage.DecodeAnsiToUtf8(Written) : std::string(Written);
}

std::string TMemIniFile::FoldedCopy(std::string_view Name) const
{
  std::string Folded(Name);
  Fold(Folded.data(), Folded.size());
  return Folded;
}

bool TMemIniFile::NamesMatch(std::string_view Name, std::string_view Other) const
{
  return FoldedCopy(Name) == FoldedCopy(Other);
}

std::optional<std::string_view> TMemIniFile::FindWritten(std::string_view Section,
                                                         std::string_view Key) const
{
  const std::string WantedSection = FoldedCopy(Section), WantedKey = FoldedCopy(Key);

  // The last section of the name is the only one consulted, and in it the
  // last entry of the name wins.
  for (std::size_t SectionEnd = Sections.size(); SectionEnd > 0; --SectionEnd) {
    const TSection& Found = Sections[SectionEnd - 1];
    if (FoldedName(Found.Folded) != WantedSection)
      continue;
    for (std::size_t EntryEnd = Found.FirstEntry + Found.EntryCount; EntryEnd > Found.FirstEntry;
         --EntryEnd) {
      const TEntry& Entry = Entries[EntryEnd - 1];
      if (FoldedName(Entry.Name) == WantedKey)
        return Written(Entry.Value);
    }
    break;
  }
  return std::nullopt;
}

std::optional<std::string> TMemIniFile::FindString(std::string_view Section,
                                                   std::string_view Key) const
{
  const std::optional<std::string_view> Found = FindWritten(Section, Key);
  if (!Found)
    return std::nullopt;
  return ToUtf8(*Found);
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Key,
                                    std::string_view Default) const
{
  std::optional<std::string> Found = FindString(Section, Key);
  return Found ? std::move(*Found) : std::string(Default);
}

std::vector<std::string_view> TMemIniFile::SectionNames() const
{
  // Each name's last section, then the names in the order of their first
  // sections; a name once listed is marked with Sections.size().
  std::unordered_map<std::string_view, std::size_t> LastOf;
  for (std::size_t Index = 0; Index < Sections.size(); ++Index)
    LastOf[FoldedName(Sections[Index].Folded)] = Index;
  std::vector<std::string_view> Names;
  for (const TSection& Section : Sections) {
    std::size_t& Last = LastOf.find(FoldedName(Section.Folded))->second;
    if (Last == Sections.size())
      continue;
    Names.push_back(Written(Sections[Last].Name));
    Last = Sections.size();
  }
  return Names;
}

} // namespace kestrova
