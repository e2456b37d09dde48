// The whole search command on the recording platform, with a random settings
// file, a random filter parameter and a random UTF-16 text. Input: one mode
// byte, two bytes of settings length (little-endian), the settings file's
// bytes, one byte of parameter length, the parameter buffer's bytes, then the
// text as UTF-16LE. The mode byte: low three bits 0-4 a settings file, 5
// none, 6 a directory, 7 a file that cannot be opened; bit 3 a null text;
// bits 4-5 the buffer's size as the editor gives it: the bytes' count, half
// of it, 0, or -1; bit 6 a null buffer.
//
// The parameter, read from the buffer as the exported filter reads it (in a
// heap block of exactly its bytes, so that a read past them is a finding),
// selects the engine: empty or "General", [General] with its defaults; else
// the named section alone. A search opens exactly Prefix + query + Suffix,
// as the settings reader reads them from the same bytes, once, or nothing
// when Prefix is empty or the settings cannot be read; the query is letters,
// digits and %XX only and decodes to the text's UTF-8 for the UTF-8 kind
// (which never asks for the code page), and otherwise to its code-page bytes
// converted by the selected kind. A named engine the file lacks opens nothing
// and shows one message, owned by the window passed, on one line, and never
// reads the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/EncodingKind.h"
#include "search/EngineMessage.h"
#include "search/FilterParameter.h"
#include "FuzzCheck.h"
#include "settings/MemIniFile.h"
#include "RecordingPlatform.h"
#include "search/SearchCommand.h"
#include "settings/SettingsLocation.h"
#include "text/SjisConversions.h"
#include "platform/SystemPlatform.h"

using namespace kestrova;
using namespace kestrova::fuzz;
using kestrova::test::TRecordingPlatform;

namespace {

constexpr std::intptr_t EditorWindow = 0x7E57;

// The parameter as the editor's buffer defines it, without the reader.
std::string ModelParameter(const char* Buffer, int Size)
{
  std::string Bytes;
  for (int i = 0; Buffer && i < Size && Buffer[i] != '\0'; ++i)
    Bytes += Buffer[i];
  return Bytes;
}

bool NamesGeneral(const std::string& Engine)
{
  if (Engine.empty())
    return true;
  std::string Upper = Engine;
  for (char& c : Upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return Upper == "GENERAL";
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
  std::u16string Text(Units, u'\0');
  std::memcpy(Text.data(), TextBytes, Units * 2);
  const char16_t* const TextArgument = (Mode & 8) ? nullptr : Text.c_str();

  const std::unique_ptr<char[]> Buffer(new char[ParamLength]);
  std::memcpy(Buffer.get(), ParamStart + 1, ParamLength);
  const int Sizes[] = {static_cast<int>(ParamLength), static_cast<int>(ParamLength / 2), 0, -1};
  const int BufferSize = Sizes[(Mode >> 4) & 3];
  const char* const BufferArgument = (Mode & 64) ? nullptr : Buffer.get();
  const std::string_view Engine = ReadFilterParameter(BufferArgument, BufferSize);
  FUZZ_CHECK(Engine == ModelParameter(BufferArgument, BufferSize));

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
    SearchCommand(Platform, TextArgument, Engine, EditorWindow);
    FUZZ_CHECK(FileKind != 7);
  } catch (const EPlatformError&) {
    FUZZ_CHECK(FileKind == 7);
    FUZZ_CHECK(Platform.OpenedUrls.empty());
    FUZZ_CHECK(Platform.Messages.empty());
    return 0;
  }

  const TSystemPlatform Posix;
  const TMemIniFile Settings = TMemIniFile::FromText(Posix, FileKind <= 4 ? File : std::string());
  std::string Prefix, Suffix, Encode;
  if (NamesGeneral(std::string(Engine))) {
    Prefix = Settings.ReadString("General", "Prefix", DefaultPrefix);
    Suffix = Settings.ReadString("General", "Suffix", DefaultSuffix);
    Encode = Settings.ReadString("General", "Encode", DefaultEncode);
  } else {
    const std::optional<std::string> Found = Settings.FindString(Engine, "Prefix");
    if (!Found) {
      FUZZ_CHECK(Platform.OpenedUrls.empty());
      FUZZ_CHECK(Platform.Messages.size() == 1);
      const TRecordingPlatform::TMessage& Message = Platform.Messages[0];
      FUZZ_CHECK(Message.Owner == EditorWindow);
      FUZZ_CHECK(Message.Text == MissingEngineMessage(true, Posix.DecodeAnsiToUtf8(Engine), Path));
      FUZZ_CHECK(Message.Text.find_first_of("\r\n") == std::string::npos);
      for (const std::string& Call : Platform.Calls)
        FUZZ_CHECK(Call != "WideToAnsi");
      return 0;
    }
    Prefix = *Found;
    Suffix = Settings.ReadString(Engine, "Suffix", "");
    Encode = Settings.ReadString(Engine, "Encode", "UTF8");
  }
  FUZZ_CHECK(Platform.Messages.empty());
  const TEncType Kind = StrToEncType(Encode);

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
