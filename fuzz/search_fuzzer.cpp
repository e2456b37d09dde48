// The whole search command on the recording platform, with a random settings
// file and a random UTF-16 text. Input: one mode byte (low three bits: 0-4 a
// settings file, 5 none, 6 a directory, 7 a file that cannot be opened; bit 3:
// a null text), two bytes of settings length (little-endian), the settings
// file's bytes, then the text as UTF-16LE.
//
// A search opens exactly Prefix + query + Suffix, as the settings reader reads
// them from the same bytes, once, or nothing when Prefix is empty or the
// settings cannot be read; the query is letters, digits and %XX only and
// decodes to the text's UTF-8 for the UTF-8 kind (which never asks for the
// code page), and otherwise to its code-page bytes converted by the kind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "EncodingKind.h"
#include "FuzzCheck.h"
#include "MemIniFile.h"
#include "RecordingPlatform.h"
#include "SearchCommand.h"
#include "SjisConversions.h"
#include "SystemPlatform.h"

using namespace kestrova;
using namespace kestrova::fuzz;
using kestrova::test::TRecordingPlatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < 3)
    return 0;
  const unsigned Mode = Data[0];
  const std::size_t SettingsLength = std::min<std::size_t>(Data[1] | Data[2] << 8, Size - 3);
  const std::string File(reinterpret_cast<const char*>(Data + 3), SettingsLength);
  const std::uint8_t* const TextBytes = Data + 3 + SettingsLength;
  const std::size_t Units = (Size - 3 - SettingsLength) / 2;
  std::u16string Text(Units, u'\0');
  std::memcpy(Text.data(), TextBytes, Units * 2);
  const char16_t* const TextArgument = (Mode & 8) ? nullptr : Text.c_str();

  TRecordingPlatform Platform;
  const unsigned FileKind = Mode & 7;
  const TPath Path = Platform.Directory + SettingsFileName;
  if (FileKind <= 4)
    Platform.Files[Path] = {TRecordingPlatform::TFile::Regular, File};
  else if (FileKind == 6)
    Platform.Files[Path] = {TRecordingPlatform::TFile::Directory, ""};
  else if (FileKind == 7)
    Platform.Files[Path] = {TRecordingPlatform::TFile::Unreadable, ""};

  try {
    SearchCommand(Platform, TextArgument);
    FUZZ_CHECK(FileKind != 7);
  } catch (const EPlatformError&) {
    FUZZ_CHECK(FileKind == 7);
    FUZZ_CHECK(Platform.OpenedUrls.empty());
    return 0;
  }

  const TSystemPlatform Posix;
  const TMemIniFile Settings = TMemIniFile::FromText(Posix, FileKind <= 4 ? File : std::string());
  const std::string Prefix = Settings.ReadString("General", "Prefix", DefaultPrefix);
  const std::string Suffix = Settings.ReadString("General", "Suffix", DefaultSuffix);
  const TEncType Kind = StrToEncType(Settings.ReadString("General", "Encode", DefaultEncode));

  if (Prefix.empty()) {
    FUZZ_CHECK(Platform.OpenedUrls.empty());
    for (const std::string& Call : Platform.Calls)
      FUZZ_CHECK(Call != "WideToAnsi");
    return 0;
  }
  FUZZ_CHECK(Platform.OpenedUrls.size() == 1);
  const std::string& Url = Platform.OpenedUrls[0];
  FUZZ_CHECK(Url.size() >= Prefix.size() + Suffix.size());
  FUZZ_CHECK(Url.compare(0, Prefix.size(), Prefix) == 0);
  FUZZ_CHECK(Url.compare(Url.size() - Suffix.size(), Suffix.size(), Suffix) == 0);
  std::string QueryBytes;
  FUZZ_CHECK(PercentDecode(
      std::string_view(Url).substr(Prefix.size(), Url.size() - Prefix.size() - Suffix.size()),
      QueryBytes));

  const std::size_t Length = TextArgument ? std::char_traits<char16_t>::length(TextArgument) : 0;
  if (Kind == etUTF8) {
    for (const std::string& Call : Platform.Calls)
      FUZZ_CHECK(Call != "WideToAnsi");
    FUZZ_CHECK(QueryBytes == ReferenceUtf8(std::u16string_view(Text.data(), Length)));
    return 0;
  }
  std::string Converted = Posix.WideToAnsi(TextArgument, Length);
  switch (Kind) {
  case etJIS:
    SjisToJis(std::string(Converted), Converted);
    break;
  case etEUC:
    SjisToEuc(std::string(Converted), Converted);
    break;
  default:
    break;
  }
  FUZZ_CHECK(QueryBytes == Converted);
  return 0;
}
