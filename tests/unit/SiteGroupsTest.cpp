// Groups of sites: which sections are groups, the names a group lists, and
// the check of the whole group before anything is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SystemPlatform.h"
#include "search/SiteGroups.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"
#include "text/Utf16ToUtf8.h"

using namespace kestrova;
using TNames = std::vector<std::string>;

namespace {

const std::string Sites = "[General]\nPrefix=G:\n"
                          "[a]\nPrefix=A:\nEncode=SJIS\n"
                          "[b]\nPrefix=B:\nSuffix=:b\n"
                          "[c]\nPrefix=C:\nEncode=EUC\n"
                          "[off]\nPrefix=\n"
                          "[draft]\nSuffix=:d\n"
                          "[inner]\nSites=a\n";

// The Prefix of each site of the group [g], or the fault and the name at
// fault as "fault N: name".
TNames ReadGroup(const std::string& Group, const std::string& Others = Sites)
{
  const TSystemPlatform Platform;
  const TMemIniFile Settings(Platform, DecodeSettingsFile(Others + "[g]\n" + Group + "\n"));
  const TSiteGroup Found = ReadSiteGroup(Settings, "g");
  if (Found.Fault != gfNone)
    return {"fault " + std::to_string(Found.Fault) + ": " + Found.BadMember};
  TNames Prefixes;
  for (const TEngineSettings& Site : Found.Sites)
    Prefixes.push_back(Site.Prefix);
  return Prefixes;
}

std::string TenSites()
{
  std::string File;
  for (char Digit = '0'; Digit <= '9'; ++Digit)
    File += std::string("[s") + Digit + "]\nPrefix=" + Digit + ":\n";
  return File;
}

} // namespace

