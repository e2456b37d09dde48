// The settings file's decoding and reader on arbitrary file bytes: the file
// is read as UTF-8 exactly when a model says it is (a mark, or well-formed
// UTF-8 by iconv with a high byte), UTF-16 as its characters, and the three
// lookups of a search agree with a line-by-line model of the INI rules on
// the decoded text, whatever the case in which the names are asked for.
// Every fourth input is taken as UTF-16 and given a byte-order mark, so that
// files in every encoding come up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/SystemPlatform.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using namespace kestrova::fuzz;

namespace {

std::string_view StripBlanks(std::string_view Text)
{
  while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= 0x20)
    Text.remove_prefix(1);
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= 0x20)
    Text.remove_suffix(1);
  return Text;
}

bool SameName(std::string_view Left, std::string_view Right)
{
  if (Left.size() != Right.size())
    return false;
  for (std::size_t Index = 0; Index < Left.size(); ++Index) {
    unsigned char LeftByte = static_cast<unsigned char>(Left[Index]),
                  RightByte = static_cast<unsigned char>(Right[Index]);
    if (LeftByte >= 'a' && LeftByte <= 'z')
      LeftByte -= 0x20;
    if (RightByte >= 'a' && RightByte <= 'z')
      RightByte -= 0x20;
    if (LeftByte != RightByte)
      return false;
  }
  return true;
}

// The model: a single pass that restarts its answer at every header of the
// wanted section, so the last such section and its last entry win.
std::string ModelLookup(std::string_view File, std::string_view Section, std::string_view Key,
                        std::string_view Default)
{
  const std::string_view Text = UpToZero(File);
  bool InWanted = false;
  std::optional<std::string_view> Value;
  bool SectionSeen = false;

  const auto TakeLine = [&](std::string_view Raw) {
    const std::string_view Line = StripBlanks(Raw);
    if (Line.empty() || Line.front() == ';')
      return;
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      InWanted = SameName(StripBlanks(Line.substr(1, Line.size() - 2)), Section);
      if (InWanted) {
        SectionSeen = true;
        Value.reset();
      }
      return;
    }
    const std::size_t Equals = Line.find('=');
    if (InWanted && Equals != Line.npos && SameName(StripBlanks(Line.substr(0, Equals)), Key))
      Value = StripBlanks(Line.substr(Equals + 1));
  };

  std::size_t Start = 0;
  for (std::size_t Index = 0; Index < Text.size(); ++Index) {
    if (Text[Index] != '\r' && Text[Index] != '\n')
      continue;
    TakeLine(Text.substr(Start, Index - Start));
    if (Text[Index] == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n')
      ++Index;
    Start = Index + 1;
  }
  if (Start < Text.size())
    TakeLine(Text.substr(Start));
  return std::string(SectionSeen && Value ? *Value : Default);
}

// Whether glibc's iconv takes the bytes as UTF-8.
bool IconvTakesUtf8(std::string_view Bytes)
{
  static const iconv_t Handle = iconv_open("UTF-16LE", "UTF-8");
  KESTROVA_FUZZ_CHECK(Handle != reinterpret_cast<iconv_t>(-1));
  std::string Out(2 * Bytes.size() + 2, '\0');
  char* In = const_cast<char*>(Bytes.data());
  std::size_t InLeft = Bytes.size();
  char* OutPos = Out.data();
  std::size_t OutLeft = Out.size();
  iconv(Handle, nullptr, nullptr, nullptr, nullptr);
  return iconv(Handle, &In, &InLeft, &OutPos, &OutLeft) != static_cast<std::size_t>(-1);
}

// The model's reading of a file: its text, whether that is UTF-8, and
// whether the model knows the text at all (a UTF-8 file with a mark and
// bytes that are no UTF-8 is repaired, which it leaves to the unit tests).
struct TModelText {
  std::string Text;
  bool Utf8;
  bool Known = true;
};

TModelText ModelDecode(std::string_view File)
{
  if (File.substr(0, 3) == "\xEF\xBB\xBF") {
    const std::string_view Text = UpToZero(File.substr(3));
    return {std::string(Text), true, IconvTakesUtf8(Text)};
  }
  if (File.substr(0, 2) == "\xFF\xFE" || File.substr(0, 2) == "\xFE\xFF") {
    const bool Big = File[0] == '\xFE';
    std::u16string Units;
    std::size_t Index = 2;
    for (; Index + 1 < File.size(); Index += 2) {
      const unsigned First = static_cast<unsigned char>(File[Index]);
      const unsigned Second = static_cast<unsigned char>(File[Index + 1]);
      const char16_t Unit = static_cast<char16_t>(Big ? First << 8 | Second : Second << 8 | First);
      if (Unit == 0)
        break;
      Units += Unit;
    }
    std::string Text = ReferenceUtf8(Units);
    if (Index + 1 == File.size())
      Text += "\xEF\xBF\xBD";
    return {Text, true};
  }
  const std::string_view Text = UpToZero(File);
  const bool High = std::any_of(Text.begin(), Text.end(),
                                [](char Char) { return static_cast<unsigned char>(Char) >= 0x80; });
  return {std::string(Text), High && IconvTakesUtf8(Text)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  std::string File(reinterpret_cast<const char*>(Data), Size);
  // Every fourth input as UTF-16 with a mark: each byte its own unit.
  if (Size > 0 && Data[0] % 4 == 3) {
    std::string Wide = Data[0] % 8 == 3 ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t Index = 1; Index < Size; ++Index) {
      const char Units[2] = {Data[0] % 8 == 3 ? File[Index] : '\0',
                             Data[0] % 8 == 3 ? '\0' : File[Index]};
      Wide.append(Units, 2);
    }
    File = Wide;
  }
  const TSystemPlatform Platform;
  const TSettingsText Text = DecodeSettingsFile(File);
  const TModelText Model = ModelDecode(File);
  KESTROVA_FUZZ_CHECK((Text.Encoding == teUtf8) == Model.Utf8);
  if (Model.Known)
    KESTROVA_FUZZ_CHECK(Text.Bytes == Model.Text);
  if (Text.Encoding == teUtf8)
    KESTROVA_FUZZ_CHECK(IconvTakesUtf8(Text.Bytes));
  const TMemIniFile Settings(Platform, Text);

  static constexpr struct {
    const char* Key;
    const char* OtherCase;
    const char* Default;
  } Lookups[] = {
      {"Prefix", "pREFIX", "(default prefix)"},
      {"Suffix", "SUFFIX", "(default suffix)"},
      {"Encode", "encode", "(default encode)"},
  };
  for (const auto& Lookup : Lookups) {
    const std::string Value = Settings.ReadString("General", Lookup.Key, Lookup.Default);
    std::string Expected = ModelLookup(Text.Bytes, "General", Lookup.Key, Lookup.Default);
    // Values come back as UTF-8, from the ANSI code page where the file is
    // in it.
    if (Text.Encoding == teAnsi && Expected != Lookup.Default)
      Expected = Platform.DecodeAnsiToUtf8(Expected);
    KESTROVA_FUZZ_CHECK(Value == Expected);
    KESTROVA_FUZZ_CHECK(Value == Settings.ReadString("gENERAL", Lookup.OtherCase, Lookup.Default));
    if (Value != Lookup.Default) {
      // A value never holds a line end or a zero byte, and is stripped.
      KESTROVA_FUZZ_CHECK(Value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
      KESTROVA_FUZZ_CHECK(Value.empty() || (static_cast<unsigned char>(Value.front()) > 0x20 &&
                                            static_cast<unsigned char>(Value.back()) > 0x20));
    }
  }
  return 0;
}
