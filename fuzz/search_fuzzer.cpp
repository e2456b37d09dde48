// The whole search command on the recording platform, with a random settings
// file, a random filter parameter and a random UTF-16 text. Input: one mode
// byte, two bytes of settings length (little-endian), the settings file's
// bytes, one byte of parameter length, the parameter buffer's bytes, then the
// text as UTF-16LE. The mode byte: low three bits 0-4 a settings file, 5
// none and 6 a directory (the built-in sites are read instead), 7 a file
// that cannot be opened; bit 3 a null text;
// bits 4-5 the buffer's size as the editor gives it: the bytes' count, half
// of it, 0, or -1; bit 6 a null buffer; bit 7 the platform is Wine.
//
// The parameter, read from the buffer as the exported filter reads it (in a
// heap block of exactly its bytes, so that a read past them is a finding),
// selects the engine: empty or "General", [General] with its defaults; else
// the named section alone (a group of sites opens at most ten). A search opens exactly Prefix +
// query + Suffix, as the settings reader reads them from the same bytes, once, or nothing when
// Prefix is empty; a settings file that cannot be read, or an engine the file lacks, opens nothing
// and shows one message on one line, owned by the window passed, and never reads the text; so does
// an address that starts with no scheme of two characters or more or with file: or shell:, a Url
// without a placeholder, an Encode that is a label of an encoding the plug-in does not send, and a
// Prefix and Suffix (or a Url without its placeholders) that alone pass the limit (2,083 UTF-16
// units, 960 under Wine). A Url opens one address that starts as it does, within the limit. The URL
// is never longer than the limit; Prefix and Suffix at it are opened alone. The query is letters,
// digits and %XX only, and it is the search of the longest leading part of the tidied text that
// fits (white space trimmed and collapsed, by a model of its own; whole characters; no space at its
// end): the text's UTF-8 as iconv writes it for the UTF-8 kind, which never asks for the code page,
// and otherwise its code-page bytes converted by the kind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "RecordingPlatform.h"
#include "platform/SystemPlatform.h"
#include "search/EngineSettings.h"
#include "search/FilterParameter.h"
#include "search/SearchCommand.h"
#include "search/SiteGroups.h"
#include "search/UserMessages.h"
#include "settings/BuiltInSettings.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsText.h"
#include "text/EncType.h"
#include "text/SjisConversions.h"
#include "text/UnsentEncodings.h"

using namespace kestrova;
using namespace kestrova::fuzz;
using kestrova::test::TRecordingPlatform;

