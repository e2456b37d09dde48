// The menu of sites: which engines it lists and how, and what choosing one
// does.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RecordingPlatform.h"
#include "search/EngineMenu.h"
#include "search/SearchCommand.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsText.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;
using Items = std::vector<std::string>;

namespace {

// The menu's item texts for a settings file's bytes.
Items MenuOf(const std::string& File)
{
  const TSystemPlatform Platform;
  const TMemIniFile Settings(Platform, DecodeSettingsFile(File));
  Items Texts;
  const std::vector<TMenuEngine> Engines = MenuEngines(Settings, "ja");
  for (std::size_t i = 0; i < Engines.size(); ++i)
    Texts.push_back(MenuItemText(i, Engines[i].Title));
  return Texts;
}

} // namespace

TEST(EngineMenu, ListsEveryNamedEngineOnceUnderItsTitle)
{
  const struct {
    const char* Name;
    std::string File;
    Items Expected;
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
  for (const auto& c : Cases)
    EXPECT_EQ(MenuOf(c.File), c.Expected) << c.Name;
}

TEST(EngineMenu, TitlesInTheUsersLanguageCutTo40Characters)
{
  // As the menu shows them: a site's and a group's title for the language,
  // cut before a group's count and before "&" is doubled.
  const std::string Forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  const std::string File = "[a]\nPrefix=A:\nTitle=エー\nTitle[en]=Ay\n"
                           "[dict]\nTitle=辞書\nTitle[en]=Dictionaries\nSites=a, b\n"
                           "[b]\nPrefix=B:\nTitle=" +
                           Forty.substr(0, 39) + "&more\n[long]\nTitle=" + Forty + "OP\nSites=a\n";
  const struct {
    const char* Language;
    Items Expected;
  } Cases[] = {
      {"en",
       {"&1 Ay", "&2 Dictionaries (2 sites)", "&3 " + Forty.substr(0, 39) + "&&…",
        "&4 " + Forty + "… (1 site)"}},
      {"ja",
       {"&1 エー", "&2 辞書 (2 サイト)", "&3 " + Forty.substr(0, 39) + "&&…",
        "&4 " + Forty + "… (1 サイト)"}},
  };
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = c.Language;
    Platform.AddSettings(File);
    MenuCommand(Platform, u"駅", 0);
    ASSERT_EQ(Platform.Menus.size(), 1u) << c.Language;
    Items Sites;
    for (const TPopupItem& Item : Platform.Menus[0].Items)
      if (Item.Kind == pkString && Item.Text[0] == '&')
        Sites.push_back(Item.Text);
    EXPECT_EQ(Sites, c.Expected) << c.Language;
  }
}

TEST(EngineMenu, AccessKeysForTheFirst36Items)
{
  std::string File;
  for (int i = 0; i < 40; ++i)
    File += "[e" + std::to_string(i) + "]\nPrefix=p\n";
  const Items Menu = MenuOf(File);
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

using TItems = std::vector<TPopupItem>;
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
  const std::vector<TMenuEngine> Two = {{"wiki", "Wikipedia"}, {"k", "価格 & 比較"}};
  const struct {
    const char* Name;
    std::vector<TMenuEngine> Engines;
    const char* Query;
    bool Japanese;
    TMenu Expected;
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
  };
  for (const auto& c : Cases)
    EXPECT_EQ(SitesMenu(c.Engines, c.Query, c.Japanese), c.Expected) << c.Name;
}

TEST(EngineMenu, ChoosingAnItemDoesWhatItSays)
{
  const std::string File = "[General]\nPrefix=G:\n"
                           "[wiki]\nPrefix=W:\nSuffix=:w\nTitle=Wikipedia\n"
                           "[sjis]\nPrefix=S:\nEncode=SJIS\n"
                           "[off]\nPrefix=\n"
                           "[sjis]\nPrefix=T:\nEncode=EUC\n";
  const TItems Shown = {{pkGrayed, "\"駅\" を検索"},
                        {pkSeparator, ""},
                        {pkString, "&1 Wikipedia"},
                        {pkString, "&2 sjis"},
                        {pkString, "&3 off"},
                        {pkSeparator, ""},
                        {pkString, "サイトの追加と編集..."}};
  // The platform answers with an index; the last rows answer what a menu
  // cannot, an item that cannot be chosen or none of the menu's, which does
  // nothing either.
  const struct {
    const char* Name;
    std::optional<std::size_t> Choice;
    std::vector<std::string> Urls;
  } Cases[] = {
      {"the first site", 2, {"W:%E9%A7%85:w"}},
      {"the last section of a name", 3, {"T:%B1%D8"}},
      {"an engine turned off", 4, {}},
      {"cancelled", std::nullopt, {}},
      {"the edit item searches nothing", 6, {}},
      {"the query", 0, {}},
      {"a separator", 5, {}},
      {"one past the last item", Shown.size(), {}},
      {"far past it", SIZE_MAX, {}},
  };
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(File);
    // Where the edit item makes the user's own file (see EditSitesCommand).
    Platform.Roaming = "/home/u/.roaming/";
    Platform.MenuChoice = c.Choice;
    EXPECT_NO_THROW(MenuCommand(Platform, u" 駅\r\n", 0x77)) << c.Name;
    EXPECT_EQ(Platform.Menus, (std::vector<TRecordingPlatform::TMenu>{{0x77, Shown}})) << c.Name;
    EXPECT_EQ(Platform.OpenedUrls, c.Urls) << c.Name;
    EXPECT_TRUE(Platform.Messages.empty()) << c.Name;
  }
}

