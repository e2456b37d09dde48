#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingPlatform.h"
#include "search/MenuCommand.h"
#include "search/SearchCommand.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;
using TCalls = std::vector<std::string>;
using TShown = std::vector<TRecordingPlatform::TMessage>;

namespace {

const char16_t TokyoStation[] = u"東京 駅";
const char16_t Tokyo[] = u"東京";

// The URLs a search opened, for a settings file (none when null) and a text.
std::vector<std::string> Search(const char* Settings, const char16_t* Text)
{
  TRecordingPlatform Platform;
  if (Settings)
    Platform.AddSettings(Settings);
  SearchCommand(Platform, Text, "", 0);
  return Platform.OpenedUrls;
}

std::string Settings(const std::string& Encode)
{
  return "[General]\nPrefix=PP:\nSuffix=:S\nEncode=" + Encode + "\n";
}

} // namespace

TEST(SearchCommand, WithoutSettingsSearchesTheDefaultSiteInUtf8)
{
  TRecordingPlatform Platform;
  SearchCommand(Platform, TokyoStation, "", 0);
  EXPECT_EQ(
      Platform.OpenedUrls,
      TCalls{"https://www.google.co.jp/search?hl=ja&q=%E6%9D%B1%E4%BA%AC%20%E9%A7%85&lr=lang_ja"});
  // Settings first, then the limit of the URL (checked against Prefix and
  // Suffix, then taken for the query), then the text goes straight to UTF-8:
  // the code page plays no part.
  EXPECT_EQ(Platform.Calls,
            (TCalls{"RoamingDataDirectory", "HostDirectory", "IsRegularFile /host/Kestrova.ini",
                    "RunsUnderWine", "RunsUnderWine", "OpenUrl"}));
}

