// The settings reader on arbitrary file bytes: the three lookups of a search
// must agree with a line-by-line model of the INI rules, whatever the case
// in which the names are asked for.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "settings/MemIniFile.h"
#include "platform/SystemPlatform.h"

using namespace kestrova;
using namespace kestrova::fuzz;

namespace {

std::string_view StripBlanks(std::string_view s)
{
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
    s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z')
      x -= 0x20;
    if (y >= 'a' && y <= 'z')
      y -= 0x20;
    if (x != y)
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
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n')
      continue;
    TakeLine(Text.substr(Start, i - Start));
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
      ++i;
    Start = i + 1;
  }
  if (Start < Text.size())
    TakeLine(Text.substr(Start));
  return std::string(SectionSeen && Value ? *Value : Default);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string File(reinterpret_cast<const char*>(Data), Size);
  const TSystemPlatform Platform;
  const TMemIniFile Settings = TMemIniFile::FromText(Platform, File);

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
    FUZZ_CHECK(Value == ModelLookup(File, "General", Lookup.Key, Lookup.Default));
    FUZZ_CHECK(Value == Settings.ReadString("gENERAL", Lookup.OtherCase, Lookup.Default));
    if (Value != Lookup.Default) {
      // A value never holds a line end or a zero byte, and is stripped.
      FUZZ_CHECK(Value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
      FUZZ_CHECK(Value.empty() || (static_cast<unsigned char>(Value.front()) > 0x20 &&
                                   static_cast<unsigned char>(Value.back()) > 0x20));
    }
  }
  return 0;
}
