// The menu of sites: which engines it lists and how, and what choosing one
// does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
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
  const std::vector<TMenuEngine> Engines = MenuEngines(Settings);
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

TEST(EngineMenu, ChoosingAnItemRunsTheNamedSearch)
{
  const std::string File = "[General]\nPrefix=G:\n"
                           "[wiki]\nPrefix=W:\nSuffix=:w\nTitle=Wikipedia\n"
                           "[sjis]\nPrefix=S:\nEncode=SJIS\n"
                           "[off]\nPrefix=\n"
                           "[sjis]\nPrefix=T:\nEncode=EUC\n";
  const struct {
    const char* Name;
    std::optional<std::size_t> Choice;
    std::vector<std::string> Urls;
  } Cases[] = {
      {"the first", 0, {"W:%E9%A7%85:w"}},
      {"the last section of a name", 1, {"T:%B1%D8"}},
      {"an engine turned off", 2, {}},
      {"cancelled", std::nullopt, {}},
  };
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(File);
    Platform.MenuChoice = c.Choice;
    MenuCommand(Platform, u" 駅\r\n", 0x77);
    EXPECT_EQ(Platform.Menus, (std::vector<TRecordingPlatform::TMenu>{
                                  {0x77, {"&1 Wikipedia", "&2 sjis", "&3 off"}}}))
        << c.Name;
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
  const struct {
    bool Japanese;
    std::optional<std::size_t> Choice;
    Items Expected;
    std::vector<std::string> Urls;
  } Cases[] = {
      {true,
       1,
       {"&1 Site A", "&2 辞書 (2 サイト)", "&3 b", "&4 one (1 サイト)", "&5 bad (2 サイト)"},
       {"A:%E9%A7%85", "B:%89w"}},
      {false,
       3,
       {"&1 Site A", "&2 辞書 (2 sites)", "&3 b", "&4 one (1 site)", "&5 bad (2 sites)"},
       {"B:%89w"}},
      {false,
       4,
       {"&1 Site A", "&2 辞書 (2 sites)", "&3 b", "&4 one (1 site)", "&5 bad (2 sites)"},
       {}},
  };
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.Japanese = c.Japanese;
    Platform.AddSettings(File);
    Platform.MenuChoice = c.Choice;
    MenuCommand(Platform, u"駅", 0x77);
    EXPECT_EQ(Platform.Menus, (std::vector<TRecordingPlatform::TMenu>{{0x77, c.Expected}}));
    EXPECT_EQ(Platform.OpenedUrls, c.Urls);
    EXPECT_EQ(Platform.Messages.size(), *c.Choice == 4 ? 1u : 0u);
  }
}

TEST(EngineMenu, NoEnginesNoMenuButAMessage)
{
  // A file with [General] only, and no file at all: the message names the
  // file a user would add sites to.
  for (const char* File : {"[General]\nPrefix=G:\n", static_cast<const char*>(nullptr)}) {
    TRecordingPlatform Platform;
    if (File)
      Platform.AddSettings(File);
    MenuCommand(Platform, u"駅", 0x77);
    EXPECT_TRUE(Platform.Menus.empty());
    EXPECT_TRUE(Platform.OpenedUrls.empty());
    EXPECT_EQ(Platform.Messages,
              (std::vector<TRecordingPlatform::TMessage>{
                  {0x77, "設定ファイル \"/host/Kestrova.ini\" には選べるサイトがないので、Prefix "
                         "のあるセクションをサイトごとに加えてください。"}}));
  }
  // A file that cannot be read says so, as a search does.
  TRecordingPlatform Platform;
  Platform.Files["/host/Kestrova.ini"] = {TRecordingPlatform::TFile::Unreadable, ""};
  MenuCommand(Platform, u"駅", 0x77);
  EXPECT_TRUE(Platform.Menus.empty());
  EXPECT_EQ(Platform.Messages,
            (std::vector<TRecordingPlatform::TMessage>{
                {0x77, "設定ファイル \"/host/Kestrova.ini\" を読めません: Access denied"}}));
}
