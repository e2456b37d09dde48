/*
 * Tests TMemIniFile's reading of settings text. The table rows go through Parse, which decodes the
 * file's bytes with DecodeSettingsFile and then reads Prefix, Suffix and Encode from General, each
 * with its own default. The other tests build TMemIniFile from text already tagged teAnsi or
 * teUtf8. They cover how FindString tells a missing key from an empty one, how names fold in each
 * encoding, how a code page 932 name is looked up with NameFromAnsi, and the order SectionNames
 * returns.
 */
#include <gtest/gtest.h>

#include "RecordingPlatform.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

// What the three lookups of a search yield from a file's bytes; "(P)", "(S)"
// and "(E)" stand for the defaults.
struct TLookups {
  // Each field is either the text ReadString found or the default it was given.
  std::string Prefix, Suffix, Encode;
  // Member-wise equality lets EXPECT_EQ compare a row's three results at once.
  bool operator==(const TLookups& Other) const
  {
    return Prefix == Other.Prefix && Suffix == Other.Suffix && Encode == Other.Encode;
  }
};

// gtest uses this printer to show both sides when a row fails.
std::ostream& operator<<(std::ostream& Stream, const TLookups& Value)
{
  return Stream << "{Prefix \"" << Value.Prefix << "\", Suffix \"" << Value.Suffix
                << "\", Encode \"" << Value.Encode << "\"}";
}

// Each key has a different default, so a failing row shows which lookup fell back.
TLookups Lookups(const TMemIniFile& Ini)
{
  return {Ini.ReadString("General", "Prefix", "(P)"), Ini.ReadString("General", "Suffix", "(S)"),
          Ini.ReadString("General", "Encode", "(E)")};
}

// The lookups of a settings file whose bytes are File, decoded as the
// search decodes them.
TLookups Parse(const std::string& File)
{
  const TSystemPlatform Platform;
  // The temporary TMemIniFile lives until Lookups returns. Decoding first is what removes the
  // UTF-8 mark and turns UTF-16 into characters.
  return Lookups(TMemIniFile(Platform, DecodeSettingsFile(File)));
}

} // namespace

