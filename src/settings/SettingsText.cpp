#include "settings/SettingsText.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "text/Utf16ToUtf8.h"
#include "text/Utf8Text.h"

namespace kestrova {

namespace {

bool StartsWith(const std::string& File, std::string_view Mark)
{
  return File.compare(0, Mark.size(), Mark) == 0;
}

// UTF-16 text in Bytes (from Begin on, little- or big-endian) up to its
// first zero unit, as UTF-8.
std::string Utf16FileToUtf8(const std::string& Bytes, std::size_t Begin, bool BigEndian)
{
  std::u16string Units;
  Units.reserve((Bytes.size() - Begin) / 2);
  std::size_t Offset = Begin;
  for (; Offset + 1 < Bytes.size(); Offset += 2) {
    const unsigned First = static_cast<unsigned char>(Bytes[Offset]);
    const unsigned Second = static_cast<unsigned char>(Bytes[Offset + 1]);
    const char16_t Unit =
        static_cast<char16_t>(BigEndian ? First << 8 | Second : Second << 8 | First);
    if (Unit == 0)
      break;
    Units += Unit;
  }
  std::string Text;
  Utf16ToUtf8(Units, Text);
  // A last byte that makes no whole unit.
  if (Offset + 1 == Bytes.size())
    Text += "\xEF\xBF\xBD";
  return Text;
}

// Whether any byte is 0x80 or more.
bool HasHighByte(std::string_view Text)
{
  for (const char Byte : Text)
    if (static_cast<unsigned char>(Byte) >= 0x80)
      return true;
  return false;
}

} // namespace

TSettingsText DecodeSettingsFile(std::string File)
{
  if (StartsWith(File, "\xEF\xBB\xBF")) {
    const std::string_view Text(File.data() + 3, std::strlen(File.c_str() + 3));
    return {RepairUtf8(Text), teUtf8};
  }
  if (StartsWith(File, "\xFF\xFE"))
    return {Utf16FileToUtf8(File, 2, false), teUtf8};
  if (StartsWith(File, "\xFE\xFF"))
    return {Utf16FileToUtf8(File, 2, true), teUtf8};
  // Only the text up to the first zero counts, for the guess as for the
  // reader; what follows may be anything.
  File.resize(std::strlen(File.c_str()));
  const TTextEncoding Encoding = HasHighByte(File) && IsUtf8(File) ? teUtf8 : teAnsi;
  return {std::move(File), Encoding};
}

} // namespace kestrova
