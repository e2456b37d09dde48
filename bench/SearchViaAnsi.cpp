#include "SearchViaAnsi.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <iconv.h>

#include "settings/MemIniFile.h"
#include "text/PercentEncode.h"
#include "platform/Platform.h"
#include "text/ScratchStore.h"
#include "search/SearchCommand.h"
#include "settings/SettingsLocation.h"
#include "text/Utf16ToUtf8.h"

namespace kestrova::bench {

namespace {

// Code page 932 bytes to UTF-16 in Dest (room for Capacity units), as the
// POSIX stand-in decoded them: a byte that does not decode becomes U+30FB.
// Returns the units written.
std::size_t DecodeCp932(const std::string& Src, char16_t* Dest, std::size_t Capacity)
{
  if (Src.empty())
    return 0;
  const iconv_t Handle = iconv_open("UTF-16LE", "CP932");
  if (Handle == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot decode code page 932");
  char* In = const_cast<char*>(Src.data());
  std::size_t InLeft = Src.size();
  char* Out = reinterpret_cast<char*>(Dest);
  std::size_t OutLeft = Capacity * sizeof(char16_t);
  while (InLeft > 0 &&
         iconv(Handle, &In, &InLeft, &Out, &OutLeft) == static_cast<std::size_t>(-1)) {
    if (errno == E2BIG || OutLeft < sizeof(char16_t))
      break;
    const char16_t Substitute = u'\u30FB';
    std::memcpy(Out, &Substitute, sizeof Substitute);
    Out += sizeof Substitute;
    OutLeft -= sizeof Substitute;
    ++In;
    --InLeft;
  }
  iconv_close(Handle);
  return (Capacity * sizeof(char16_t) - OutLeft) / sizeof(char16_t);
}

} // namespace

void SearchViaAnsi(const TPlatform& Platform, const char16_t* Text)
{
  std::string Prefix, Suffix;
  {
    const TMemIniFile Settings(Platform, SettingsPath(Platform));
    Prefix = Settings.ReadString("General", "Prefix", DefaultPrefix);
    Suffix = Settings.ReadString("General", "Suffix", DefaultSuffix);
    Settings.ReadString("General", "Encode", DefaultEncode);
  }
  if (Prefix.empty())
    return;
  std::string Ansi = Platform.WideToAnsi(Text, std::char_traits<char16_t>::length(Text));
  // Both stores exist before the decode; each goes as soon as the next step
  // has what it needs.
  const std::size_t n = Ansi.size();
  TStore<char16_t> Wide = AllocateZeroedStore<char16_t>(CheckedStoreSize(n, 2, 2));
  TStore<unsigned char> Utf8 = AllocateZeroedStore<unsigned char>(CheckedStoreSize(n, 3, 3));
  const std::size_t Units = DecodeCp932(Ansi, Wide.get(), 2 * n + 1);
  std::string().swap(Ansi);
  const unsigned char* const End = Utf16ToUtf8(Wide.get(), Units, Utf8.get());
  Wide.reset();
  std::string Bytes(reinterpret_cast<const char*>(Utf8.get()),
                    static_cast<std::size_t>(End - Utf8.get()));
  Utf8.reset();
  std::string Query;
  PercentEncode(std::move(Bytes), Query);
  // The URL inside the query's buffer where it has room, as the command
  // builds it.
  if (Query.capacity() >= Prefix.size() + Query.size() + Suffix.size()) {
    Query.insert(0, Prefix);
    Query += Suffix;
    Platform.OpenUrl(Query);
    return;
  }
  Platform.OpenUrl(Prefix + Query + Suffix);
}

void SearchFromMenu(const TPlatform& Platform, const char16_t* Text)
{
  SearchCommand(Platform, Text);
}

} // namespace kestrova::bench