namespace {

constexpr std::intptr_t EditorWindow = 0x7E57;

// The parameter as the editor's buffer defines it, without the reader.
std::string ModelParameter(const char* Buffer, int Size)
{
  std::string Bytes;
  for (int Index = 0; Buffer && Index < Size && Buffer[Index] != '\0'; ++Index)
    Bytes += Buffer[Index];
  return Bytes;
}

bool NamesGeneral(const std::string& Engine)
{
  if (Engine.empty())
    return true;
  std::string Upper = Engine;
  for (char& Char : Upper)
    if (Char >= 'a' && Char <= 'z')
      Char = static_cast<char>(Char - 'a' + 'A');
  return Upper == "GENERAL";
}

// ECMAScript's white space, as a browser trims and collapses it.
constexpr std::u16string_view WhiteSpace =
    u"\u0009\u000A\u000B\u000C\u000D\u0020\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005"
    u"\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF";

// The characters of the text, white space trimmed and each run of it one
// space; a surrogate pair is one character, and so is a lone surrogate.
std::vector<std::u16string> ModelTidy(std::u16string_view Text)
{
  std::vector<std::u16string> Characters;
  bool Space = false;
  for (std::size_t Index = 0; Index < Text.size(); ++Index) {
    if (WhiteSpace.find(Text[Index]) != WhiteSpace.npos) {
      Space = !Characters.empty();
      continue;
    }
    if (Space)
      Characters.push_back(u" ");
    Space = false;
    const bool Pair = Text[Index] >= 0xD800 && Text[Index] < 0xDC00 && Index + 1 < Text.size() &&
                      Text[Index + 1] >= 0xDC00 && Text[Index + 1] < 0xE000;
    Characters.push_back(std::u16string(Text.substr(Index, Pair ? 2 : 1)));
    Index += Pair;
  }
  return Characters;
}

// The first Count characters, without a space at their end.
std::u16string Part(const std::vector<std::u16string>& Characters, std::size_t Count)
{
  if (Count > 0 && Characters[Count - 1] == u" ")
    --Count;
  std::u16string Text;
  for (std::size_t Index = 0; Index < Count; ++Index)
    Text += Characters[Index];
  return Text;
}

// The bytes a kind sends for Text, before escaping.
std::string ModelConvert(const TPlatform& Posix, TEncType Kind, const std::u16string& Text)
{
  if (Kind == etUTF8)
    return ReferenceUtf8(Text);
  std::string Converted = Posix.WideToShiftJis(Text.data(), Text.size());
  if (Kind == etJIS)
    SjisToJis(std::string(Converted), Converted);
  else if (Kind == etEUC)
    SjisToEuc(std::string(Converted), Converted);
  return Converted;
}

std::size_t EscapedLength(const std::string& Bytes)
{
  std::size_t Length = 0;
  for (const char Byte : Bytes)
    Length += IsAsciiAlnum(static_cast<unsigned char>(Byte)) ? 1 : 3;
  return Length;
}

std::size_t Utf16Units(std::string_view Utf8)
{
  std::size_t Units = 0;
  for (const char Char : Utf8) {
    const unsigned char Byte = static_cast<unsigned char>(Char);
    Units += ((Byte & 0xC0) != 0x80) + (Byte >= 0xF0);
  }
  return Units;
}

// The places of a Url where the query goes, as browsers write them, and
// the Url up to the first.
std::size_t ModelPlaceholders(std::string_view Url, std::string& Start)
{
  std::size_t Count = 0, Bytes = 0;
  for (std::size_t Index = 0; Index < Url.size();) {
    const std::size_t Length = Url.compare(Index, 2, "%s") == 0               ? 2
                               : Url.compare(Index, 13, "{searchTerms}") == 0 ? 13
                                                                              : 0;
    if (Length == 0) {
      ++Index;
      continue;
    }
    if (Count++ == 0)
      Start = std::string(Url.substr(0, Index));
    Bytes += Length;
    Index += Length;
  }
  if (Count == 0)
    Start = std::string(Url);
  return Count == 0 ? 0 : Bytes;
}

// Whether an address that starts with Start goes to the shell: a scheme of
// two characters or more, neither file: nor shell:.
bool ModelOpens(const std::string& Start)
{
  const auto Letter = [](char Char) {
    return (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z');
  };
  std::size_t SchemeEnd = 0;
  while (SchemeEnd < Start.size() &&
         (Letter(Start[SchemeEnd]) ||
          (SchemeEnd > 0 &&
           ((Start[SchemeEnd] >= '0' && Start[SchemeEnd] <= '9') || Start[SchemeEnd] == '+' ||
            Start[SchemeEnd] == '-' || Start[SchemeEnd] == '.'))))
    ++SchemeEnd;
  if (SchemeEnd < 2 || SchemeEnd == Start.size() || Start[SchemeEnd] != ':')
    return false;
  std::string Scheme = Start.substr(0, SchemeEnd);
  for (char& Char : Scheme)
    if (Char >= 'A' && Char <= 'Z')
      Char = static_cast<char>(Char - 'A' + 'a');
  return Scheme != "file" && Scheme != "shell";
}

// The start of an address as a message shows it: 24 characters, then "…".
std::string ModelShownStart(const std::string& Start)
{
  std::size_t Characters = 0;
  for (std::size_t Index = 0; Index < Start.size(); ++Index)
    if ((static_cast<unsigned char>(Start[Index]) & 0xC0) != 0x80 && Characters++ == 24)
      return Start.substr(0, Index) + "\u2026";
  return Start;
}

bool ReadsTheText(const TRecordingPlatform& Platform)
{
  return Platform.CountCalls(kestrova::test::caWideToShiftJis) > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < 4)
    return 0;
  const unsigned Mode = Data[0];
  const std::size_t SettingsLength = std::min<std::size_t>(Data[1] | Data[2] << 8, Size - 4);
  const std::string File(reinterpret_cast<const char*>(Data + 3), SettingsLength);
  const std::uint8_t* const ParamStart = Data + 3 + SettingsLength;
  const std::size_t ParamLength = std::min<std::size_t>(ParamStart[0], Size - 4 - SettingsLength);
  const std::uint8_t* const TextBytes = ParamStart + 1 + ParamLength;
  const std::size_t Units = (Data + Size - TextBytes) / 2;
  // The text and its terminator in a block of their own, so that a read
  // past the terminator is a finding.
  const std::unique_ptr<char16_t[]> Text(new char16_t[Units + 1]);
  std::memcpy(Text.get(), TextBytes, Units * 2);
  Text[Units] = 0;
  const char16_t* const TextArgument = (Mode & 8) ? nullptr : Text.get();
  const std::u16string_view WholeText =
      TextArgument ? std::u16string_view(TextArgument) : std::u16string_view();

  const std::unique_ptr<char[]> Buffer(new char[ParamLength]);
  std::memcpy(Buffer.get(), ParamStart + 1, ParamLength);
  const int Sizes[] = {static_cast<int>(ParamLength), static_cast<int>(ParamLength / 2), 0, -1};
  const int BufferSize = Sizes[(Mode >> 4) & 3];
  const char* const BufferArgument = (Mode & 64) ? nullptr : Buffer.get();
  const std::string_view Engine = ReadFilterParameter(BufferArgument, BufferSize);
  KESTROVA_FUZZ_CHECK(Engine == ModelParameter(BufferArgument, BufferSize));

  TRecordingPlatform Platform;
  Platform.Wine = (Mode & 128) != 0;
  const unsigned FileKind = Mode & 7;
  const TPath Path = Platform.Directory + SettingsFileName;
  if (FileKind <= 4)
    Platform.Files[Path] = {TRecordingPlatform::TFile::fkRegular, File};
  else if (FileKind == 6)
    Platform.Files[Path] = {TRecordingPlatform::TFile::fkDirectory, ""};
  else if (FileKind == 7)
    Platform.Files[Path] = {TRecordingPlatform::TFile::fkUnreadable, ""};

  SearchCommand(Platform, TextArgument, Engine, EditorWindow);

  const auto ExpectOnlyMessage = [&](TUserMessage Message, const TMessageSlots& Slots) {
    KESTROVA_FUZZ_CHECK(Platform.OpenedUrls.empty());
    KESTROVA_FUZZ_CHECK(Platform.Messages.size() == 1);
    KESTROVA_FUZZ_CHECK(Platform.Messages[0].Owner == EditorWindow);
    KESTROVA_FUZZ_CHECK(Platform.Messages[0].Text == FormatUserMessage(Message, true, Slots));
    KESTROVA_FUZZ_CHECK(Platform.Messages[0].Text.find_first_of("\r\n") == std::string::npos);
    KESTROVA_FUZZ_CHECK(!ReadsTheText(Platform));
  };
  if (FileKind == 7) {
    ExpectOnlyMessage(umUnreadableSettings, {{msFile, Path}, {msReason, "Access denied"}});
    return 0;
  }

  const TSystemPlatform Posix;
  // Without a settings file (none, or a folder in its place), the built-in
  // sites are read as if they were one.
  const bool HasFile = FileKind <= 4;
  const TMemIniFile Settings(
      Posix, DecodeSettingsFile(HasFile ? File : std::string(BuiltInSettingsText())));
  std::string Prefix, Suffix, Encode, Template, Section = "General";
  if (NamesGeneral(std::string(Engine))) {
    Prefix = Settings.ReadString("General", "Prefix", DefaultPrefix);
    Suffix = Settings.ReadString("General", "Suffix", DefaultSuffix);
    Encode = Settings.ReadString("General", "Encode", DefaultEncode);
    Template = Settings.ReadString("General", "Url", "");
  } else {
    const std::string Name = Settings.NameFromAnsi(Engine);
    // A group opens each of its sites, or nothing and a message; its own
    // model is in the tests of groups. Here: never more than it may open.
    if (IsSiteGroup(Settings, Name)) {
      KESTROVA_FUZZ_CHECK(Platform.OpenedUrls.size() <= MaxGroupSites);
      KESTROVA_FUZZ_CHECK(Platform.Messages.size() <= 1);
      return 0;
    }
    const std::optional<std::string> Found = Settings.FindString(Name, "Prefix");
    Template = Settings.ReadString(Name, "Url", "");
    if (!Found && Template.empty()) {
      const std::string Shown = Posix.DecodeAnsiToUtf8(Engine);
      ExpectOnlyMessage(HasFile ? umMissingEngine : umMissingBuiltInEngine,
                        {{msFile, Path}, {msSection, Shown}});
      return 0;
    }
    Prefix = Found.value_or("");
    Section = Settings.ToUtf8(Name);
    Suffix = Settings.ReadString(Name, "Suffix", "");
    Encode = Settings.ReadString(Name, "Encode", "UTF8");
  }
  const TEncType Kind = StrToEncType(Encode);

  if (Prefix.empty() && Template.empty()) {
    KESTROVA_FUZZ_CHECK(Platform.Messages.empty());
    KESTROVA_FUZZ_CHECK(Platform.OpenedUrls.empty());
    KESTROVA_FUZZ_CHECK(!ReadsTheText(Platform));
    return 0;
  }
  // A Url leaves Prefix and Suffix unused; the address starts with its
  // part before the first placeholder.
  std::string Start = Prefix;
  const std::size_t PlaceholderBytes = Template.empty() ? 0 : ModelPlaceholders(Template, Start);
  if (!Template.empty() && PlaceholderBytes == 0) {
    ExpectOnlyMessage(umUrlWithoutPlaceholder, {{msFile, Path}, {msSection, Section}});
    return 0;
  }
  if (!ModelOpens(Start)) {
    const std::string Shown = ModelShownStart(Start);
    ExpectOnlyMessage(umAddressRefused, {{msFile, Path}, {msSection, Section}, {msValue, Shown}});
    return 0;
  }
  if (NamesUnsentEncoding(Encode)) {
    ExpectOnlyMessage(umUnsentEncoding, {{msFile, Path}, {msSection, Section}, {msValue, Encode}});
    return 0;
  }
  const std::size_t Limit = Platform.Wine ? 960 : 2083;
  const std::size_t Fixed = Template.empty() ? Utf16Units(Prefix) + Utf16Units(Suffix)
                                             : Utf16Units(Template) - PlaceholderBytes;
  if (Fixed > Limit) {
    const std::string FixedText = std::to_string(Fixed);
    const std::string LimitText = std::to_string(Limit);
    ExpectOnlyMessage(
        Template.empty() ? umAddressTooLong : umUrlTooLong,
        {{msFile, Path}, {msSection, Section}, {msLength, FixedText}, {msLimit, LimitText}});
    return 0;
  }
  KESTROVA_FUZZ_CHECK(Platform.Messages.empty());
  KESTROVA_FUZZ_CHECK(Platform.OpenedUrls.size() == 1);
  if (!Template.empty()) {
    // The query of a Url is modelled in the unit tables; here: the address
    // as written around it, within the limit.
    KESTROVA_FUZZ_CHECK(Platform.OpenedUrls[0].compare(0, Start.size(), Start) == 0);
    KESTROVA_FUZZ_CHECK(Utf16Units(Platform.OpenedUrls[0]) <= Limit);
    return 0;
  }
  const std::string& Url = Platform.OpenedUrls[0];
  KESTROVA_FUZZ_CHECK(Url.size() >= Prefix.size() + Suffix.size());
  KESTROVA_FUZZ_CHECK(Url.compare(0, Prefix.size(), Prefix) == 0);
  KESTROVA_FUZZ_CHECK(Url.compare(Url.size() - Suffix.size(), Suffix.size(), Suffix) == 0);
  const std::string Query = Url.substr(Prefix.size(), Url.size() - Prefix.size() - Suffix.size());
  std::string QueryBytes;
  KESTROVA_FUZZ_CHECK(PercentDecode(Query, QueryBytes));

  if (Fixed == Limit) {
    KESTROVA_FUZZ_CHECK(Query.empty());
    KESTROVA_FUZZ_CHECK(!ReadsTheText(Platform));
    return 0;
  }
  const std::size_t Room = Limit - Fixed;
  KESTROVA_FUZZ_CHECK(Utf16Units(Url) <= Limit);
  if (Kind == etUTF8)
    KESTROVA_FUZZ_CHECK(!ReadsTheText(Platform));

  // The longest part whose query fits: a longer part never has a shorter
  // query, so halving finds it; the part one character longer (one past a
  // space) must not fit.
  const std::vector<std::u16string> Characters = ModelTidy(WholeText);
  const auto Fits = [&](std::size_t Count) {
    return EscapedLength(ModelConvert(Posix, Kind, Part(Characters, Count))) <= Room;
  };
  std::size_t Low = 0, High = Characters.size() + 1;
  while (High - Low > 1) {
    const std::size_t Middle = Low + (High - Low) / 2;
    (Fits(Middle) ? Low : High) = Middle;
  }
  KESTROVA_FUZZ_CHECK(QueryBytes == ModelConvert(Posix, Kind, Part(Characters, Low)));
  if (Low < Characters.size()) {
    const std::size_t Longer = Characters[Low] == u" " ? Low + 2 : Low + 1;
    KESTROVA_FUZZ_CHECK(!Fits(std::min(Longer, Characters.size())));
  }
  return 0;
}