TEST(SearchCommand, Utf8EncodesTheTextAndTheOtherKindsItsCodePageBytes)
{
  const struct {
    const char* Encode;
    const char16_t* Text;
    const char* Query;
  } Cases[] = {
      {"SJIS", Tokyo, "%93%8C%8B%9E"},
      {"JIS", Tokyo, "%1B%24BEl5%7E%1B%28J"},
      {"EUC", Tokyo, "%C5%EC%B5%FE"},
      {"UTF8", Tokyo, "%E6%9D%B1%E4%BA%AC"},
      // A trail byte that is a letter passes unescaped.
      {"SJIS", TokyoStation, "%93%8C%8B%9E%20%89w"},
      {"etSJIS", u"a-b.c_d~e", "a%2Db%2Ec%5Fd%7Ee"},
      // White space is trimmed, and each run of it inside is one space.
      {"SJIS", u"\r\n\t", ""},
      {"SJIS", u"\t東京\r\n駅\r\n", "%93%8C%8B%9E%20%89w"},
      {"JIS", u"\u3000東京\u3000", "%1B%24BEl5%7E%1B%28J"},
      {"UTF8", u"  東京  駅\r\n", "%E6%9D%B1%E4%BA%AC%20%E9%A7%85"},
      // What the code page cannot hold arrives as its default character in
      // the kinds that start from it; UTF-8 carries it.
      {"SJIS", u"가", "%3F"},
      {"JIS", u"가", "%3F"},
      {"EUC", u"가", "%3F"},
      {"UTF8", u"가", "%EA%B0%80"},
      {"UTF8", u"剝\U0001F600", "%E5%89%9D%F0%9F%98%80"},
      // Names sites and browsers use, in any case.
      {"utf-8", Tokyo, "%E6%9D%B1%E4%BA%AC"},
      {"EUC-JP", Tokyo, "%C5%EC%B5%FE"},
      {"iso-2022-jp", Tokyo, "%1B%24BEl5%7E%1B%28J"},
      {"jis", Tokyo, "%1B%24BEl5%7E%1B%28J"},
      {"Shift_JIS", Tokyo, "%93%8C%8B%9E"},
      {"Unknown", Tokyo, "%93%8C%8B%9E"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Search(Settings(Case.Encode).c_str(), Case.Text),
              TCalls{std::string("PP:") + Case.Query + ":S"})
        << Case.Encode;
}

TEST(SearchCommand, EmptyOrNullTextOpensPrefixAndSuffix)
{
  for (const char16_t* Text : {static_cast<const char16_t*>(nullptr), u""})
    for (const char* Encode : {"SJIS", "JIS", "EUC", "UTF8"})
      EXPECT_EQ(Search(Settings(Encode).c_str(), Text), TCalls{"PP::S"}) << Encode;
}

TEST(SearchCommand, EmptyPrefixReadsSettingsButNeverTheText)
{
  TRecordingPlatform Platform;
  Platform.AddSettings("[General]\nPrefix=\n");
  SearchCommand(Platform, TokyoStation, "", 0);
  EXPECT_EQ(Platform.Calls,
            (TCalls{"RoamingDataDirectory", "HostDirectory", "IsRegularFile /host/Kestrova.ini",
                    "ReadWholeFile /host/Kestrova.ini"}));
}

TEST(SearchCommand, PrefixAndSuffixGoInAsTheCharactersTheyAre)
{
  // In a file of code page 932 (81 40 is the ideographic space) and in
  // UTF-8, with or without a mark: spaces and quotes kept, nothing escaped.
  // The URL is UTF-8, which the shell gets as UTF-16.
  EXPECT_EQ(
      Search("[General]\nPrefix=ab:a b\x81\x40?q=\"x\"\nSuffix= & \xB1 \nEncode=SJIS\n", u"z"),
      TCalls{"ab:a b\u3000?q=\"x\"z& \uFF71"});
  EXPECT_EQ(
      Search("[General]\nPrefix=https://ja.wikipedia.org/wiki/特別:検索?search=\nSuffix=\n", u"z"),
      TCalls{"https://ja.wikipedia.org/wiki/特別:検索?search=z"});
  EXPECT_EQ(Search("\xEF\xBB\xBF[General]\nPrefix=https://ko.wikipedia.org/wiki/특수:검색?q=\n"
                   "Suffix=&특\n",
                   u"z"),
            TCalls{"https://ko.wikipedia.org/wiki/특수:검색?q=z&특"});
}

TEST(SearchCommand, UnreadableSettingsOpenNothingAndSayWhy)
{
  // From the menu and for an engine by name alike: the file that would
  // define it cannot be read; the user is told which file and why.
  for (const bool Japanese : {true, false})
    for (const char* Engine : {"", "wiki"}) {
      TRecordingPlatform Platform;
      Platform.Language = Japanese ? "ja" : "en";
      Platform.Files["/host/Kestrova.ini"] = {TRecordingPlatform::TFile::fkUnreadable, ""};
      SearchCommand(Platform, TokyoStation, Engine, 0x42);
      EXPECT_TRUE(Platform.OpenedUrls.empty()) << Engine;
      const std::string Expected =
          Japanese ? "設定ファイル「/host/Kestrova.ini」を読み込めません: Access denied"
                     "ファイルを開いているほかのプログラムを閉じるか、ファイルのアクセス許可を"
                     "確かめてください。"
                   : "The settings file \"/host/Kestrova.ini\" cannot be read: Access denied "
                     "Close any program that holds it open, or check that you may read it.";
      EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x42, Expected}}))
          << Engine;
    }
}

