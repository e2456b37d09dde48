// The sample settings file that ships with the plug-in, loaded through the
// real settings reader: from the menu, and with each of its engines named.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "RecordingPlatform.h"
#include "search/MenuCommand.h"
#include "search/SearchCommand.h"
#include "settings/BuiltInSettings.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

std::string ReadSample()
{
  std::ifstream File(KESTROVA_SAMPLE_INI, std::ios::binary);
  std::stringstream Bytes;
  Bytes << File.rdbuf();
  return Bytes.str();
}

std::vector<std::string> SplitCrlfLines(const std::string& Text)
{
  std::vector<std::string> Lines;
  std::size_t Pos = 0;
  for (std::size_t End; (End = Text.find("\r\n", Pos)) != Text.npos; Pos = End + 2)
    Lines.push_back(Text.substr(Pos, End - Pos));
  return Lines;
}

std::string Search(const std::string& Settings, std::string_view Engine = {})
{
  TRecordingPlatform Platform;
  Platform.AddSettings(Settings);
  SearchCommand(Platform, u"東京 駅", Engine, 0);
  return Platform.OpenedUrls.size() == 1 ? Platform.OpenedUrls[0] : "(nothing opened)";
}

// A URL a browser takes as it is: https, printable ASCII only, the query
// escaped as the preset's Encode asks.
void ExpectWellFormed(const std::string& Url, const std::string& Preset)
{
  EXPECT_EQ(Url.rfind("https://", 0), 0u) << Preset;
  for (unsigned char Byte : Url)
    EXPECT_TRUE(Byte > 0x20 && Byte < 0x7F) << Preset << ": byte " << int(Byte);
  const char* Queries[] = {"%E6%9D%B1%E4%BA%AC%20%E9%A7%85", "%93%8C%8B%9E%20%89w",
                           "%C5%EC%B5%FE%20%B1%D8", "%1B%24BEl5%7E%1B%28J%20%1B%24B1X%1B%28J"};
  bool Found = false;
  for (const char* Query : Queries)
    Found = Found || Url.find(Query) != Url.npos;
  EXPECT_TRUE(Found) << Preset << ": " << Url;
}

} // namespace

