// The sites of a call's settings, each read once into one value: what it
// searches, its title, and its fault, which every search of a group is
// checked for before anything opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "search/SiteGroups.h"
#include "search/Sites.h"
#include "search/UrlLimit.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;
using TNames = std::vector<std::string>;

namespace {

// A Prefix that passes the limit of Wine's shell but not of Windows'.
const std::string WineTooLong = "pp:" + std::string(WineUrlLimit - 2, 'p');
// A Url that passes the limit of Windows' shell without its placeholder.
const std::string TooLongUrl = "pp:%s" + std::string(WindowsUrlLimit - 2, 'p');

const std::string Sites = "[General]\nPrefix=GG:\nEncode=EUC-KR\n"
                          "[a]\nPrefix=AA:\nTitle=Site A\n"
                          "[off]\nPrefix=\nEncode=EUC-KR\n"
                          "[korean]\nPrefix=KK:\nEncode=EUC-KR\n"
                          "[long]\nPrefix=" +
                          WineTooLong +
                          "\n"
                          "[draft]\nSuffix=:d\n"
                          "[inner]\nSites=a\n"
                          "[path]\nPrefix=C:\\Tools\\x.exe?q=\n"
                          "[urlonly]\nUrl=https://u.test/?q=%s\n"
                          "[noplace]\nPrefix=AA:\nUrl=https://u.test/\n"
                          "[emptyurl]\nUrl=\n"
                          "[longurl]\nUrl=" +
                          TooLongUrl + "\n";

// The group [g] of ten sites and then Past, and those ten sites.
std::string TenSitesAnd(const std::string& Past)
{
  std::string Group = "Sites=s0,s1,s2,s3,s4,s5,s6,s7,s8,s9," + Past + "\n";
  for (int Index = 0; Index < 10; ++Index)
    Group += "[s" + std::to_string(Index) + "]\nPrefix=SS:\n";
  return Group;
}

} // namespace

TEST(Sites, EachSiteOrGroupIsOneValueWithItsFault)
{
  const struct {
    const char* Name;
    std::string Group; // the Sites of the group [g], or none to read Site
    const char* Site;
    bool Wine;
    std::optional<TSiteFault> Expected; // nothing: no site of that name
    TNames Prefixes;
    std::optional<std::size_t> GroupSites;
  } Cases[] = {
      {"a site", "", "a", false, TSiteFault{}, {"AA:"}, {}},
      {"turned off, whatever its Encode", "", "off", false, TSiteFault{}, {""}, {}},
      {"an Encode not sent",
       "",
       "korean",
       false,
       TSiteFault{sfUnsentEncoding, "korean", "", "EUC-KR", 3, WindowsUrlLimit},
       {"KK:"},
       {}},
      {"[General] is checked too",
       "",
       "General",
       false,
       TSiteFault{sfUnsentEncoding, "General", "", "EUC-KR", 14, WindowsUrlLimit},
       {"GG:"},
       {}},
      {"too long for Wine",
       "",
       "long",
       true,
       TSiteFault{sfAddressTooLong, "long", "", "UTF8", WineUrlLimit + 1, WineUrlLimit},
       {WineTooLong},
       {}},
      {"not for Windows", "", "long", false, TSiteFault{}, {WineTooLong}, {}},
      {"no Prefix, no site", "", "draft", false, std::nullopt, {}, {}},
      // The address: a scheme first, and a Url in place of Prefix and
      // Suffix when it is not empty.
      {"an address that is a path",
       "",
       "path",
       false,
       TSiteFault{sfNotAnAddress, "path", "", "C:\\Tools\\x.exe?q=", 17, WindowsUrlLimit},
       {"C:\\Tools\\x.exe?q="},
       {}},
      {"a Url alone is a site", "", "urlonly", false, TSiteFault{}, {""}, {}},
      {"a Url with no place for the query",
       "",
       "noplace",
       false,
       TSiteFault{sfNoPlaceholder, "noplace", "", "UTF8", 15, WindowsUrlLimit},
       {"AA:"},
       {}},
      {"an empty Url and no Prefix, no site", "", "emptyurl", false, std::nullopt, {}, {}},
      {"a Url too long",
       "",
       "longurl",
       false,
       TSiteFault{sfUrlTooLong, "longurl", "", "UTF8", WindowsUrlLimit + 1, WindowsUrlLimit},
       {""},
       {}},
      {"no section", "", "none", false, std::nullopt, {}, {}},
      // A group: its list first, then each of its sites that is not
      // turned off, through the same checks as a site.
      {"a group", "Sites=a, off", "g", false, TSiteFault{}, {"AA:", ""}, 2},
      {"a group with a site at fault",
       "Sites=a, korean, long",
       "g",
       true,
       TSiteFault{sfUnsentEncoding, "korean", "", "EUC-KR", 3, WineUrlLimit},
       {"AA:", "KK:", WineTooLong},
       3},
      {"a group with an address that is none",
       "Sites=urlonly, path",
       "g",
       false,
       TSiteFault{sfNotAnAddress, "path", "", "C:\\Tools\\x.exe?q=", 17, WindowsUrlLimit},
       {"", "C:\\Tools\\x.exe?q="},
       2},
      {"a group of a site turned off", "Sites=off", "g", false, TSiteFault{}, {""}, 1},
      {"an empty group", "Sites= , ", "g", false, TSiteFault{sfEmptyGroup, "g"}, {}, 0},
      {"a name that is no site",
       "Sites=a, draft",
       "g",
       false,
       TSiteFault{sfGroupNoSite, "g", "draft"},
       {},
       2},
      {"a group in a group",
       "Sites=inner",
       "g",
       false,
       TSiteFault{sfGroupInGroup, "g", "inner"},
       {},
       1},
      // The limit and the first name past it come from MaxGroupSites.
      {"too many names",
       TenSitesAnd("a, zz"),
       "g",
       false,
       TSiteFault{sfGroupTooLarge, "g", "a", "", 0, MaxGroupSites, MaxGroupSites + 1},
       {},
       12},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Wine = Case.Wine;
    const TMemIniFile Settings(Platform, DecodeSettingsFile(Sites + "[g]\n" + Case.Group + "\n"));
    const std::optional<TSite> Found = std::string(Case.Site) == "General"
                                           ? ReadGeneralSite(Platform, Settings, "ja")
                                           : ReadNamedSite(Platform, Settings, Case.Site, "ja");
    ASSERT_EQ(Found.has_value(), Case.Expected.has_value()) << Case.Name;
    if (!Found)
      continue;
    const TSiteFault& Fault = Found->Fault;
    const TSiteFault& Expected = *Case.Expected;
    EXPECT_EQ(Fault.Kind, Expected.Kind) << Case.Name;
    EXPECT_EQ(Fault.Section, Expected.Section) << Case.Name;
    EXPECT_EQ(Fault.Member, Expected.Member) << Case.Name;
    EXPECT_EQ(Fault.Value, Expected.Value) << Case.Name;
    EXPECT_EQ(Fault.Length, Expected.Length) << Case.Name;
    EXPECT_EQ(Fault.Limit, Expected.Limit) << Case.Name;
    EXPECT_EQ(Fault.Position, Expected.Position) << Case.Name;
    TNames Prefixes;
    for (const TEngineSettings& Search : Found->Searches)
      Prefixes.push_back(Search.Prefix);
    EXPECT_EQ(Prefixes, Case.Prefixes) << Case.Name;
    EXPECT_EQ(Found->GroupSites, Case.GroupSites) << Case.Name;
  }
}