TEST(SearchCommand, ASettingsFilePastTheSizeLimitOpensNothingAndSaysItsSize)
{
  // A file of exactly the limit is read; one byte more, and the search and
  // the menu alike stop at a message naming the file and its size, the
  // user's own file as the machine's. The bytes: a site, then a comment up
  // to the size.
  const std::string Site = "[General]\nPrefix=PP:\nSuffix=\n;";
  const auto FileOf = [&](std::size_t Size) { return Site + std::string(Size - Site.size(), 'x'); };
  const std::string Limit = std::to_string(ReadableFileLimit);
  const std::string Over = std::to_string(ReadableFileLimit + 1);
  const struct {
    const char* Name;
    TPath Path;
    std::size_t Size;
    bool Menu;
    TCalls Opened;
    std::string Message; // empty: none
  } Cases[] = {
      {"the machine's file at the limit",
       "/host/Kestrova.ini",
       ReadableFileLimit,
       false,
       {"PP:A"},
       ""},
      {"the machine's file past it",
       "/host/Kestrova.ini",
       ReadableFileLimit + 1,
       false,
       {},
       "設定ファイル「/host/Kestrova.ini」は " + Over + " バイトあり、読める " + Limit +
           " バイトを超えるので読みません。正しいファイルか確かめ、小さくしてください。"},
      {"the user's file at the limit",
       "/r/Kestrova/Kestrova.ini",
       ReadableFileLimit,
       false,
       {"PP:A"},
       ""},
      {"the user's file past it",
       "/r/Kestrova/Kestrova.ini",
       ReadableFileLimit + 1,
       false,
       {},
       "設定ファイル「/r/Kestrova/Kestrova.ini」は " + Over + " バイトあり、読める " + Limit +
           " バイトを超えるので読みません。正しいファイルか確かめ、小さくしてください。"},
      {"the menu, past it: no menu",
       "/r/Kestrova/Kestrova.ini",
       ReadableFileLimit + 1,
       true,
       {},
       "設定ファイル「/r/Kestrova/Kestrova.ini」は " + Over + " バイトあり、読める " + Limit +
           " バイトを超えるので読みません。正しいファイルか確かめ、小さくしてください。"},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Roaming = "/r/";
    Platform.Files[Case.Path] = {TRecordingPlatform::TFile::fkRegular, FileOf(Case.Size)};
    if (Case.Menu)
      MenuCommand(Platform, u"A", 0x42);
    else
      SearchCommand(Platform, u"A", "", 0x42);
    EXPECT_EQ(Platform.OpenedUrls, Case.Opened) << Case.Name;
    EXPECT_TRUE(Platform.Menus.empty()) << Case.Name;
    EXPECT_EQ(Platform.Messages, (Case.Message.empty() ? TShown{} : TShown{{0x42, Case.Message}}))
        << Case.Name;
  }
}

TEST(SearchCommand, SettingsAreReadAfreshAtEveryCall)
{
  TRecordingPlatform Platform;
  Platform.AddSettings(Settings("SJIS"));
  SearchCommand(Platform, u"A", "", 0);
  Platform.AddSettings("[General]\nPrefix=QQ:\n");
  SearchCommand(Platform, u"A", "", 0);
  EXPECT_EQ(Platform.OpenedUrls, (TCalls{"PP:A:S", "QQ:A&lr=lang_ja"}));
}

TEST(SearchCommand, TheUsersOwnSettingsFileIsTheWholeSettings)
{
  // The user's file wins over the machine's, key by key too: a key it lacks
  // takes its default, never the machine file's value. When it cannot be
  // read nothing is searched (the user is told), and the machine's file is
  // not read instead.
  const std::string UserFile = "/home/u/.roaming/Kestrova/Kestrova.ini";
  const struct {
    const char* Name;
    TRecordingPlatform::TFile User;
    TCalls Opened;
  } Cases[] = {
      {"readable",
       {TRecordingPlatform::TFile::fkRegular, "[General]\nPrefix=UU:\nEncode=SJIS\n"},
       {"UU:A&lr=lang_ja"}},
      {"unreadable", {TRecordingPlatform::TFile::fkUnreadable, ""}, {}},
      {"a folder", {TRecordingPlatform::TFile::fkDirectory, ""}, {"PP:A:S"}},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Roaming = "/home/u/.roaming/";
    Platform.AddSettings(Settings("SJIS"));
    Platform.Files[UserFile] = Case.User;
    SearchCommand(Platform, u"A", "", 0);
    EXPECT_EQ(Platform.Messages.size(), Case.User.Kind == TRecordingPlatform::TFile::fkUnreadable)
        << Case.Name;
    EXPECT_EQ(Platform.OpenedUrls, Case.Opened) << Case.Name;
    EXPECT_EQ(Platform.CountCalls(test::caReadWholeFile, "/host/Kestrova.ini"),
              Case.User.Kind == TRecordingPlatform::TFile::fkDirectory)
        << Case.Name;
  }
}

