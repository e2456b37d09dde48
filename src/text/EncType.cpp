#include "text/EncType.h"

#include "text/AsciiCase.h"

namespace kestrova {

namespace {

struct TName {
  std::string_view Name;
  TEncType Kind;
};

constexpr TName Names[] = {
    // The plug-in's own names.
    {"etsjis", etSJIS},
    {"sjis", etSJIS},
    {"etjis", etJIS},
    {"jis", etJIS},
    {"eteuc", etEUC},
    {"euc", etEUC},
    {"etutf8", etUTF8},
    {"utf8", etUTF8},
    // The WHATWG Encoding Standard's labels of the same encodings, as sites
    // and browsers name them ("sjis" and "utf8" are among them too).
    {"utf-8", etUTF8},
    {"unicode-1-1-utf-8", etUTF8},
    {"unicode11utf8", etUTF8},
    {"unicode20utf8", etUTF8},
    {"x-unicode20utf8", etUTF8},
    {"shift_jis", etSJIS},
    {"shift-jis", etSJIS},
    {"ms932", etSJIS},
    {"ms_kanji", etSJIS},
    {"csshiftjis", etSJIS},
    {"windows-31j", etSJIS},
    {"x-sjis", etSJIS},
    {"euc-jp", etEUC},
    {"x-euc-jp", etEUC},
    {"cseucpkdfmtjapanese", etEUC},
    {"iso-2022-jp", etJIS},
    {"csiso2022jp", etJIS},
};

} // namespace

TEncType StrToEncType(std::string_view Value) noexcept
{
  for (const TName& Entry : Names)
    if (EqualsIgnoringAsciiCase(Value, Entry.Name))
      return Entry.Kind;
  return etSJIS;
}

} // namespace kestrova
