/*
 * Maps a settings name to an encoding kind by a linear scan of an eight-entry table; any unmatched
 * name gives etSJIS.
 */
#include "EncodingKind.h"

namespace kestrova {

TEncType StrToEncType(std::string_view S) noexcept
{
  struct TName {
    std::string_view Name;
    TEncType Kind;
  };
  static constexpr TName Names[] = {
      {"etSJIS", etSJIS}, {"SJIS", etSJIS}, {"etJIS", etJIS}, {"JIS", etJIS},
      {"etEUC", etEUC},   {"EUC", etEUC},   {"etUTF8", etUTF8}, {"UTF8", etUTF8},
  };
  for (const TName& N : Names)
    if (S == N.Name)
      return N.Kind;
  return etSJIS;
}

} // namespace kestrova