TEST(SearchCommand, TheParameterNamesTheEngine)
{
  const std::string File = "[General]\nPrefix=GG:\nSuffix=:g\nEncode=UTF8\n"
                           "[sjis]\nPrefix=SS:\nSuffix=:s\nEncode=SJIS\n"
                           "[bare]\nPrefix=BB:\n"
                           "[off]\nPrefix=\n";
  // In UTF-8 with a byte-order mark; a site turned off among a group's sites.
  const std::string Groups = "\xEF\xBB\xBF[a]\nPrefix=AA:\n[off]\nPrefix=\nEncode=EUC-KR\n"
                             "[g]\nSites=a, off\n[辞書]\nSites=a\n";
  const std::string Missing =
      "設定ファイル「/host/Kestrova.ini」にサイト「%s」がありません ([%s] セクションか、その "
      "Prefix キーがありません)。マクロに書いたサイト名を確かめるか、設定ファイルにそのサイトを"
      "追加してください。";
  // Without a settings file, the built-in sites are the settings.
  const std::string MissingBuiltIn =
      "設定ファイル「/host/Kestrova.ini」がなく、組み込みのサイトにも「%s」はありません。マクロに"
      "書いたサイト名を確かめるか、メニューの「サイトの追加と編集...」で設定ファイルを作って"
      "サイトを追加してください。";
  const struct {
    const char* Engine;
    const char* Settings; // null: no settings file
    std::vector<std::string> Urls;
    const char* MissingSection; // null: no message
  } Cases[] = {
      {"", File.c_str(), {"GG:%E9%A7%85:g"}, nullptr},
      {"GENERAL", File.c_str(), {"GG:%E9%A7%85:g"}, nullptr},
      {"sjis", File.c_str(), {"SS:%89w:s"}, nullptr},
      {"bare", File.c_str(), {"BB:%E9%A7%85"}, nullptr},
      {"off", File.c_str(), {}, nullptr},
      {"wiki", File.c_str(), {}, "wiki"},
      {"wiki", nullptr, {}, "wiki"},
      {"wikipedia", nullptr, {"https://ja.wikipedia.org/w/index.php?search=%E9%A7%85"}, nullptr},
      {"KAKAKU", nullptr, {"https://kakaku.com/search_results/%89w/"}, nullptr},
      // A control character in the name shows as U+FFFD in the message.
      {"wi\x01ki", File.c_str(), {}, "wi\uFFFDki"},
      {"General",
       nullptr,
       {"https://www.google.co.jp/search?hl=ja&q=%E9%A7%85&lr=lang_ja"},
       nullptr},
      // A site turned off is skipped, whatever else it says.
      {"g", Groups.c_str(), {"AA:%E9%A7%85"}, nullptr},
      // The parameter is in the ANSI code page (辞書 in code page 932), the
      // file in UTF-8.
      {"\x8E\xAB\x8F\x91", Groups.c_str(), {"AA:%E9%A7%85"}, nullptr},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    if (Case.Settings)
      Platform.AddSettings(Case.Settings);
    SearchCommand(Platform, u"駅", Case.Engine, 0x5678);
    EXPECT_EQ(Platform.OpenedUrls, Case.Urls) << Case.Engine;
    std::vector<TRecordingPlatform::TMessage> Messages;
    if (Case.MissingSection) {
      std::string Text = Case.Settings ? Missing : MissingBuiltIn;
      for (std::size_t At; (At = Text.find("%s")) != Text.npos;)
        Text.replace(At, 2, Case.MissingSection);
      Messages.push_back({0x5678, Text});
    }
    EXPECT_EQ(Platform.Messages, Messages) << Case.Engine;
  }
}

