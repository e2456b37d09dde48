#include "search/SearchCommand.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "text/EncodingKind.h"
#include "search/EngineMessage.h"
#include "search/EngineSettings.h"
#include "settings/MemIniFile.h"
#include "text/PercentEncode.h"
#include "platform/Platform.h"
#include "settings/SettingsLocation.h"
#include "text/SjisConversions.h"
#include "text/Utf16ToUtf8.h"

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

void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner)
{
  // The one place the settings file is chosen: the reader and the message
  // about it use the same path.
  const TPath Path = SettingsPath(Platform);
  std::optional<TEngineSettings> Found;
  {
    // The reader lives only while the engine's settings are read.
    const TMemIniFile Settings(Platform, Path);
    Found = ReadEngineSettings(Settings, Engine);
  }
  if (!Found) {
    ReportMissingEngine(Platform, Owner, Engine, Path);
    return;
  }
  const auto& [Prefix, Suffix, Kind] = *Found;
  if (Prefix.empty())
    return;

  // UTF-8 can carry every character of the host's text, so that kind
  // encodes the text itself. The others start from its bytes in the thread's
  // ANSI code page (Shift_JIS on a Japanese system), where what the code page
  // cannot hold has become its best fit or "?": those encodings could not
  // carry it either. Each step hands its input on by value, so every buffer
  // goes as soon as the next step has what it needs.
  const std::size_t Length = WideLength(Text);
  std::string Converted;
  if (Kind == etUTF8) {
    Utf16ToUtf8(std::u16string_view(Text, Length), Converted);
  } else {
    std::string Bytes = Platform.WideToAnsi(Text, Length);
    switch (Kind) {
    case etJIS:
      SjisToJis(std::move(Bytes), Converted);
      break;
    case etEUC:
      SjisToEuc(std::move(Bytes), Converted);
      break;
    case etSJIS:
    default:
      Converted = std::move(Bytes);
      break;
    }
  }
  std::string Query;
  PercentEncode(std::move(Converted), Query);
  // A statement of its own, so that nothing but the URL is held while the
  // shell opens it.
  const std::string Url = JoinUrl(Prefix, std::move(Query), Suffix);
  Platform.OpenUrl(Url);
}

} // namespace kestrova
