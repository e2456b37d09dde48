// The menu of sites as the second filter shows it: what choosing an item
// does, and what the menu is for settings without sites or unreadable ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "search/MenuCommand.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

using TItems = std::vector<TPopupItem>;

} // namespace

TEST(MenuCommand, ChoosingAnItemDoesWhatItSays)
{
  const std::string File = "[General]\nPrefix=GG:\n"
                           "[wiki]\nPrefix=WW:\nSuffix=:w\nTitle=Wikipedia\n"
                           "[sjis]\nPrefix=SS:\nEncode=SJIS\n"
                           "[off]\nPrefix=\n"
                           "[sjis]\nPrefix=TT:\nEncode=EUC\n";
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
      {"the first site", 2, {"WW:%E9%A7%85:w"}},
      {"the last section of a name", 3, {"TT:%B1%D8"}},
      {"an engine turned off", 4, {}},
      {"cancelled", std::nullopt, {}},
      {"the edit item searches nothing", 6, {}},
      {"the query", 0, {}},
      {"a separator", 5, {}},
      {"one past the last item", Shown.size(), {}},
      {"far past it", SIZE_MAX, {}},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(File);
    // Where the edit item makes the user's own file (see EditSitesCommand).
    Platform.Roaming = "/home/u/.roaming/";
    Platform.MenuChoice = Case.Choice;
    EXPECT_NO_THROW(MenuCommand(Platform, u" 駅\r\n", 0x77)) << Case.Name;
    EXPECT_EQ(Platform.Menus, (std::vector<TRecordingPlatform::TMenu>{{0x77, Shown}})) << Case.Name;
    EXPECT_EQ(Platform.OpenedUrls, Case.Urls) << Case.Name;
    EXPECT_TRUE(Platform.Messages.empty()) << Case.Name;
  }
}

TEST(MenuCommand, TheSelectedAddressOpensAsSelectedOrSaysWhyNot)
{
  // The item under the header opens the selection as it stands; when the
  // shell refuses it, the message speaks of the selected address, not of a
  // site of the settings file, and of the browser when no program opens it.
  const std::string Address = "https://e.test/a?b=1#c";
  const struct {
    const char* Name;
    bool Opened;
    bool NoProgram;
    std::string Message; // empty: none
  } Cases[] = {
      {"opened", true, false, ""},
      {"refused", false, false,
       "Windows cannot open the selected address's site https://e.test: Refused. Check the "
       "address."},
      {"no program for it", false, true,
       "Windows cannot open the site https://e.test: Refused. Check that a default web browser "
       "is set in Windows' settings."},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = "en";
    Platform.AddSettings("[wiki]\nPrefix=WW:\n");
    Platform.ShellAnswer = {Case.Opened, "Refused.", Case.NoProgram};
    Platform.MenuChoice = 1; // under the header
    MenuCommand(Platform, u"  https://e.test/a?b=1#c\n", 0x77);
    ASSERT_EQ(Platform.Menus.size(), 1u) << Case.Name;
    ASSERT_GT(Platform.Menus[0].Items.size(), 1u) << Case.Name;
    EXPECT_EQ(Platform.Menus[0].Items[1].Kind, pkString) << Case.Name;
    EXPECT_EQ(Platform.OpenedUrls, std::vector<std::string>{Address}) << Case.Name;
    EXPECT_EQ(Platform.Messages,
              (Case.Message.empty() ? std::vector<TRecordingPlatform::TMessage>{}
                                    : std::vector<TRecordingPlatform::TMessage>{
                                          {0x77, Case.Message}}))
        << Case.Name;
  }
}

TEST(MenuCommand, AGroupIsAnItemWithItsCountOfSites)
{
  // Groups sit in file order among the sites, under their titles (else
  // their names), with the count of the sites they list, each once; a group
  // at fault is listed too, so that choosing it says what is wrong.
  const std::string File = "[General]\nPrefix=GG:\n"
                           "[a]\nPrefix=AA:\nTitle=Site A\n"
                           "[dict]\nTitle=辞書\nSites=a, b, A\n"
                           "[b]\nPrefix=BB:\nEncode=SJIS\n"
                           "[one]\nTitle=\nPrefix=XX:\nSites=b\n"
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
      {true, 3, {"AA:%E9%A7%85", "BB:%89w"}, 0},
      {false, 5, {"BB:%89w"}, 0},
      {false, 6, {}, 1},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = Case.Japanese ? "ja" : "en";
    Platform.AddSettings(File);
    Platform.MenuChoice = Case.Choice;
    MenuCommand(Platform, u"駅", 0x77);
    EXPECT_EQ(Platform.Menus,
              (std::vector<TRecordingPlatform::TMenu>{{0x77, Shown(Case.Japanese)}}))
        << Case.Choice;
    EXPECT_EQ(Platform.OpenedUrls, Case.Urls) << Case.Choice;
    EXPECT_EQ(Platform.Messages.size(), Case.Messages) << Case.Choice;
  }
}