TEST(SearchCommand, AMissingEngineIsReportedAfterTheSettingsWithoutReadingTheText)
{
  TRecordingPlatform Platform;
  Platform.AddSettings("[General]\nPrefix=GG:\n");
  SearchCommand(Platform, TokyoStation, "wiki", 0);
  EXPECT_EQ(Platform.Calls,
            (TCalls{"RoamingDataDirectory", "HostDirectory", "IsRegularFile /host/Kestrova.ini",
                    "ReadWholeFile /host/Kestrova.ini", "UserLanguage", "ShowMessage"}));
}

TEST(SearchCommand, UnderWineTheUrlIsKeptShorter)
{
  // The limit comes from the platform at every call (see SearchUrl).
  for (const bool Wine : {false, true}) {
    TRecordingPlatform Platform;
    Platform.Wine = Wine;
    Platform.AddSettings("[General]\nPrefix=pp:\nSuffix=\n");
    const std::u16string Text(5000, u'a');
    SearchCommand(Platform, Text.c_str(), "", 0);
    ASSERT_EQ(Platform.OpenedUrls.size(), 1u);
    EXPECT_EQ(Platform.OpenedUrls[0].size(), Wine ? 960u : 2083u);
  }
}

TEST(SearchCommand, AShellThatRefusesIsReportedWithTheSiteAndTheSystemsReason)
{
  // The site is the URL's scheme and host, not the search in it.
  const struct {
    bool Japanese;
    bool NoProgram;
    const char* Prefix;
    const char* Expected;
  } Cases[] = {
      {true, false, "https://www.weblio.jp/content/",
       "サイト「https://www.weblio.jp」を開けません: Refused."
       "設定ファイル「/host/Kestrova.ini」の [General] の Prefix を確かめてください。"},
      {false, false, "https://www.weblio.jp/content/",
       "Windows cannot open the site https://www.weblio.jp: Refused. Check the Prefix of "
       "[General] in the settings file \"/host/Kestrova.ini\"."},
      {false, false, "search-ms:query=",
       "Windows cannot open the site search-ms:: Refused. Check the Prefix of [General] in the "
       "settings file \"/host/Kestrova.ini\"."},
      // No program for the URL: a default browser mends it.
      {true, true, "https://www.weblio.jp/content/",
       "サイト「https://www.weblio.jp」を開けません: Refused."
       "既定のブラウザーが設定されているか確かめてください。"},
      {false, true, "https://www.weblio.jp/content/",
       "Windows cannot open the site https://www.weblio.jp: Refused. Check that a default web "
       "browser is set in Windows' settings."},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = Case.Japanese ? "ja" : "en";
    Platform.ShellAnswer = {false, "Refused.", Case.NoProgram};
    Platform.AddSettings(std::string("[General]\nPrefix=") + Case.Prefix + "\n");
    SearchCommand(Platform, Tokyo, "", 0x42);
    EXPECT_EQ(Platform.OpenOwners, std::vector<std::intptr_t>{0x42}) << Case.Prefix;
    EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x42, Case.Expected}}))
        << Case.Prefix;
  }
}

