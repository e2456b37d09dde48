// The two-letter codes (ISO 639-1) of the primary languages of Windows'
// language identifiers, so that the Win32 side can say which language the
// user's interface speaks in the words a settings file uses ("Title[en]").
// Portable data, tested natively.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

struct TLanguageCode {
  std::uint16_t PrimaryLanguage; // PRIMARYLANGID of a LANGID
  char Code[3];                  // lower case, with its terminator
};

// Each primary language that has a two-letter code, in the order of their
// identifiers, with the code Windows gives for its default sublanguage
// (LOCALE_SISO639LANGNAME): Norwegian "nb", the identifier that Croatian,
// Serbian and Bosnian share "hr". Languages with three-letter codes only
// (Filipino, Konkani, Sorbian, ...) are left out.
inline constexpr TLanguageCode LanguageCodes[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"},
    {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"},
    {0x0D, "he"}, {0x0E, "hu"}, {0x0F, "is"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"},
    {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x17, "rm"}, {0x18, "ro"},
    {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"}, {0x1D, "sv"}, {0x1E, "th"},
    {0x1F, "tr"}, {0x20, "ur"}, {0x21, "id"}, {0x22, "uk"}, {0x23, "be"}, {0x24, "sl"},
    {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x28, "tg"}, {0x29, "fa"}, {0x2A, "vi"},
    {0x2B, "hy"}, {0x2C, "az"}, {0x2D, "eu"}, {0x2F, "mk"}, {0x32, "tn"}, {0x34, "xh"},
    {0x35, "zu"}, {0x36, "af"}, {0x37, "ka"}, {0x38, "fo"}, {0x39, "hi"}, {0x3A, "mt"},
    {0x3B, "se"}, {0x3C, "ga"}, {0x3E, "ms"}, {0x3F, "kk"}, {0x40, "ky"}, {0x41, "sw"},
    {0x42, "tk"}, {0x43, "uz"}, {0x44, "tt"}, {0x45, "bn"}, {0x46, "pa"}, {0x47, "gu"},
    {0x48, "or"}, {0x49, "ta"}, {0x4A, "te"}, {0x4B, "kn"}, {0x4C, "ml"}, {0x4D, "as"},
    {0x4E, "mr"}, {0x4F, "sa"}, {0x50, "mn"}, {0x51, "bo"}, {0x52, "cy"}, {0x53, "km"},
    {0x54, "lo"}, {0x56, "gl"}, {0x59, "sd"}, {0x5B, "si"}, {0x5D, "iu"}, {0x5E, "am"},
    {0x60, "ks"}, {0x61, "ne"}, {0x62, "fy"}, {0x63, "ps"}, {0x65, "dv"}, {0x67, "ff"},
    {0x68, "ha"}, {0x6A, "yo"}, {0x6B, "qu"}, {0x6D, "ba"}, {0x6E, "lb"}, {0x6F, "kl"},
    {0x70, "ig"}, {0x73, "ti"}, {0x78, "ii"}, {0x7E, "br"}, {0x80, "ug"}, {0x81, "mi"},
    {0x82, "oc"}, {0x83, "co"}, {0x87, "rw"}, {0x88, "wo"}, {0x91, "gd"}, {0x92, "ku"},
};

// The two-letter code of PrimaryLanguage (PRIMARYLANGID of a LANGID), or
// empty for one without (LANG_NEUTRAL, LANG_INVARIANT, a language with a
// three-letter code only, an identifier Windows does not assign).
constexpr std::string_view PrimaryLanguageToCode(std::uint16_t PrimaryLanguage)
{
  for (const TLanguageCode& Language : LanguageCodes)
    if (Language.PrimaryLanguage == PrimaryLanguage)
      return Language.Code;
  return {};
}

} // namespace kestrova