// In the first row, Prefix=P0 sits above any header and is ignored. P1 is lost because the later [
// GENERAL ] is the one section of that name that counts. PREFIX=P2=x splits at its first '=',
// giving "P2=x". Suffix=S2 belongs to [Other], so Suffix yields "(S)".
TEST(MemIniFile, ReadsTheFormatByTheTable)
{
  using namespace std::string_literals;
  const struct {
    const char* Name;
    std::string Text;
    TLookups Expected;
  } Cases[] = {
      {"the documented example",
       "Prefix=P0\n[General]\nPrefix = P1\n; Suffix=S1\n[Other]\nSuffix=S2\n[ GENERAL "
       "]\nencode=SJIS\nPREFIX=P2=x\n",
       {"P2=x", "(S)", "SJIS"}},
      {"empty file", "", {"(P)", "(S)", "(E)"}},
      {"only blanks and comments", "\n  \n; [General]\n;Prefix=x\n\t\n", {"(P)", "(S)", "(E)"}},
      {"empty value is not the default", "[General]\nPrefix=\n", {"", "(S)", "(E)"}},
      {"line without = is no entry", "[General]\nPrefix\n", {"(P)", "(S)", "(E)"}},
      {"spaces around name, = and value", "[ general ]\n  prefix = A=B  \n", {"A=B", "(S)", "(E)"}},
      {"quotes kept, ; inside a value kept",
       "[General]\nPrefix=\"q\"\nSuffix=A ; B\n",
       {"\"q\"", "A ; B", "(E)"}},
      {"# starts no comment", "[General]\n#Prefix=x\nPrefix=y\n#=z\n", {"y", "(S)", "(E)"}},
      {"last of two General sections only",
       "[General]\nPrefix=A\nSuffix=S\n[General]\nPrefix=B\n",
       {"B", "(S)", "(E)"}},
      {"later key wins", "[General]\nPrefix=A\nPREFIX=B\nprefix=C\n", {"C", "(S)", "(E)"}},
      {"keys above the first header ignored",
       "Prefix=A\nSuffix=B\n[General]\n",
       {"(P)", "(S)", "(E)"}},
      {"header with text after ] is no header",
       "[General]\nPrefix=A\n[General] ; main\nPrefix=B\n",
       {"B", "(S)", "(E)"}},
      {"would-be header before any section", "[General] ; main\nPrefix=B\n", {"(P)", "(S)", "(E)"}},
      {"a UTF-8 byte-order mark is no part of the first line",
       "\xEF\xBB\xBF[General]\nPrefix=A\n",
       {"A", "(S)", "(E)"}},
      {"UTF-16 is read as its characters",
       "\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0]\0\n\0P\0r\0e\0f\0i\0x\0=\0A\0"s,
       {"A", "(S)", "(E)"}},
      {"UTF-16 without a mark ends at its first zero byte",
       "[\0G\0e\0n\0e\0r\0a\0l\0]\0"s,
       {"(P)", "(S)", "(E)"}},
      {"zero byte ends the text", "[General]\nPrefix=A\0\nSuffix=B\n"s, {"A", "(S)", "(E)"}},
      {"a zero unit ends a UTF-16 text",
       "\xFE\xFF\0[\0G\0e\0n\0e\0r\0a\0l\0]\0\n\0P\0=\0\0\0\n\0P\0r\0e\0f\0i\0x\0=\0A"s,
       {"(P)", "(S)", "(E)"}},
      {"CR LF, lone LF and lone CR each end a line",
       "[General]\r\nPrefix=A\nSuffix=B\rEncode=C\r\n",
       {"A", "B", "C"}},
      {"CR CR is two line ends, LF CR too", "[General]\r\rPrefix=A\n\rSuffix=B", {"A", "B", "(E)"}},
      {"last line needs no line end", "[General]\nEncode=JIS", {"(P)", "(S)", "JIS"}},
      // Values come back as UTF-8: 81 40 and B1 are the ideographic space
      // and the katakana ｱ in code page 932.
      {"control bytes stripped, 0x80 and above kept",
       "\t[General]\x01\n\x1F Prefix \x05=\x20\x81\x40x\xB1\x05\r\n",
       {"\u3000x\uFF71", "(S)", "(E)"}},
      {"0x7F is not stripped", "[General]\nPrefix\x7F=A\n", {"(P)", "(S)", "(E)"}},
      {"bytes 0x80 and above are never stripped",
       "[General]\nPrefix=\xB1\x81\x40\xB1\n",
       {"\uFF71\u3000\uFF71", "(S)", "(E)"}},
      {"nor are characters past U+007F in UTF-8",
       "[General]\nPrefix=\u3000\u00A0x\u3000\n",
       {"\u3000\u00A0x\u3000", "(S)", "(E)"}},
      {"a blank inside a name counts",
       "[Gen eral]\nPrefix=A\n[General]\nPre fix=B\n",
       {"(P)", "(S)", "(E)"}},
      {"empty section name", "[]\nPrefix=A\n[ ]\n", {"(P)", "(S)", "(E)"}},
      {"[] ends the section before it", "[General]\nPrefix=A\n[]\nPrefix=B\n", {"A", "(S)", "(E)"}},
  };
  // Each row is reported by its Name.
  for (const auto& Case : Cases)
    EXPECT_EQ(Parse(Case.Text), Case.Expected) << Case.Name;
}

TEST(MemIniFile, FindStringTellsAMissingKeyFromAnEmptyOne)
{
  // [B] and [b] fold to one name, so B/Key finds no key in the later [b]. [C] holds Key and key,
  // and the later one, c2, is returned.
  const std::string Text = "[A]\nKey=\nOther=1\n[B]\nKey=b1\n[b]\nOther=2\n[C]\nKey=c1\nkey=c2\n";
  const struct {
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected;
  } Cases[] = {
      {"A", "Key", ""},
      {"a", "KEY", ""},
      {"A", "Missing", std::nullopt},
      {"Missing", "Key", std::nullopt},
      // The last section of a name is the only one consulted.
      {"B", "Key", std::nullopt},
      {"B", "Other", "2"},
      {"C", "Key", "c2"},
  };
  const TSystemPlatform Platform;
  // The text is passed already tagged as ANSI, skipping DecodeSettingsFile.
  const TMemIniFile Ini(Platform, {Text, teAnsi});
  for (const auto& Case : Cases)
    EXPECT_EQ(Ini.FindString(Case.Section, Case.Key), Case.Expected)
        << Case.Section << "/" << Case.Key;
}