TEST(SearchCommand, APrefixAndSuffixPastTheLimitOpenNothingAndSaySo)
{
  // Prefix and Suffix alone at the limit still make a URL the shell opens
  // (with no room for the query); one unit past it, nothing is opened. A
  // character outside the BMP counts two units, as the shell counts.
  const struct {
    bool Wine;
    std::size_t PrefixUnits;
    const char* Suffix;
    bool Opens;
  } Cases[] = {
      {false, 2083 - 2, ":S", true},
      {false, 2084 - 2, ":S", false},
      {false, 9000, ":S", false},
      {true, 960 - 2, ":S", true},
      {true, 961 - 2, ":S", false},
      {true, 5000, ":S", false},
      {true, 960 - 2, "\xF0\x9F\x98\x80", true},
      {true, 961 - 2, "\xF0\x9F\x98\x80", false},
  };
  for (const auto& Case : Cases) {
    for (const bool Japanese : {true, false}) {
      TRecordingPlatform Platform;
      Platform.Wine = Case.Wine;
      Platform.Language = Japanese ? "ja" : "en";
      const std::string Prefix = "pp:" + std::string(Case.PrefixUnits - 3, 'a');
      Platform.AddSettings("[General]\nPrefix=" + Prefix + "\nSuffix=" + Case.Suffix + "\n");
      SearchCommand(Platform, Tokyo, "", 0x42);
      const std::string Length = std::to_string(Case.PrefixUnits + 2);
      const std::string Limit = Case.Wine ? "960" : "2083";
      const std::string Message =
          Japanese
              ? "設定ファイル「/host/Kestrova.ini」の [General] の Prefix と Suffix は合わせて " +
                    Length + " 文字あり、開ける URL の上限 " + Limit +
                    " 文字を超えています。Prefix と Suffix を短くしてください。"
              : "The Prefix and Suffix of [General] in the settings file "
                "\"/host/Kestrova.ini\" are " +
                    Length + " characters together, more than the " + Limit +
                    " an address may have. Shorten them.";
      EXPECT_EQ(Platform.OpenedUrls, (Case.Opens ? TCalls{Prefix + Case.Suffix} : TCalls{}))
          << Case.PrefixUnits << Case.Suffix;
      EXPECT_EQ(Platform.Messages, (Case.Opens ? TShown{} : TShown{{0x42, Message}}))
          << Case.PrefixUnits << Case.Suffix;
    }
  }
}

TEST(SearchCommand, AnEncodingThatIsNotSentOpensNothingAndNamesTheFourThatAre)
{
  // A label of another encoding, as written, in the section the search
  // names (as the macro names it); a value that is no label, and an empty
  // one, keep meaning Shift_JIS.
  const struct {
    const char* Settings;
    const char* Engine;
    const char* Expected; // null: Shift_JIS, no message
  } Cases[] = {
      {"[General]\nPrefix=PP:\nSuffix=\nEncode=EUC-KR\n", "",
       "設定ファイル「/host/Kestrova.ini」の [General] の Encode「EUC-KR」は、このプラグインが"
       "送れない文字コードです。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取る"
       "ものにしてください。"},
      {"[Naver]\nPrefix=PP:\nEncode=Windows-949\n", "naver",
       "設定ファイル「/host/Kestrova.ini」の [naver] の Encode「Windows-949」は、このプラグインが"
       "送れない文字コードです。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取る"
       "ものにしてください。"},
      {"[General]\nPrefix=PP:\nSuffix=\nEncode=cp932\n", "", nullptr},
      {"[General]\nPrefix=PP:\nSuffix=\nEncode=\n", "", nullptr},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(Case.Settings);
    SearchCommand(Platform, Tokyo, Case.Engine, 0x42);
    EXPECT_EQ(Platform.OpenedUrls, (Case.Expected ? TCalls{} : TCalls{"PP:%93%8C%8B%9E"}))
        << Case.Settings;
    EXPECT_EQ(Platform.Messages, (Case.Expected ? TShown{{0x42, Case.Expected}} : TShown{}))
        << Case.Settings;
  }
  TRecordingPlatform English;
  English.Language = "en";
  English.AddSettings("[General]\nPrefix=PP:\nEncode=GBK\n");
  SearchCommand(English, Tokyo, "", 0x42);
  EXPECT_EQ(English.Messages,
            (std::vector<TRecordingPlatform::TMessage>{
                {0x42, "The Encode \"GBK\" of [General] in the settings file "
                       "\"/host/Kestrova.ini\" names an encoding the plug-in cannot send. Set it "
                       "to UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP, whichever the site takes."}}));
}