TEST(SiteGroups, ListsEachSiteOnceInTheOrderWritten)
{
  const struct {
    const char* Name;
    std::string Group;
    TNames Expected;
  } Cases[] = {
      {"in order", "Sites=c,a,b", {"C:", "A:", "B:"}},
      {"white space around names", "Sites= c ,\ta\t,  b ", {"C:", "A:", "B:"}},
      {"names and key in any case", "SITES=C, A", {"C:", "A:"}},
      {"a name twice, the first place counts", "Sites=b, a, B, b", {"B:", "A:"}},
      {"empty names between commas", "Sites=,a,, b,", {"A:", "B:"}},
      {"one site", "Sites=a", {"A:"}},
      {"General means [General]", "Sites=general, a", {"G:", "A:"}},
      // An empty Prefix turns a site off: it is a site, which opens nothing.
      {"a site turned off", "Sites=off, a", {"", "A:"}},
      // A Prefix beside Sites makes no site of the group.
      {"a Prefix beside Sites is ignored", "Prefix=X:\nSites=b", {"B:"}},
      {"the last Sites key counts", "Sites=a\nSites=b", {"B:"}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(ReadGroup(Case.Group), Case.Expected) << Case.Name;
}

TEST(SiteGroups, TheSitesOfAGroupKeepTheirOwnSettings)
{
  const TSystemPlatform Platform;
  const TMemIniFile Settings(Platform, DecodeSettingsFile(Sites + "[g]\nSites=a,b,c,general\n"));
  const TSiteGroup Found = ReadSiteGroup(Settings, "G");
  ASSERT_EQ(Found.Sites.size(), 4u);
  EXPECT_EQ(Found.Sites[0].Kind, etSJIS);
  EXPECT_EQ(Found.Sites[1].Suffix, ":b");
  EXPECT_EQ(Found.Sites[1].Kind, etUTF8);
  EXPECT_EQ(Found.Sites[2].Kind, etEUC);
  // [General] without Suffix and Encode takes its defaults, as it does alone.
  EXPECT_EQ(Found.Sites[3].Suffix, "&lr=lang_ja");
  EXPECT_EQ(Found.Sites[3].Kind, etUTF8);
}

TEST(SiteGroups, AGroupWithANameThatIsNoSiteHasNoSites)
{
  // The first name at fault is reported, as written; nothing of the group is
  // kept, so that nothing is opened.
  const struct {
    const char* Name;
    std::string Group;
    std::string Others;
    TNames Expected;
  } Cases[] = {
      {"no Sites value", "Sites=", Sites, {"fault 1: "}},
      {"only commas and blanks", "Sites= , ,\t", Sites, {"fault 1: "}},
      {"a missing section", "Sites=a, wiki, b", Sites, {"fault 2: wiki"}},
      {"a section without Prefix", "Sites=a, draft", Sites, {"fault 2: draft"}},
      {"the first of two bad names", "Sites=a, Draft, wiki", Sites, {"fault 2: Draft"}},
      {"a group", "Sites=a, inner", Sites, {"fault 3: inner"}},
      {"itself", "Sites=a, G", Sites, {"fault 3: G"}},
      {"the 11th", "Sites=s0,s1,s2,s3,s4,s5,s6,s7,s8,s9, a", Sites + TenSites(), {"fault 4: a"}},
      // The 11th is past the limit before it is looked at.
      {"a missing 11th", "Sites=s0,s1,s2,s3,s4,s5,s6,s7,s8,s9,zz", TenSites(), {"fault 4: zz"}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(ReadGroup(Case.Group, Case.Others), Case.Expected) << Case.Name;
  // Ten sites, with names given twice, are not too many.
  EXPECT_EQ(ReadGroup("Sites=s0,s1,s2,s3,s4,s5,s6,s7,s8,s9,S0,s9", TenSites()).size(), 10u);
}

TEST(SiteGroups, JapaneseNamesMatchInEveryEncodingOfTheFile)
{
  // In Shift_JIS, ソ and 表 end in the byte of "\"; no byte of a double-byte
  // character is a comma or a blank. Full-width letters fold as the system
  // folds them in the code page.
  const std::u16string File = u"[辞書]\nPrefix=J:\n[ソ表]\nPrefix=S:\n[ｗｉｋｉ]\nPrefix=W:\n"
                              u"[g]\nSites=ソ表 , 辞書,ｗｉｋｉ\n";
  const TSystemPlatform Platform;
  for (const bool Ansi : {false, true}) {
    std::string Bytes;
    if (Ansi)
      Bytes = Platform.WideToShiftJis(File.data(), File.size());
    else
      Utf16ToUtf8(File, Bytes);
    const TMemIniFile Settings(Platform, DecodeSettingsFile(Bytes));
    const TSiteGroup Found = ReadSiteGroup(Settings, "g");
    ASSERT_EQ(Found.Sites.size(), 3u) << Ansi;
    EXPECT_EQ(Found.Sites[0].Prefix, "S:") << Ansi;
    EXPECT_EQ(Found.Sites[1].Prefix, "J:") << Ansi;
    EXPECT_EQ(Found.Sites[2].Prefix, "W:") << Ansi;
  }
}

TEST(SiteGroups, WhichSectionsAreGroups)
{
  const TSystemPlatform Platform;
  const TMemIniFile Settings(Platform, DecodeSettingsFile("[General]\nPrefix=G:\nSites=a\n"
                                                          "[a]\nPrefix=A:\n"
                                                          "[both]\nPrefix=B:\nSites=a\n"
                                                          "[empty]\nSites=\n"
                                                          "[was]\nSites=a\n[was]\nPrefix=W:\n"));
  const struct {
    const char* Name;
    bool Group;
    std::size_t Members;
  } Cases[] = {
      // [General] is what the first filter searches: never a group.
      {"General", false, 0},
      {"a", false, 0},
      {"both", true, 1},
      {"EMPTY", true, 0},
      // Only the last section of a name counts.
      {"was", false, 0},
      {"missing", false, 0},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(IsSiteGroup(Settings, Case.Name), Case.Group) << Case.Name;
    EXPECT_EQ(GroupMembers(Settings, Case.Name).size(), Case.Members) << Case.Name;
  }
}
