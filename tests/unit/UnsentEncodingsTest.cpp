// Which Encode values name an encoding that the plug-in does not send: the
// Encoding Standard's labels, checked against its whole list by encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/AsciiCase.h"
#include "text/EncType.h"
#include "text/UnsentEncodings.h"

using namespace kestrova;

namespace {

struct TEncoding {
  const char* Name;
  bool Sent; // one of the four the plug-in sends
  std::vector<const char*> Labels;
};

// The Encoding Standard's encodings and their labels, as it lists them.
const TEncoding Encodings[] = {
    {"UTF-8",
     true,
     {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"IBM866", false, {"866", "cp866", "csibm866", "ibm866"}},
    {"ISO-8859-2",
     false,
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
      "iso_8859-2:1987", "l2", "latin2"}},
    {"ISO-8859-3",
     false,
     {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
      "iso_8859-3:1988", "l3", "latin3"}},
    {"ISO-8859-4",
     false,
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
      "iso_8859-4:1988", "l4", "latin4"}},
    {"ISO-8859-5",
     false,
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
      "iso_8859-5", "iso_8859-5:1988"}},
    {"ISO-8859-6",
     false,
     {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
      "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
      "iso_8859-6", "iso_8859-6:1987"}},
    {"ISO-8859-7",
     false,
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
      "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"ISO-8859-8",
     false,
     {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
      "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"ISO-8859-8-I", false, {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"ISO-8859-10",
     false,
     {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"ISO-8859-13", false, {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"ISO-8859-14", false, {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"ISO-8859-15",
     false,
     {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"ISO-8859-16", false, {"iso-8859-16"}},
    {"KOI8-R", false, {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"KOI8-U", false, {"koi8-ru", "koi8-u"}},
    {"macintosh", false, {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874",
     false,
     {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", false, {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", false, {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252",
     false,
     {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
      "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
      "us-ascii", "windows-1252", "x-cp1252"}},
    {"windows-1253", false, {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254",
     false,
     {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
      "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", false, {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", false, {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", false, {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", false, {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", false, {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"GBK",
     false,
     {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
      "iso-ir-58", "x-gbk"}},
    {"gb18030", false, {"gb18030"}},
    {"Big5", false, {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"EUC-JP", true, {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"ISO-2022-JP", true, {"csiso2022jp", "iso-2022-jp"}},
    {"Shift_JIS",
     true,
     {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
      "x-sjis"}},
    {"EUC-KR",
     false,
     {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
      "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"}},
    {"replacement",
     false,
     {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement"}},
    {"UTF-16BE", false, {"unicodefffe", "utf-16be"}},
    {"UTF-16LE",
     false,
     {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
    {"x-user-defined", false, {"x-user-defined"}},
};

std::string Upper(std::string Text)
{
  for (char& Char : Text)
    Char = static_cast<char>(AsciiUpper(static_cast<unsigned char>(Char)));
  return Text;
}

} // namespace

TEST(NamesUnsentEncoding, EveryLabelOfAnotherEncodingInAnyCaseWithWhiteSpaceAround)
{
  for (const TEncoding& Encoding : Encodings)
    for (const char* Label : Encoding.Labels)
      for (const std::string& Value :
           {std::string(Label), Upper(Label), " \t" + Upper(Label) + "\r\n\f"})
        EXPECT_EQ(NamesUnsentEncoding(Value), !Encoding.Sent)
            << Encoding.Name << ": \"" << Value << '"';
}

TEST(NamesUnsentEncoding, TheLabelsOfTheFourSentEncodingsAreTheKindsOwn)
{
  // What the plug-in sends, it knows by every label of it.
  const TEncType Kinds[] = {etUTF8, etEUC, etJIS, etSJIS};
  std::size_t KindIndex = 0;
  for (const TEncoding& Encoding : Encodings)
    if (Encoding.Sent) {
      const TEncType Kind = Encoding.Name == std::string("UTF-8")         ? etUTF8
                            : Encoding.Name == std::string("EUC-JP")      ? etEUC
                            : Encoding.Name == std::string("ISO-2022-JP") ? etJIS
                                                                          : etSJIS;
      ++KindIndex;
      for (const char* Label : Encoding.Labels)
        for (const std::string& Value : {Upper(Label), " \t" + std::string(Label) + "\r\n\f"}) {
          EXPECT_EQ(StrToEncType(Value), Kind) << '"' << Value << '"';
          EXPECT_FALSE(NamesUnsentEncoding(Value)) << '"' << Value << '"';
        }
    }
  EXPECT_EQ(KindIndex, sizeof Kinds / sizeof Kinds[0]);
}

TEST(NamesUnsentEncoding, NoOtherValue)
{
  // The plug-in's own names, names of no label (stored files rely on them
  // meaning Shift_JIS), labels with white space inside or other white space
  // around them, and the empty value.
  for (const char* Value :
       {"SJIS", "etSJIS", "JIS", "EUC", "UTF8", "cp932", "Unknown", "", " ", "euc kr", "utf-16 le",
        "gbk2", "\vgbk", "gbk\v", "x-user-defined-", "windows-1252\xC2\xA0", "ＧＢＫ"})
    EXPECT_FALSE(NamesUnsentEncoding(Value)) << '"' << Value << '"';
}