TEST(SearchCommand, AGroupOpensEachSiteAsNamingItAloneDoes)
{
  // Each site's own encoding, Suffix and limit: a selection long enough to
  // be cut is cut for each site as its own search cuts it.
  const std::string File = "[General]\nPrefix=GG:\n"
                           "[sjis]\nPrefix=SS:\nSuffix=:s\nEncode=SJIS\n"
                           "[jis]\nPrefix=JJ:\nEncode=JIS\n"
                           "[long]\nPrefix=" +
                           std::string(900, 'L') +
                           ":\n"
                           "[off]\nPrefix=\n"
                           "[dict]\nSites=sjis, off, jis, long, general\n";
  const std::u16string Text = u"東京 " + std::u16string(3000, u'駅');
  for (const bool Wine : {false, true}) {
    std::vector<std::string> Alone;
    for (const char* Engine : {"sjis", "jis", "long", "General"}) {
      TRecordingPlatform Platform;
      Platform.Wine = Wine;
      Platform.AddSettings(File);
      SearchCommand(Platform, Text.c_str(), Engine, 0);
      ASSERT_EQ(Platform.OpenedUrls.size(), 1u) << Engine;
      Alone.push_back(Platform.OpenedUrls[0]);
    }
    TRecordingPlatform Platform;
    Platform.Wine = Wine;
    Platform.AddSettings(File);
    SearchCommand(Platform, Text.c_str(), "DICT", 0);
    EXPECT_EQ(Platform.OpenedUrls, Alone) << Wine;
    EXPECT_TRUE(Platform.Messages.empty()) << Wine;
  }
}

TEST(SearchCommand, AGroupAtFaultOpensNothingAndSaysWhereAndWhy)
{
  // Site a reads the text through the code page, so that reading it shows.
  const std::string Sites = "[a]\nPrefix=AA:\nEncode=SJIS\n[b]\nPrefix=BB:\n[draft]\nSuffix=:d\n"
                            "[inner]\nSites=a\n";
  std::string Eleven = "Sites=a";
  for (int Index = 0; Index < 10; ++Index) {
    Eleven += ",s" + std::to_string(Index);
  }
  std::string Many;
  for (int Index = 0; Index < 10; ++Index)
    Many += "[s" + std::to_string(Index) + "]\nPrefix=p\n";
  const struct {
    const char* Group;
    bool Japanese;
    std::string Message;
  } Cases[] = {
      {"Sites=", true,
       "設定ファイル「/host/Kestrova.ini」のグループ [Dict] の Sites キーにサイト名がありません。"
       "サイトのセクション名をコンマで区切って書いてください。"},
      {"Sites= , ", false,
       "The group [Dict] in the settings file \"/host/Kestrova.ini\" lists no site in its Sites "
       "key. Write its sites' names there, separated by commas."},
      {"Sites=a, b, wiki", true,
       "設定ファイル「/host/Kestrova.ini」のグループ [Dict] の Sites キーにある「wiki」は、この"
       "ファイルのサイトではありません。名前を確かめるか、Prefix のある [wiki] セクションを"
       "追加してください。"},
      {"Sites=a, draft", false,
       "The group [Dict] in the settings file \"/host/Kestrova.ini\" lists \"draft\" in its Sites "
       "key, which is no site of the file. Check the name, or add the site [draft] with its "
       "Prefix."},
      {"Sites=a, inner", false,
       "The group [Dict] in the settings file \"/host/Kestrova.ini\" lists \"inner\" in its Sites "
       "key, which is itself a group. List that group's sites instead."},
      {Eleven.c_str(), true,
       "設定ファイル「/host/Kestrova.ini」のグループ [Dict] の Sites キーには 10 を超えるサイトが"
       "あります (11 番目は「s9」)。10 サイトまでのグループに分けてください。"},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Language = Case.Japanese ? "ja" : "en";
    Platform.AddSettings(Sites + Many + "[dict]\n" + Case.Group + "\n");
    SearchCommand(Platform, u"駅", "Dict", 0x42);
    EXPECT_TRUE(Platform.OpenedUrls.empty()) << Case.Group;
    EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x42, Case.Message}}))
        << Case.Group;
    // The group is checked before the text is read.
    EXPECT_EQ(Platform.CountCalls(test::caWideToShiftJis), 0u) << Case.Group;
  }
}

