#include "HmFilter.h"

#include <string>
#include <utility>

#include "AnsiToUtf8.h"
#include "EncodingKind.h"
#include "MemIniFile.h"
#include "PercentEncode.h"
#include "SjisConversions.h"
#include "SystemPlatform.h"

namespace {

// The filter's names. FunctionName and EnglishName share the one text.
constexpr char FilterName[] = "Kestrova";
// ケストロバ in Shift_JIS (code page 932).
constexpr char FilterNameJapanese[] = "\x83\x50\x83\x58\x83\x67\x83\x8D\x83\x6F";

constexpr std::uint32_t InterfaceVersion = 0x00010001;

} // namespace

extern "C" {

// Constant-initialised, so it lies in read-only data and nothing runs at load.
constexpr THmFilterEntry FilterTable[2] = {
    {sizeof(THmFilterEntry), FilterName, FilterNameJapanese, FilterName, 'W', {0, 0, 0}},
    {0, nullptr, nullptr, nullptr, 0, {0, 0, 0}},
};

// Each export pins the module on its first use (see KeepModuleLoaded): the
// editor enumerates the filters right after loading a plug-in, so even a
// module that is never applied is pinned before it is first unloaded.

const THmFilterEntry* KESTROVA_CDECL EnumHidemaruFilter()
{
  kestrova::KeepModuleLoaded();
  return FilterTable;
}

std::uint32_t KESTROVA_CDECL HidemaruFilterGetVersion()
{
  kestrova::KeepModuleLoaded();
  return InterfaceVersion;
}

std::intptr_t KESTROVA_CDECL Kestrova(std::intptr_t /*Window*/, const char16_t* Text)
{
  // The editor hosts this code: no failure may reach it. A failed search has
  // opened nothing, so there is nothing to undo and nothing to report.
  try {
    kestrova::KeepModuleLoaded();
    const kestrova::TSystemPlatform Platform;
    kestrova::SearchCommand(Platform, Text);
  } catch (...) {
  }
  return 0;
}

} // extern "C"

namespace kestrova {

namespace {

std::size_t WideLength(const char16_t* Text)
{
  std::size_t n = 0;
  if (Text)
    while (Text[n] != 0)
      ++n;
  return n;
}

// Prefix + Query + Suffix, with the size checked before anything is joined.
// The escaped text's buffer has room for 3 bytes per byte it escaped, so the
// URL is usually built inside it (Prefix moved in front, Suffix appended)
// rather than in a second buffer of the same size; the query is gone once
// the URL exists.
std::string JoinUrl(const std::string& Prefix, std::string Query, const std::string& Suffix)
{
  const std::size_t Max = Query.max_size();
  if (Query.size() > Max - Prefix.size() || Suffix.size() > Max - Prefix.size() - Query.size())
    throw std::length_error("search URL too long");
  const std::size_t Size = Prefix.size() + Query.size() + Suffix.size();
  if (Query.capacity() >= Size) {
    Query.insert(0, Prefix);
    Query += Suffix;
    return Query;
  }
  std::string Url;
  Url.reserve(Size);
  Url += Prefix;
  Url += Query;
  Url += Suffix;
  return Url;
}

} // namespace

void SearchCommand(const TPlatform& Platform, const char16_t* Text)
{
  std::string Prefix, Suffix;
  TEncType Kind;
  {
    // The reader lives only while the three settings are read.
    const TMemIniFile Settings(Platform, JoinPath(Platform.HostDirectory(), SettingsFileName));
    Prefix = Settings.ReadString("General", "Prefix", DefaultPrefix);
    Suffix = Settings.ReadString("General", "Suffix", DefaultSuffix);
    Kind = StrToEncType(Settings.ReadString("General", "Encode", DefaultEncode));
  }
  if (Prefix.empty())
    return;

  std::string Bytes = Platform.WideToAnsi(Text, WideLength(Text));
  // Each step hands its input on by value, so every buffer goes as soon as
  // the next step has what it needs.
  std::string Converted;
  switch (Kind) {
  case etJIS:
    SjisToJis(std::move(Bytes), Converted);
    break;
  case etEUC:
    SjisToEuc(std::move(Bytes), Converted);
    break;
  case etUTF8:
    AnsiToUtf8(Platform, std::move(Bytes), Converted);
    break;
  case etSJIS:
  default:
    Converted = std::move(Bytes);
    break;
  }
  std::string Query;
  PercentEncode(std::move(Converted), Query);
  // A statement of its own, so that nothing but the URL is held while the
  // shell opens it.
  const std::string Url = JoinUrl(Prefix, std::move(Query), Suffix);
  Platform.OpenUrl(Url);
}

} // namespace kestrova
