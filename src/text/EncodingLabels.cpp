/*
 * Resolves an Encode value to an entry in one static table of encoding labels. FindEncodingLabel
 * trims ASCII white space from both ends of the value, then scans the table in order and returns
 * the first entry whose name matches with ASCII letters folded. StrToEncType reads the entry's
 * Kind to pick a kind. NamesUnsentEncoding treats an entry without a Kind as an encoding the
 * plug-in does not send, and both callers rely on a null result for a value that names nothing.
 * The table is the only state and is fixed at compile time, so a lookup keeps nothing between
 * calls.
 */
#include "text/EncodingLabels.h"

#include "text/AsciiCase.h"

namespace kestrova {

namespace {

// Entries with a Kind are the only results StrToEncType can give other than its etSJIS default.
// Entries holding nullopt still matter: a match on one returns a non-null entry, which
// NamesUnsentEncoding reports as unsent while StrToEncType falls back to etSJIS. Each name must be
// unique in the table, because the scan stops at the first match and an earlier entry would hide a
// later one with the same name. Giving a nullopt label a kind changes the answers of both callers
// at once.
constexpr TEncodingLabel Labels[] = {
    // The plug-in's own names ("sjis" and "utf8" are labels of the Standard
    // too).
    {"etsjis", etSJIS},
    {"sjis", etSJIS},
    {"etjis", etJIS},
    {"jis", etJIS},
    {"eteuc", etEUC},
    {"euc", etEUC},
    {"etutf8", etUTF8},
    {"utf8", etUTF8},
    // The Standard's labels of the four encodings the plug-in sends.
    // UTF-8
    {"unicode-1-1-utf-8", etUTF8},
    {"unicode11utf8", etUTF8},
    {"unicode20utf8", etUTF8},
    {"utf-8", etUTF8},
    {"x-unicode20utf8", etUTF8},
    // Shift_JIS
    {"csshiftjis", etSJIS},
    {"ms932", etSJIS},
    {"ms_kanji", etSJIS},
    {"shift-jis", etSJIS},
    {"shift_jis", etSJIS},
    {"windows-31j", etSJIS},
    {"x-sjis", etSJIS},
    // EUC-JP
    {"cseucpkdfmtjapanese", etEUC},
    {"euc-jp", etEUC},
    {"x-euc-jp", etEUC},
    // ISO-2022-JP
    {"csiso2022jp", etJIS},
    {"iso-2022-jp", etJIS},
    // Every label of the Standard's other encodings, by encoding.
    // IBM866
    {"866", std::nullopt},
    {"cp866", std::nullopt},
    {"csibm866", std::nullopt},
    {"ibm866", std::nullopt},
    // ISO-8859-2
    {"csisolatin2", std::nullopt},
    {"iso-8859-2", std::nullopt},
    {"iso-ir-101", std::nullopt},
    {"iso8859-2", std::nullopt},
    {"iso88592", std::nullopt},
    {"iso_8859-2", std::nullopt},
    {"iso_8859-2:1987", std::nullopt},
    {"l2", std::nullopt},
    {"latin2", std::nullopt},
    // ISO-8859-3
    {"csisolatin3", std::nullopt},
    {"iso-8859-3", std::nullopt},
    {"iso-ir-109", std::nullopt},
    {"iso8859-3", std::nullopt},
    {"iso88593", std::nullopt},
    {"iso_8859-3", std::nullopt},
    {"iso_8859-3:1988", std::nullopt},
    {"l3", std::nullopt},
    {"latin3", std::nullopt},
    // ISO-8859-4
    {"csisolatin4", std::nullopt},
    {"iso-8859-4", std::nullopt},
    {"iso-ir-110", std::nullopt},
    {"iso8859-4", std::nullopt},
    {"iso88594", std::nullopt},
    {"iso_8859-4", std::nullopt},
    {"iso_8859-4:1988", std::nullopt},
    {"l4", std::nullopt},
    {"latin4", std::nullopt},
    // ISO-8859-5
    {"csisolatincyrillic", std::nullopt},
    {"cyrillic", std::nullopt},
    {"iso-8859-5", std::nullopt},
    {"iso-ir-144", std::nullopt},
    {"iso8859-5", std::nullopt},
    {"iso88595", std::nullopt},
    {"iso_8859-5", std::nullopt},
    {"iso_8859-5:1988", std::nullopt},
    // ISO-8859-6
    {"arabic", std::nullopt},
    {"asmo-708", std::nullopt},
    {"csiso88596e", std::nullopt},
    {"csiso88596i", std::nullopt},
    {"csisolatinarabic", std::nullopt},
    {"ecma-114", std::nullopt},
    {"iso-8859-6", std::nullopt},
    {"iso-8859-6-e", std::nullopt},
    {"iso-8859-6-i", std::nullopt},
    {"iso-ir-127", std::nullopt},
    {"iso8859-6", std::nullopt},
    {"iso88596", std::nullopt},
    {"iso_8859-6", std::nullopt},
    {"iso_8859-6:1987", std::nullopt},
    // ISO-8859-7
    {"csisolatingreek", std::nullopt},
    {"ecma-118", std::nullopt},
    {"elot_928", std::nullopt},
    {"greek", std::nullopt},
    {"greek8", std::nullopt},
    {"iso-8859-7", std::nullopt},
    {"iso-ir-126", std::nullopt},
    {"iso8859-7", std::nullopt},
    {"iso88597", std::nullopt},
    {"iso_8859-7", std::nullopt},
    {"iso_8859-7:1987", std::nullopt},
    {"sun_eu_greek", std::nullopt},
    // ISO-8859-8
    {"csiso88598e", std::nullopt},
    {"csisolatinhebrew", std::nullopt},
    {"hebrew", std::nullopt},
    {"iso-8859-8", std::nullopt},
    {"iso-8859-8-e", std::nullopt},
    {"iso-ir-138", std::nullopt},
    {"iso8859-8", std::nullopt},
    {"iso88598", std::nullopt},
    {"iso_8859-8", std::nullopt},
    {"iso_8859-8:1988", std::nullopt},
    {"visual", std::nullopt},
    // ISO-8859-8-I
    {"csiso88598i", std::nullopt},
    {"iso-8859-8-i", std::nullopt},
    {"logical", std::nullopt},
    // ISO-8859-10
    {"csisolatin6", std::nullopt},
    {"iso-8859-10", std::nullopt},
    {"iso-ir-157", std::nullopt},
    {"iso8859-10", std::nullopt},
    {"iso885910", std::nullopt},
    {"l6", std::nullopt},
    {"latin6", std::nullopt},
    // ISO-8859-13
    {"iso-8859-13", std::nullopt},
    {"iso8859-13", std::nullopt},
    {"iso885913", std::nullopt},
    // ISO-8859-14
    {"iso-8859-14", std::nullopt},
    {"iso8859-14", std::nullopt},
    {"iso885914", std::nullopt},
    // ISO-8859-15
    {"csisolatin9", std::nullopt},
    {"iso-8859-15", std::nullopt},
    {"iso8859-15", std::nullopt},
    {"iso885915", std::nullopt},
    {"iso_8859-15", std::nullopt},
    {"l9", std::nullopt},
    // ISO-8859-16
    {"iso-8859-16", std::nullopt},
    // KOI8-R
    {"cskoi8r", std::nullopt},
    {"koi", std::nullopt},
    {"koi8", std::nullopt},
    {"koi8-r", std::nullopt},
    {"koi8_r", std::nullopt},
    // KOI8-U
    {"koi8-ru", std::nullopt},
    {"koi8-u", std::nullopt},
    // macintosh
    {"csmacintosh", std::nullopt},
    {"mac", std::nullopt},
    {"macintosh", std::nullopt},
    {"x-mac-roman", std::nullopt},
    // windows-874
    {"dos-874", std::nullopt},
    {"iso-8859-11", std::nullopt},
    {"iso8859-11", std::nullopt},
    {"iso885911", std::nullopt},
    {"tis-620", std::nullopt},
    {"windows-874", std::nullopt},
    // windows-1250 to windows-1258
    {"cp1250", std::nullopt},
    {"windows-1250", std::nullopt},
    {"x-cp1250", std::nullopt},
    {"cp1251", std::nullopt},
    {"windows-1251", std::nullopt},
    {"x-cp1251", std::nullopt},
    {"ansi_x3.4-1968", std::nullopt},
    {"ascii", std::nullopt},
    {"cp1252", std::nullopt},
    {"cp819", std::nullopt},
    {"csisolatin1", std::nullopt},
    {"ibm819", std::nullopt},
    {"iso-8859-1", std::nullopt},
    {"iso-ir-100", std::nullopt},
    {"iso8859-1", std::nullopt},
    {"iso88591", std::nullopt},
    {"iso_8859-1", std::nullopt},
    {"iso_8859-1:1987", std::nullopt},
    {"l1", std::nullopt},
    {"latin1", std::nullopt},
    {"us-ascii", std::nullopt},
    {"windows-1252", std::nullopt},
    {"x-cp1252", std::nullopt},
    {"cp1253", std::nullopt},
    {"windows-1253", std::nullopt},
    {"x-cp1253", std::nullopt},
    {"cp1254", std::nullopt},
    {"csisolatin5", std::nullopt},
    {"iso-8859-9", std::nullopt},
    {"iso-ir-148", std::nullopt},
    {"iso8859-9", std::nullopt},
    {"iso88599", std::nullopt},
    {"iso_8859-9", std::nullopt},
    {"iso_8859-9:1989", std::nullopt},
    {"l5", std::nullopt},
    {"latin5", std::nullopt},
    {"windows-1254", std::nullopt},
    {"x-cp1254", std::nullopt},
    {"cp1255", std::nullopt},
    {"windows-1255", std::nullopt},
    {"x-cp1255", std::nullopt},
    {"cp1256", std::nullopt},
    {"windows-1256", std::nullopt},
    {"x-cp1256", std::nullopt},
    {"cp1257", std::nullopt},
    {"windows-1257", std::nullopt},
    {"x-cp1257", std::nullopt},
    {"cp1258", std::nullopt},
    {"windows-1258", std::nullopt},
    {"x-cp1258", std::nullopt},
    // x-mac-cyrillic
    {"x-mac-cyrillic", std::nullopt},
    {"x-mac-ukrainian", std::nullopt},
    // GBK
    {"chinese", std::nullopt},
    {"csgb2312", std::nullopt},
    {"csiso58gb231280", std::nullopt},
    {"gb2312", std::nullopt},
    {"gb_2312", std::nullopt},
    {"gb_2312-80", std::nullopt},
    {"gbk", std::nullopt},
    {"iso-ir-58", std::nullopt},
    {"x-gbk", std::nullopt},
    // gb18030
    {"gb18030", std::nullopt},
    // Big5
    {"big5", std::nullopt},
    {"big5-hkscs", std::nullopt},
    {"cn-big5", std::nullopt},
    {"csbig5", std::nullopt},
    {"x-x-big5", std::nullopt},
    // EUC-KR
    {"cseuckr", std::nullopt},
    {"csksc56011987", std::nullopt},
    {"euc-kr", std::nullopt},
    {"iso-ir-149", std::nullopt},
    {"korean", std::nullopt},
    {"ks_c_5601-1987", std::nullopt},
    {"ks_c_5601-1989", std::nullopt},
    {"ksc5601", std::nullopt},
    {"ksc_5601", std::nullopt},
    {"windows-949", std::nullopt},
    // replacement
    {"csiso2022kr", std::nullopt},
    {"hz-gb-2312", std::nullopt},
    {"iso-2022-cn", std::nullopt},
    {"iso-2022-cn-ext", std::nullopt},
    {"iso-2022-kr", std::nullopt},
    {"replacement", std::nullopt},
    // UTF-16BE
    {"unicodefffe", std::nullopt},
    {"utf-16be", std::nullopt},
    // UTF-16LE
    {"csunicode", std::nullopt},
    {"iso-10646-ucs-2", std::nullopt},
    {"ucs-2", std::nullopt},
    {"unicode", std::nullopt},
    {"unicodefeff", std::nullopt},
    {"utf-16", std::nullopt},
    {"utf-16le", std::nullopt},
    // x-user-defined
    {"x-user-defined", std::nullopt},
};

// These are the five characters the Standard trims from a label. Vertical tab (0x0B) and bytes
// 0x80 and above are not among them, so a value that starts with a vertical tab keeps that byte
// and matches no name.
constexpr bool IsAsciiWhiteSpace(char Character) noexcept
{
  return Character == '\t' || Character == '\n' || Character == '\f' || Character == '\r' ||
         Character == ' ';
}

} // namespace

// Returns a pointer into the static table, so it stays valid for the whole run and is never freed
// by callers. Example: " Shift_JIS" followed by CR LF is trimmed to "Shift_JIS", which matches
// "shift_jis" with Kind etSJIS. "Latin1" matches "latin1", whose Kind is empty.
const TEncodingLabel* FindEncodingLabel(std::string_view Value) noexcept
{
  // Only the view is trimmed, and the caller's bytes stay as they are. A value made only of white
  // space ends up empty here.
  while (!Value.empty() && IsAsciiWhiteSpace(Value.front()))
    Value.remove_prefix(1);
  // The empty check comes first, so a value the leading trim already emptied never has back()
  // read.
  while (!Value.empty() && IsAsciiWhiteSpace(Value.back()))
    Value.remove_suffix(1);
  // The table is scanned linearly in its own order. EqualsIgnoringAsciiCase rejects a name of
  // another length before comparing any bytes, so most entries cost one size check. Bytes outside
  // A to Z and a to z must be equal, so non-ASCII look-alike letters never match.
  for (const TEncodingLabel& Label : Labels)
    if (EqualsIgnoringAsciiCase(Value, Label.Name))
      return &Label;
  // An empty or trimmed-empty value also ends here, since no name in the table is empty. Callers
  // read null as naming no encoding.
  return nullptr;
}

} // namespace kestrova