TEST(MenuCommand, AGroupsSitesCutTheHeaderAndAreCountedInItsItem)
{
  // [General] is no item of its own, but a group may list it; with a Prefix
  // of 2,074 characters and no Suffix, its search has room for 東 alone.
  const std::string General = "[General]\nPrefix=GG:" + std::string(2071, 'G') + "\nSuffix=\n";
  std::string Eleven = General, Sites = "Sites=s0";
  for (int Index = 0; Index <= 10; ++Index)
    Eleven += "[s" + std::to_string(Index) + "]\nPrefix=S:\n";
  for (int Index = 1; Index <= 10; ++Index)
    Sites += ",s" + std::to_string(Index);
  Eleven += "[g]\n" + Sites + "\n";
  const struct {
    const char* Name;
    std::string File;
    const char* Header;
    const char* GroupItem; // the menu's last site
  } Cases[] = {
      {"a group listing General", General + "[a]\nPrefix=AA:\n[g]\nSites=a, general\n",
       "\"東…\" を検索", "&2 g (2 サイト)"},
      // A group at fault searches nothing, not even the sites before its
      // fault.
      {"a group at fault", General + "[a]\nPrefix=AA:\n[g]\nSites=general, wiki\n",
       "\"東京 駅\" を検索", "&2 g (2 サイト)"},
      {"a group of more sites than it may have", Eleven, "\"東京 駅\" を検索", "&B g (11 サイト)"},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(Case.File);
    MenuCommand(Platform, u"東京 駅", 0x77);
    ASSERT_EQ(Platform.Menus.size(), 1u) << Case.Name;
    const TItems& Shown = Platform.Menus[0].Items;
    ASSERT_GE(Shown.size(), 5u) << Case.Name;
    EXPECT_EQ(Shown[0], (TPopupItem{pkGrayed, Case.Header})) << Case.Name;
    EXPECT_EQ(Shown[Shown.size() - 3], (TPopupItem{pkString, Case.GroupItem})) << Case.Name;
  }
}

TEST(MenuCommand, TitlesInTheUsersLanguageCutTo40Characters)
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
    std::vector<std::string> Expected;
  } Cases[] = {
      {"en",
       {"&1 Ay", "&2 Dictionaries (2 sites)", "&3 " + Forty.substr(0, 39) + "&&…",
        "&4 " + Forty + "… (1 site)"}},
      {"ja",
       {"&1 エー", "&2 辞書 (2 サイト)", "&3 " + Forty.substr(0, 39) + "&&…",
        "&4 " + Forty + "… (1 サイト)"}},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = Case.Language;
    Platform.AddSettings(File);
    MenuCommand(Platform, u"駅", 0);
    ASSERT_EQ(Platform.Menus.size(), 1u) << Case.Language;
    std::vector<std::string> Sites;
    for (const TPopupItem& Item : Platform.Menus[0].Items)
      if (Item.Kind == pkString && Item.Text[0] == '&')
        Sites.push_back(Item.Text);
    EXPECT_EQ(Sites, Case.Expected) << Case.Language;
  }
}

TEST(MenuCommand, NoSitesAMenuAllTheSame)
{
  // A file with [General] only: the menu says there is no site and offers
  // to add one; no message. (With no file at all, the built-in sites are
  // listed.)
  {
    TRecordingPlatform Platform;
    Platform.AddSettings("[General]\nPrefix=GG:\n");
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
  Platform.Files["/host/Kestrova.ini"] = {TRecordingPlatform::TFile::fkUnreadable, ""};
  MenuCommand(Platform, u"駅", 0x77);
  EXPECT_TRUE(Platform.Menus.empty());
  EXPECT_EQ(Platform.Messages,
            (std::vector<TRecordingPlatform::TMessage>{
                {0x77, "設定ファイル「/host/Kestrova.ini」を読み込めません: Access denied"
                       "ファイルを開いているほかのプログラムを閉じるか、ファイルのアクセス許可を"
                       "確かめてください。"}}));
}