TEST(MemIniFile, NamesFoldAsTheirTextsEncodingFolds)
{
  // In a text of the ANSI code page, names match after the platform's
  // upper-casing, whatever it folds; in UTF-8 only the ASCII letters fold.
  struct TFoldingAll : TRecordingPlatform {
    // Every byte becomes 'X', so under teAnsi two names match when their lengths match. Both
    // [abcdefg] and General have 7 characters, and both zzzzzz and Prefix have 6.
    void UpperCase(char* Name, std::size_t Length) const override
    {
      for (std::size_t Index = 0; Index < Length; ++Index)
        Name[Index] = 'X';
    }
  } Platform;
  const std::string Text = "[abcdefg]\nzzzzzz=1\n[\u00E9t\u00E9]\nKey=2\n";
  const TMemIniFile Ansi(Platform, {Text, teAnsi});
  EXPECT_EQ(Ansi.ReadString("General", "Prefix", "(P)"), "1");
  // Under teUtf8 the platform's upper-casing is not used, so the same names do not stand for
  // General/Prefix.
  const TMemIniFile Utf8(Platform, {Text, teUtf8});
  EXPECT_EQ(Utf8.ReadString("General", "Prefix", "(P)"), "(P)");
  EXPECT_EQ(Utf8.ReadString("ABCDEFG", "ZZZZZZ", "(P)"), "1");
  // The ASCII letters t and k fold, but é does not. That is why "éTé" finds [été] and "ÉTÉ" on the
  // next line does not.
  EXPECT_EQ(Utf8.ReadString("\u00E9T\u00E9", "kEY", "(P)"), "2");
  EXPECT_EQ(Utf8.ReadString("\u00C9T\u00C9", "Key", "(P)"), "(P)");
}

TEST(MemIniFile, NamesFromTheAnsiCodePageMatchInEveryEncoding)
{
  // The filter's parameter comes in code page 932 (辞書 is 8E AB 8F 91).
  const TSystemPlatform Platform;
  const std::string Jisho = "\x8E\xAB\x8F\x91";
  const TMemIniFile Ansi(Platform, {"[" + Jisho + "]\nPrefix=A\n", teAnsi});
  const TMemIniFile Utf8(Platform, {"[辞書]\nPrefix=B\n", teUtf8});
  // NameFromAnsi turns the same code page 932 bytes into each file's encoding, so both files find
  // their section.
  EXPECT_EQ(Ansi.FindString(Ansi.NameFromAnsi(Jisho), "Prefix"), "A");
  EXPECT_EQ(Utf8.FindString(Utf8.NameFromAnsi(Jisho), "Prefix"), "B");
  // ToUtf8 converts ANSI text to UTF-8; in a UTF-8 file the text comes back unchanged.
  EXPECT_EQ(Ansi.ToUtf8(Jisho), "辞書");
  EXPECT_EQ(Utf8.ToUtf8("辞書"), "辞書");
}

TEST(MemIniFile, SectionNamesOnceInTheOrderTheyFirstAppear)
{
  const TSystemPlatform Platform;
  // x=0 comes before any header and adds no name. [B] and [ b ] join b's entry, [a] joins A's, and
  // [] adds an empty name.
  const TMemIniFile Ini(Platform, {"x=0\n[b]\n[A]\nk=1\n[B]\n[c]\n[a]\n[ b ]\n[]\n", teAnsi});
  // Each name as its last section writes it: that is the one whose keys
  // count.
  EXPECT_EQ(Ini.SectionNames(), (std::vector<std::string_view>{"b", "a", "c", ""}));
  // A file with keys but no header has no sections.
  const TMemIniFile Empty(Platform, {"Prefix=P\n", teUtf8});
  EXPECT_TRUE(Empty.SectionNames().empty());
}