TEST(SampleSettings, ShipsAsUtf8WithAByteOrderMarkAndCrlf)
{
  // The mark makes a system of any ANSI code page read the Japanese titles
  // as written, not as code page 1252 or 932 bytes.
  const std::string Text = ReadSample();
  ASSERT_FALSE(Text.empty());
  EXPECT_EQ(Text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(Text.substr(3, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Text.size(), Text.find_last_of('\n') + 1);
  for (std::size_t Pos = 0; (Pos = Text.find('\n', Pos)) != Text.npos; ++Pos)
    EXPECT_EQ(Text[Pos - 1], '\r') << "a line without CR before byte " << Pos;
  // As shipped, it gives the built-in behaviour.
  EXPECT_EQ(Search(Text),
            "https://www.google.co.jp/search?hl=ja&q=%E6%9D%B1%E4%BA%AC%20%E9%A7%85&lr=lang_ja");
}

TEST(SampleSettings, EveryEngineGivesItsOwnWellFormedUrl)
{
  // Each section after [General] is an engine, under a short name that a
  // macro can pass as it is: ASCII letters, digits and hyphens.
  const std::string Sample = ReadSample();
  std::set<std::string> Urls;
  int Engines = 0;
  for (const std::string& Line : SplitCrlfLines(Sample)) {
    if (Line.size() < 3 || Line.front() != '[' || Line.back() != ']' || Line == "[General]")
      continue;
    ++Engines;
    const std::string Name = Line.substr(1, Line.size() - 2);
    EXPECT_LE(Name.size(), 12u) << Name;
    for (const unsigned char Byte : Name)
      EXPECT_TRUE(std::isalnum(Byte) || Byte == '-') << Name;
    const std::string Url = Search(Sample, Name);
    ExpectWellFormed(Url, Name);
    EXPECT_TRUE(Urls.insert(Url).second) << Name << " searches where another engine does";
  }
  EXPECT_GE(Engines, 7);
}

TEST(SampleSettings, TheMenuOfSitesShowsEveryEngineUnderItsTitleInTheUsersLanguage)
{
  // The shipped file beside the editor, and no file at all: the built-in
  // sites are the same. Japanese titles for Japanese, English ones for
  // English, and the Japanese Title for a language the sample has none for.
  const std::vector<std::string> Japanese = {
      "&1 Google (日本語)",     "&2 Google (英語)",
      "&3 Wikipedia 日本語版",  "&4 Weblio 辞書",
      "&5 Amazon.co.jp",        "&6 価格.com",
      "&7 GitHub (コード検索)", "&8 DeepL 翻訳 (日本語→英語)"};
  const std::vector<std::string> English = {
      "&1 Google (Japanese)",    "&2 Google (English)",
      "&3 Wikipedia (Japanese)", "&4 Weblio (Japanese dictionary)",
      "&5 Amazon.co.jp",         "&6 Kakaku.com",
      "&7 GitHub (code search)", "&8 DeepL (Japanese to English)"};
  for (const bool Shipped : {true, false})
    for (const char* Language : {"ja", "en", "de", ""}) {
      TRecordingPlatform Platform;
      Platform.Language = Language;
      if (Shipped)
        Platform.AddSettings(ReadSample());
      MenuCommand(Platform, u"東京 駅", 0);
      ASSERT_EQ(Platform.Menus.size(), 1u) << Shipped;
      std::vector<std::string> Sites;
      for (const TPopupItem& Item : Platform.Menus[0].Items)
        if (Item.Kind == pkString && Item.Text[0] == '&')
          Sites.push_back(Item.Text);
      EXPECT_EQ(Sites, std::string(Language) == "en" ? English : Japanese)
          << Shipped << " " << Language;
    }
}

TEST(SampleSettings, TheBuiltInSettingsAreTheShippedFileByteForByte)
{
  // One source makes both: the bytes the plug-in carries (and writes for a
  // user who has no file) are the shipped file's.
  EXPECT_EQ(BuiltInSettingsText(), ReadSample());
}

TEST(SampleSettings, TheCommentedGroupWorksOnceItsSemicolonsAreRemoved)
{
  // The example group is commented out: the shipped sample has no group
  // (the menu test above lists its eight sites alone). Its lines, from
  // ";[dict]" on, without their ";", make a group of three of the sites.
  const std::string Sample = ReadSample();
  const std::size_t Start = Sample.find(";[dict]\r\n");
  ASSERT_NE(Start, Sample.npos);
  std::string Group;
  for (const std::string& Line : SplitCrlfLines(Sample.substr(Start)))
    Group += Line.substr(1) + "\r\n";
  TRecordingPlatform Platform;
  Platform.AddSettings(Sample + Group);
  // The query and a separator, the eight sites, then the group.
  Platform.MenuChoice = 10;
  MenuCommand(Platform, u"東京 駅", 0);
  ASSERT_EQ(Platform.Menus.size(), 1u);
  ASSERT_GT(Platform.Menus[0].Items.size(), 10u);
  EXPECT_EQ(Platform.Menus[0].Items[10].Text, "&9 辞書 (3 サイト)");
  TRecordingPlatform English;
  English.Language = "en";
  English.AddSettings(Sample + Group);
  MenuCommand(English, u"東京 駅", 0);
  ASSERT_EQ(English.Menus.size(), 1u);
  ASSERT_GT(English.Menus[0].Items.size(), 10u);
  EXPECT_EQ(English.Menus[0].Items[10].Text, "&9 Dictionaries (3 sites)");
  EXPECT_EQ(Platform.OpenedUrls,
            (std::vector<std::string>{Search(Sample, "weblio"), Search(Sample, "wikipedia"),
                                      Search(Sample, "google-en")}));
  EXPECT_TRUE(Platform.Messages.empty());
}