TEST(SearchCommand, AGroupIsCheckedWholeAndStopsAtTheFirstSiteTheShellRefuses)
{
  const std::string File = "[a]\nPrefix=https://a.test/?q=\n"
                           "[b]\nPrefix=https://b.test/?q=\nEncode=SJIS\n"
                           "[c]\nPrefix=https://c.test/?q=\n"
                           "[korean]\nPrefix=https://k.test/?q=\nEncode=EUC-KR\n"
                           "[long]\nPrefix=https://l.test/?q=" +
                           std::string(2100, 'L') +
                           "\n"
                           "[dict]\nSites=a, b, c\n"
                           "[badcode]\nSites=a, b, korean\n"
                           "[toolong]\nSites=a, long\n";
  const struct {
    const char* Group;
    std::size_t RefusedFrom; // the shell's first refusal, from 1; 0: none
    std::vector<std::string> Urls;
    const char* Message; // null: none
  } Cases[] = {
      {"dict",
       0,
       {"https://a.test/?q=%E9%A7%85", "https://b.test/?q=%89w", "https://c.test/?q=%E9%A7%85"},
       nullptr},
      // Searches already opened stay open; the rest are not asked for.
      {"dict",
       2,
       {"https://a.test/?q=%E9%A7%85", "https://b.test/?q=%89w"},
       "サイト「https://b.test」を開けません: No association"
       "設定ファイル「/host/Kestrova.ini」の [b] の Prefix を確かめてください。"},
      {"dict",
       1,
       {"https://a.test/?q=%E9%A7%85"},
       "サイト「https://a.test」を開けません: No association"
       "設定ファイル「/host/Kestrova.ini」の [a] の Prefix を確かめてください。"},
      // A site that cannot be searched as meant stops the group before
      // anything is opened.
      {"badcode",
       0,
       {},
       "設定ファイル「/host/Kestrova.ini」の [korean] の Encode「EUC-KR」は、このプラグインが"
       "送れない文字コードです。UTF-8、Shift_JIS、EUC-JP、ISO-2022-JP のうち、サイトが受け取る"
       "ものにしてください。"},
      {"toolong",
       0,
       {},
       "設定ファイル「/host/Kestrova.ini」の [long] の Prefix と Suffix は合わせて 2118 文字あり、"
       "開ける URL の上限 2083 文字を超えています。Prefix と Suffix を短くしてください。"},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.AddSettings(File);
    if (Case.RefusedFrom) {
      Platform.ShellAnswer = {false, "No association"};
      Platform.ShellAnswerFrom = Case.RefusedFrom;
    }
    SearchCommand(Platform, u"駅", Case.Group, 0x42);
    EXPECT_EQ(Platform.OpenedUrls, Case.Urls) << Case.Group << Case.RefusedFrom;
    std::vector<TRecordingPlatform::TMessage> Messages;
    if (Case.Message)
      Messages.push_back({0x42, Case.Message});
    EXPECT_EQ(Platform.Messages, Messages) << Case.Group << Case.RefusedFrom;
  }
}