TEST(EngineMenu, AGroupIsAnItemWithItsCountOfSites)
{
  // Groups sit in file order among the sites, under their titles (else
  // their names), with the count of the sites they list, each once; a group
  // at fault is listed too, so that choosing it says what is wrong.
  const std::string File = "[General]\nPrefix=G:\n"
                           "[a]\nPrefix=A:\nTitle=Site A\n"
                           "[dict]\nTitle=辞書\nSites=a, b, A\n"
                           "[b]\nPrefix=B:\nEncode=SJIS\n"
                           "[one]\nTitle=\nPrefix=X:\nSites=b\n"
                           "[bad]\nSites=a, wiki\n";
  const auto Shown = [](bool Japanese) {
    const char* Sites = Japanese ? " サイト)" : " sites)";
    return TItems{{pkGrayed, Japanese ? "\"駅\" を検索" : "Search for \"駅\""},
                  {pkSeparator, ""},
                  {pkString, "&1 Site A"},
                  {pkString, std::string("&2 辞書 (2") + Sites},
                  {pkString, "&3 b"},
                  {pkString, Japanese ? "&4 one (1 サイト)" : "&4 one (1 site)"},
                  {pkString, std::string("&5 bad (2") + Sites},
                  {pkSeparator, ""},
                  {pkString, Japanese ? "サイトの追加と編集..." : "Add or edit sites..."}};
  };
  const struct {
    bool Japanese;
    std::size_t Choice;
    std::vector<std::string> Urls;
    std::size_t Messages;
  } Cases[] = {
      {true, 3, {"A:%E9%A7%85", "B:%89w"}, 0},
      {false, 5, {"B:%89w"}, 0},
      {false, 6, {}, 1},
  };
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = c.Japanese ? "ja" : "en";
    Platform.AddSettings(File);
    Platform.MenuChoice = c.Choice;
    MenuCommand(Platform, u"駅", 0x77);
    EXPECT_EQ(Platform.Menus, (std::vector<TRecordingPlatform::TMenu>{{0x77, Shown(c.Japanese)}}))
        << c.Choice;
    EXPECT_EQ(Platform.OpenedUrls, c.Urls) << c.Choice;
    EXPECT_EQ(Platform.Messages.size(), c.Messages) << c.Choice;
  }
}

TEST(EngineMenu, NoSitesAMenuAllTheSame)
{
  // A file with [General] only: the menu says there is no site and offers
  // to add one; no message. (With no file at all, the built-in sites are
  // listed.)
  {
    TRecordingPlatform Platform;
    Platform.AddSettings("[General]\nPrefix=G:\n");
    MenuCommand(Platform, u"駅", 0x77);
    EXPECT_EQ(Platform.Menus,
              (std::vector<TRecordingPlatform::TMenu>{{0x77,
                                                       {{pkGrayed, "\"駅\" を検索"},
                                                        {pkSeparator, ""},
                                                        {pkGrayed, "(サイトがありません)"},
                                                        {pkSeparator, ""},
                                                        {pkString, "サイトの追加と編集..."}}}}));
    EXPECT_TRUE(Platform.OpenedUrls.empty());
    EXPECT_TRUE(Platform.Messages.empty());
  }
  // A file that cannot be read says so, as a search does, and shows no
  // menu.
  TRecordingPlatform Platform;
  Platform.Files["/host/Kestrova.ini"] = {TRecordingPlatform::TFile::Unreadable, ""};
  MenuCommand(Platform, u"駅", 0x77);
  EXPECT_TRUE(Platform.Menus.empty());
  EXPECT_EQ(Platform.Messages,
            (std::vector<TRecordingPlatform::TMessage>{
                {0x77, "設定ファイル「/host/Kestrova.ini」を読み込めません: Access denied"
                       "ファイルを開いているほかのプログラムを閉じるか、ファイルのアクセス許可を確"
                       "かめてください。"}}));
}
