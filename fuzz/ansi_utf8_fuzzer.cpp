// ANSI code page bytes to UTF-8 on the POSIX stand-in (code page 932), and
// the UTF-16 to UTF-8 loop on arbitrary code units, surrogates included: the
// output is strict UTF-8 with no zero byte, within 3 bytes per input unit, and
// decodes to the very code units it came from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "AnsiToUtf8.h"
#include "FuzzCheck.h"
#include "SystemPlatform.h"

using namespace kestrova;
using namespace kestrova::fuzz;

namespace {

void CheckAnsiToUtf8(const std::string& Src)
{
  static const TSystemPlatform Platform;
  std::string Utf8 = "stale";
  AnsiToUtf8(Platform, Src, Utf8);
  FUZZ_CHECK(Utf8.find('\0') == std::string::npos);
  FUZZ_CHECK(Utf8.size() <= 3 * Src.size());
  std::u16string Decoded;
  FUZZ_CHECK(DecodeUtf8(Utf8, Decoded));

  // The same code units as the code page gives, up to the first zero unit.
  std::u16string Wide(2 * Src.size() + 2, u'\0');
  const std::size_t n = Platform.AnsiToWide(reinterpret_cast<const unsigned char*>(Src.data()),
                                            Src.size(), Wide.data(), Wide.size() - 1);
  Wide.resize(n);
  Wide.resize(std::char_traits<char16_t>::length(Wide.c_str()));
  FUZZ_CHECK(Decoded == Wide);
}

void CheckUtf16ToUtf8(const std::uint8_t* Data, std::size_t Size)
{
  const std::size_t Count = Size / 2;
  std::u16string Units(Count, u'\0');
  std::memcpy(Units.data(), Data, Count * 2);
  Units.resize(std::char_traits<char16_t>::length(Units.c_str()));

  // Exactly the room the loop may use, so that a byte too many is caught.
  const std::unique_ptr<unsigned char[]> Out(new unsigned char[3 * Units.size()]);
  const unsigned char* const End = Utf16ToUtf8(Units.c_str(), Out.get());
  FUZZ_CHECK(End >= Out.get() && End <= Out.get() + 3 * Units.size());
  const std::string Utf8(reinterpret_cast<const char*>(Out.get()),
                         static_cast<std::size_t>(End - Out.get()));
  FUZZ_CHECK(Utf8.find('\0') == std::string::npos);
  std::u16string Decoded;
  FUZZ_CHECK(DecodeUtf8(Utf8, Decoded));

  // Pairs stay, lone surrogates become U+FFFD.
  std::u16string Expected;
  for (std::size_t i = 0; i < Units.size(); ++i) {
    const char16_t u = Units[i];
    const bool High = u >= 0xD800 && u < 0xDC00;
    if (High && i + 1 < Units.size() && Units[i + 1] >= 0xDC00 && Units[i + 1] < 0xE000) {
      Expected += u;
      Expected += Units[++i];
    } else if (u >= 0xD800 && u < 0xE000) {
      Expected += u'\uFFFD';
    } else {
      Expected += u;
    }
  }
  FUZZ_CHECK(Decoded == Expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  CheckAnsiToUtf8(std::string(reinterpret_cast<const char*>(Data), Size));
  CheckUtf16ToUtf8(Data, Size);
  return 0;
}
