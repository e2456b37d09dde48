// Which settings the filter's parameter selects: [General] with its defaults
// for the menu's empty parameter and for "General", else the named section
// on its own, or nothing when that section or its Prefix is missing.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "HexBytes.h"
#include "platform/SystemPlatform.h"
#include "search/EngineSettings.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using kestrova::test::FromHex;

namespace {

struct TExpected {
  std::string Prefix, Suffix;
  TEncType Kind;
};

std::string Describe(const std::optional<TEngineSettings>& Found)
{
  if (!Found)
    return "(no engine)";
  return "{\"" + Found->Prefix + "\", \"" + Found->Suffix + "\", " + std::to_string(Found->Kind) +
         "}";
}

std::string Describe(const std::optional<TExpected>& Expected)
{
  return Expected ? Describe(TEngineSettings{Expected->Prefix, Expected->Suffix, Expected->Kind})
                  : Describe(std::optional<TEngineSettings>());
}

} // namespace

TEST(EngineSettings, TheParameterChoosesTheSection)
{
  // The shipped sample's shape: [General] as today, then named engines.
  const std::string Sample = "[General]\nPrefix=G:\nSuffix=:g\nEncode=SJIS\n"
                             "[wikipedia]\nPrefix=W:\nSuffix=:w\nEncode=EUC\n"
                             "[bare]\nPrefix=B:\n"
                             "[off]\nPrefix=\nSuffix=:o\n"
                             "[noprefix]\nSuffix=:n\nEncode=JIS\n";
  const struct {
    const char* Name;
    std::string Settings;
    std::string Engine;
    std::optional<TExpected> Expected;
  } Cases[] = {
      {"menu: [General]", Sample, "", TExpected{"G:", ":g", etSJIS}},
      {"General", Sample, "General", TExpected{"G:", ":g", etSJIS}},
      {"General in another case", Sample, "gENERAL", TExpected{"G:", ":g", etSJIS}},
      {"menu without a file: the built-in defaults", "", "",
       TExpected{DefaultPrefix, DefaultSuffix, etUTF8}},
      {"General without a file: the built-in defaults", "", "GENERAL",
       TExpected{DefaultPrefix, DefaultSuffix, etUTF8}},
      {"[General] keeps its defaults for missing keys", "[General]\nEncode=JIS\n", "general",
       TExpected{DefaultPrefix, DefaultSuffix, etJIS}},
      {"a named section", Sample, "wikipedia", TExpected{"W:", ":w", etEUC}},
      {"the name in another case", Sample, "WikiPedia", TExpected{"W:", ":w", etEUC}},
      {"missing Suffix and Encode: empty and UTF-8", Sample, "bare", TExpected{"B:", "", etUTF8}},
      {"an empty Prefix is found, empty", Sample, "off", TExpected{"", ":o", etUTF8}},
      {"nothing is inherited from [General]",
       "[General]\nPrefix=G:\nSuffix=:g\nEncode=SJIS\n[x]\nPrefix=X:\n", "x",
       TExpected{"X:", "", etUTF8}},
      {"the last section of a name wins, alone",
       "[dup]\nPrefix=1:\nSuffix=:1\nEncode=EUC\n[DUP]\nPrefix=2:\n", "dup",
       TExpected{"2:", "", etUTF8}},
      {"an earlier section's Prefix does not help the last", "[dup]\nPrefix=1:\n[dup]\nSuffix=:2\n",
       "dup", std::nullopt},
      {"a Japanese name in code page 932", "[\x8E\xAB\x8F\x91]\nPrefix=J:\n",
       FromHex("8E AB 8F 91"), TExpected{"J:", "", etUTF8}},
      // The parameter is in code page 932 whatever the file's encoding; the
      // names match as characters.
      {"a Japanese name in a UTF-8 file", "[辞書]\nPrefix=J:\n", FromHex("8E AB 8F 91"),
       TExpected{"J:", "", etUTF8}},
      {"a Japanese name in a UTF-16 file",
       std::string("\xFF\xFE[\0\x9E\x8F\xF8\x66]\0\n\0P\0r\0e\0f\0i\0x\0=\0J\0:\0", 30),
       FromHex("8E AB 8F 91"), TExpected{"J:", "", etUTF8}},
      {"values come back as UTF-8", "[\x8E\xAB\x8F\x91]\nPrefix=\x8E\xAB:\nSuffix=\xB1\n",
       FromHex("8E AB 8F 91"), TExpected{"辞:", "ｱ", etUTF8}},
      {"ASCII letters in either case in UTF-8", "[Wiki辞書]\nPrefix=W:\n", "wIKI\x8E\xAB\x8F\x91",
       TExpected{"W:", "", etUTF8}},
      {"a missing section", Sample, "wiki", std::nullopt},
      {"a section without Prefix", Sample, "noprefix", std::nullopt},
      {"no settings file at all", "", "wikipedia", std::nullopt},
      // Names no section can have: section names are stripped, and a line
      // ends at CR or LF.
      {"blanks around the name are part of it", Sample, " wikipedia", std::nullopt},
      {"a line end inside", Sample + "[wiki\rpedia]\nPrefix=R:\n", "wiki\rpedia", std::nullopt},
      // A bracket inside a name is a byte like any other, in a header too.
      {"a bracket inside", "[a]b]\nPrefix=A:\n", "a]b", TExpected{"A:", "", etUTF8}},
      {"Generals is a name like any other", Sample + "[Generals]\nPrefix=S:\n", "Generals",
       TExpected{"S:", "", etUTF8}},
  };
  const TSystemPlatform Platform;
  for (const auto& Case : Cases) {
    const TMemIniFile Settings(Platform, DecodeSettingsFile(Case.Settings));
    EXPECT_EQ(Describe(ReadEngineSettings(Settings, Case.Engine)), Describe(Case.Expected))
        << Case.Name;
  }
}

TEST(EngineSettings, OnlyTheEmptyParameterAndGeneralNameGeneral)
{
  for (const char* Engine : {"", "General", "GENERAL", "general", "gEnErAl"})
    EXPECT_TRUE(NamesGeneralEngine(Engine)) << Engine;
  // Near misses: one byte more, less or changed, blanks, and bytes whose
  // upper-case form would be a letter only in some other folding.
  for (const char* Engine : {"Generals", "Genera", "Genera1", " General", "General ", "Gener\xC0l",
                             "\x82\x66\x82\x85\x82\x8E\x82\x85\x82\x92\x82\x81\x82\x8C"})
    EXPECT_FALSE(NamesGeneralEngine(Engine)) << Engine;
}
