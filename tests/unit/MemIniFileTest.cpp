#include <gtest/gtest.h>

#include "settings/MemIniFile.h"
#include "RecordingPlatform.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

// What the three lookups of a search yield from a file's bytes; "(P)", "(S)"
// and "(E)" stand for the defaults.
struct TLookups {
  std::string Prefix, Suffix, Encode;
  bool operator==(const TLookups& o) const
  {
    return Prefix == o.Prefix && Suffix == o.Suffix && Encode == o.Encode;
  }
};

std::ostream& operator<<(std::ostream& os, const TLookups& l)
{
  return os << "{Prefix \"" << l.Prefix << "\", Suffix \"" << l.Suffix << "\", Encode \""
            << l.Encode << "\"}";
}

TLookups Lookups(const TMemIniFile& Ini)
{
  return {Ini.ReadString("General", "Prefix", "(P)"), Ini.ReadString("General", "Suffix", "(S)"),
          Ini.ReadString("General", "Encode", "(E)")};
}

TLookups Parse(const std::string& Text)
{
  const TSystemPlatform Platform;
  return Lookups(TMemIniFile::FromText(Platform, Text));
}

} // namespace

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
      {"UTF-8 byte-order mark hides the header",
       "\xEF\xBB\xBF[General]\nPrefix=A\n",
       {"(P)", "(S)", "(E)"}},
      {"...unless a later header opens General",
       "\xEF\xBB\xBF[General]\nPrefix=A\n[General]\nSuffix=B\n",
       {"(P)", "B", "(E)"}},
      {"UTF-16 ends at its first zero byte", "\xFF\xFE[\0G\0e\0n\0"s, {"(P)", "(S)", "(E)"}},
      {"zero byte ends the text", "[General]\nPrefix=A\0\nSuffix=B\n"s, {"A", "(S)", "(E)"}},
      {"CR LF, lone LF and lone CR each end a line",
       "[General]\r\nPrefix=A\nSuffix=B\rEncode=C\r\n",
       {"A", "B", "C"}},
      {"CR CR is two line ends, LF CR too", "[General]\r\rPrefix=A\n\rSuffix=B", {"A", "B", "(E)"}},
      {"last line needs no line end", "[General]\nEncode=JIS", {"(P)", "(S)", "JIS"}},
      {"control bytes stripped, 0x80 and above kept",
       "\t[General]\x01\n\x1F Prefix \x05=\x20\x81\x40x\xA0\x05\r\n",
       {"\x81\x40x\xA0", "(S)", "(E)"}},
      {"0x7F is not stripped", "[General]\nPrefix\x7F=A\n", {"(P)", "(S)", "(E)"}},
      {"bytes 0x80 and above are never stripped",
       "[General]\nPrefix=\xA0\x81\x40\xFF\n",
       {"\xA0\x81\x40\xFF", "(S)", "(E)"}},
      {"a blank inside a name counts",
       "[Gen eral]\nPrefix=A\n[General]\nPre fix=B\n",
       {"(P)", "(S)", "(E)"}},
      {"empty section name", "[]\nPrefix=A\n[ ]\n", {"(P)", "(S)", "(E)"}},
      {"[] ends the section before it", "[General]\nPrefix=A\n[]\nPrefix=B\n", {"A", "(S)", "(E)"}},
  };
  for (const auto& c : Cases)
    EXPECT_EQ(Parse(c.Text), c.Expected) << c.Name;
}

TEST(MemIniFile, FindStringTellsAMissingKeyFromAnEmptyOne)
{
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
  const TMemIniFile Ini = TMemIniFile::FromText(Platform, Text);
  for (const auto& c : Cases)
    EXPECT_EQ(Ini.FindString(c.Section, c.Key), c.Expected) << c.Section << "/" << c.Key;
}

TEST(MemIniFile, ThePlatformFoldsTheNames)
{
  // Names match after the platform's upper-casing, whatever it folds.
  struct TFoldingAll : TRecordingPlatform {
    void UpperCase(char* Name, std::size_t Length) const override
    {
      for (std::size_t i = 0; i < Length; ++i)
        Name[i] = 'X';
    }
  } Platform;
  const TMemIniFile Ini = TMemIniFile::FromText(Platform, "[abcdefg]\nzzzzzz=1\n");
  EXPECT_EQ(Ini.ReadString("General", "Prefix", "(P)"), "1");
}

TEST(MemIniFile, LoadsFromThePlatformsFiles)
{
  TRecordingPlatform Platform;
  Platform.Files["/host/a.ini"] = {TRecordingPlatform::TFile::Regular, "[General]\nPrefix=A\n"};
  Platform.Files["/host/dir.ini"] = {TRecordingPlatform::TFile::Directory, ""};
  Platform.Files["/host/locked.ini"] = {TRecordingPlatform::TFile::Unreadable, ""};

  EXPECT_EQ(Lookups(TMemIniFile(Platform, TPath("/host/a.ini"))).Prefix, "A");
  // Nothing at the path, or a directory: the defaults, and no open attempted.
  Platform.Calls.clear();
  EXPECT_EQ(Lookups(TMemIniFile(Platform, TPath("/host/missing.ini"))),
            (TLookups{"(P)", "(S)", "(E)"}));
  EXPECT_EQ(Lookups(TMemIniFile(Platform, TPath("/host/dir.ini"))),
            (TLookups{"(P)", "(S)", "(E)"}));
  EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"IsRegularFile /host/missing.ini",
                                                      "IsRegularFile /host/dir.ini"}));
  // A file that is there but cannot be opened is a failure, not the defaults.
  EXPECT_THROW(TMemIniFile(Platform, TPath("/host/locked.ini")), EPlatformError);
}
