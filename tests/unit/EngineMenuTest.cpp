// The menu of sites: which engines it lists and how, and what choosing one
// does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecordingPlatform.h"
#include "search/EngineMenu.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using TItems = std::vector<std::string>;

namespace {

// The menu's item texts for a settings file's bytes.
TItems MenuOf(const std::string& File)
{
  const TSystemPlatform Platform;
  const TMemIniFile Settings(Platform, DecodeSettingsFile(File));
  TItems Texts;
  const std::vector<TSite> Engines = ReadSites(Platform, Settings);
  for (std::size_t Index = 0; Index < Engines.size(); ++Index)
    Texts.push_back(MenuItemText(Index, Engines[Index].Title));
  return Texts;
}

} // namespace

TEST(EngineMenu, ListsEveryNamedEngineOnceUnderItsTitle)
{
  const struct {
    const char* Name;
    std::string File;
    TItems Expected;
  } Cases[] = {
      {"in file order, by title or name",
       "[General]\nPrefix=G:\n[wiki]\nPrefix=W:\nTitle=Wikipedia 日本語版\n[weblio]\nPrefix=B:\n",
       {"&1 Wikipedia 日本語版", "&2 weblio"}},
      {"an & shows as written", "[kakaku]\nPrefix=K:\nTitle=価格 & 比較\n", {"&1 価格 && 比較"}},
      {"an empty title is none", "[x]\nPrefix=X:\nTitle=\n", {"&1 x"}},
      // [General] and its spellings are the menu's own filter, and the
      // nameless section is one no macro can name.
      {"no [General], no nameless section",
       "[GENERAL]\nPrefix=G:\n[general]\nPrefix=g:\n[]\nPrefix=N:\n",
       {}},
      {"a section without Prefix is no engine", "[a]\nSuffix=S\n[b]\nPrefix=B:\n", {"&1 b"}},
      {"an empty Prefix is one", "[off]\nPrefix=\n", {"&1 off"}},
      // A name once, where it first appears; what the last section of that
      // name says counts, as for a macro naming it.
      {"a duplicate name",
       "[dup]\nPrefix=1:\nTitle=First\n[other]\nPrefix=O:\n[DUP]\nPrefix=2:\nTitle=Last\n",
       {"&1 Last", "&2 other"}},
      {"the last section of a name lacks Prefix", "[dup]\nPrefix=1:\n[dup]\nTitle=T\n", {}},
      {"the name falls back to the last section's spelling",
       "[Dup]\nPrefix=1:\n[DUP]\nPrefix=2:\n",
       {"&1 DUP"}},
      // The titles of a file in code page 932 (価格 is 89 BF 8A 69) come
      // out as the characters they are.
      {"code page 932",
       "[kakaku]\nPrefix=K:\nTitle=\x89\xBF\x8A\x69.com\n[\x8E\xAB]\nPrefix=J:\n",
       {"&1 価格.com", "&2 辞"}},
      {"UTF-16",
       std::string("\xFF\xFE[\0a\0]\0\n\0P\0r\0e\0f\0i\0x\0=\0A\0\n\0T\0i\0t\0l\0e\0=\0\x79\x72",
                   42),
       {"&1 特"}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(MenuOf(Case.File), Case.Expected) << Case.Name;
}

TEST(EngineMenu, AccessKeysForTheFirst36Items)
{
  std::string File;
  for (int Index = 0; Index < 40; ++Index)
    File += "[e" + std::to_string(Index) + "]\nPrefix=p\n";
  const TItems Menu = MenuOf(File);
  ASSERT_EQ(Menu.size(), 40u);
  EXPECT_EQ(Menu[0], "&1 e0");
  EXPECT_EQ(Menu[8], "&9 e8");
  EXPECT_EQ(Menu[9], "&0 e9");
  EXPECT_EQ(Menu[10], "&A e10");
  EXPECT_EQ(Menu[35], "&Z e35");
  EXPECT_EQ(Menu[36], "e36");
  EXPECT_EQ(Menu[39], "e39");
  EXPECT_EQ(MenuItemText(40, "a&b"), "a&&b");
}

namespace {

using TMenu = std::vector<TSitesMenuItem>;

const TSitesMenuItem Separator{{pkSeparator, ""}};

TSitesMenuItem Site(std::size_t Engine, std::string Text)
{
  return {{pkString, std::move(Text)}, maSearch, Engine};
}

TSitesMenuItem Grayed(std::string Text)
{
  return {{pkGrayed, std::move(Text)}};
}

TSitesMenuItem EditItem(bool Japanese = true)
{
  return {{pkString, Japanese ? "サイトの追加と編集..." : "Add or edit sites..."}, maEditSites};
}

} // namespace

TEST(EngineMenu, TheQueryTheSitesAndTheEditItemInThatOrder)
{
  const std::vector<TSite> Two = {{"wiki", "Wikipedia"}, {"k", "価格 & 比較"}};
  const struct {
    const char* Name;
    std::vector<TSite> Engines;
    const char* Query;
    bool Japanese;
    TMenu Expected;
    const char* Address = ""; // the selection as a web address, as shown
  } Cases[] = {
      {"the query, the sites, the edit item",
       Two,
       "東京 駅",
       true,
       {Grayed("\"東京 駅\" を検索"), Separator, Site(0, "&1 Wikipedia"),
        Site(1, "&2 価格 && 比較"), Separator, EditItem()}},
      {"in English",
       Two,
       "東京 駅",
       false,
       {Grayed("Search for \"東京 駅\""), Separator, Site(0, "&1 Wikipedia"),
        Site(1, "&2 価格 && 比較"), Separator, EditItem(false)}},
      // Nothing selected: each site opens its page.
      {"no query",
       Two,
       "",
       true,
       {Grayed("(選択範囲なし: サイトのページを開きます)"), Separator, Site(0, "&1 Wikipedia"),
        Site(1, "&2 価格 && 比較"), Separator, EditItem()}},
      {"no query, in English",
       Two,
       "",
       false,
       {Grayed("(Nothing selected: opens the site's page)"), Separator, Site(0, "&1 Wikipedia"),
        Site(1, "&2 価格 && 比較"), Separator, EditItem(false)}},
      // The query is shown as written: an & doubled, a control character
      // (which the menu would take for a tab or a right alignment) as
      // U+FFFD.
      {"an & and a control character in the query",
       {{"a", "A"}},
       "R&D\b\x7F…",
       false,
       {Grayed("Search for \"R&&D\uFFFD\uFFFD…\""), Separator, Site(0, "&1 A"), Separator,
        EditItem(false)}},
      {"no sites",
       {},
       "駅",
       true,
       {Grayed("\"駅\" を検索"), Separator, Grayed("(サイトがありません)"), Separator, EditItem()}},
      {"no sites, no query, in English",
       {},
       "",
       false,
       {Grayed("(Nothing selected: opens the site's page)"), Separator, Grayed("(no sites)"),
        Separator, EditItem(false)}},
      // A selection that is a web address: the item that opens it, right
      // under the query, with a key no site has, an & shown as written.
      {"a web address",
       Two,
       "https://e.test/?a=1&b=2",
       true,
       {Grayed("\"https://e.test/?a=1&&b=2\" を検索"),
        {{pkString, "&/ このアドレスを開く: https://e.test/?a=1&&b=2"}, maOpenAddress},
        Separator,
        Site(0, "&1 Wikipedia"),
        Site(1, "&2 価格 && 比較"),
        Separator,
        EditItem()},
       "https://e.test/?a=1&b=2"},
      {"a web address, in English",
       {},
       "https://e.test/",
       false,
       {Grayed("Search for \"https://e.test/\""),
        {{pkString, "&/ Open this address: https://e.test/"}, maOpenAddress},
        Separator,
        Grayed("(no sites)"),
        Separator,
        EditItem(false)},
       "https://e.test/"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(SitesMenu(Case.Engines, Case.Query, Case.Address, Case.Japanese), Case.Expected)
        << Case.Name;
}
