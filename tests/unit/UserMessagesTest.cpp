// What the plug-in tells the user: each message's two wordings with their
// slots filled in, and what reaches the platform to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "search/UserMessages.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

// The slots of a message about the group Section of the file D:\a and its
// name Member.
TMessageSlots GroupSlots(std::string_view Section, std::string_view Member)
{
  return {{msFile, "D:\\a"}, {msSection, Section}, {msMember, Member}};
}

} // namespace

TEST(UserMessages, WhatWhereAndWhatToDoWithTheSlotsFilledIn)
{
  const struct {
    TUserMessage Message;
    bool Japanese;
    TMessageSlots Slots;
    const char* Expected;
  } Cases[] = {
      {umMissingEngine,
       true,
       {{msFile, "C:\\Hidemaru\\Kestrova.ini"}, {msSection, "wikipedia"}},
       "設定ファイル「C:\\Hidemaru\\Kestrova.ini」にサイト「wikipedia」がありません ([wikipedia] "
       "セクションか、その Prefix キーがありません)。マクロに書いたサイト名を確かめるか、設定"
       "ファイルにそのサイトを追加してください。"},
      {umMissingEngine,
       false,
       {{msFile, "C:\\表\\Kestrova.ini"}, {msSection, "辞書"}},
       "The settings file \"C:\\表\\Kestrova.ini\" has no site \"辞書\": its section [辞書] or "
       "that "
       "section's Prefix key is missing. Check the site's name in the macro, or add the site to "
       "the settings file."},
      {umUnreadableSettings,
       true,
       {{msFile, "C:\\a\\Kestrova.ini"}, {msReason, "アクセスが拒否されました。"}},
       "設定ファイル「C:\\a\\Kestrova.ini」を読み込めません: アクセスが拒否されました。ファイルを"
       "開いているほかのプログラムを閉じるか、ファイルのアクセス許可を確かめてください。"},
      {umUnreadableSettings,
       false,
       {{msFile, "C:\\a\\Kestrova.ini"}, {msReason, "Access is denied."}},
       "The settings file \"C:\\a\\Kestrova.ini\" cannot be read: Access is denied. Close any "
       "program that holds it open, or check that you may read it."},
      // The shell's refusals: where the address comes from, or, when no
      // program opens it, the default browser.
      {umShellFailed,
       false,
       {{msFile, "C:\\a\\Kestrova.ini"},
        {msSection, "weblio"},
        {msReason, "Access is denied."},
        {msSite, "https://www.weblio.jp"}},
       "Windows cannot open the site https://www.weblio.jp: Access is denied. Check the Prefix of "
       "[weblio] in the settings file \"C:\\a\\Kestrova.ini\"."},
      {umNoBrowser,
       true,
       {{msReason, "名前は正しくありません。"}, {msSite, "https://www.weblio.jp"}},
       "サイト「https://www.weblio.jp」を開けません: 名前は正しくありません。既定のブラウザーが"
       "設定されているか確かめてください。"},
      // [General]'s faults name the file too.
      {umAddressTooLong,
       true,
       {{msFile, "C:\\a\\Kestrova.ini"},
        {msSection, "General"},
        {msLength, "2100"},
        {msLimit, "2083"}},
       "設定ファイル「C:\\a\\Kestrova.ini」の [General] の Prefix と Suffix は合わせて 2100 文字"
       "あり、開ける URL の上限 2083 文字を超えています。Prefix と Suffix を短くしてください。"},
      {umUnsentEncoding,
       false,
       {{msFile, "C:\\a\\Kestrova.ini"}, {msSection, "General"}, {msValue, "EUC-KR"}},
       "The Encode \"EUC-KR\" of [General] in the settings file \"C:\\a\\Kestrova.ini\" names an "
       "encoding the plug-in cannot send. Set it to UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP, "
       "whichever the site takes."},
      // Control characters would break the sentence or hide: each (U+0000
      // to U+001F, U+007F) is shown as U+FFFD, in every slot and both
      // languages; other characters, U+0080 and U+00A0 among them, are kept.
      {umMissingBuiltInEngine,
       false,
       {{msFile, "D:\\x"}, {msSection, "a\r\nb\x01\x7F\tc\x1F\x20\u0080\u00A0"}},
       "There is no settings file \"D:\\x\", and no built-in site is named \"a\uFFFD\uFFFDb\uFFFD"
       "\uFFFD\uFFFDc\uFFFD \u0080\u00A0\". Check the site's name in the macro, or make the "
       "settings file with \"Add or edit sites...\" in the menu of sites and add the site there."},
      {umSettingsNotOpened,
       true,
       {{msFile, "D:\\a\x1F\\b\x7F"}, {msReason, "x\r\ny"}},
       "設定ファイル「D:\\a\uFFFD\\b\uFFFD」を開けません: x\uFFFD\uFFFDy秀丸エディタの「ファイル」"
       "メニューから開いてください。"},
      // A group's messages name the group, its key and the name at fault.
      {umGroupMissingSite, false, GroupSlots("辞書", "wi\nki"),
       "The group [辞書] in the settings file \"D:\\a\" lists \"wi\uFFFDki\" in its Sites key, "
       "which is no site of the file. Check the name, or add the site [wi\uFFFDki] with its "
       "Prefix."},
      {umGroupInGroup, true, GroupSlots("g", "inner"),
       "設定ファイル「D:\\a」のグループ [g] の Sites キーにある「inner」はグループです。グループの"
       "代わりに、そのサイトの名前を書いてください。"},
      {umGroupTooLarge,
       false,
       {{msFile, "D:\\a"}, {msSection, "g"}, {msMember, "k"}, {msLimit, "10"}, {msPosition, "11"}},
       "The group [g] in the settings file \"D:\\a\" lists more than 10 sites in its Sites key, "
       "the 11th being \"k\". Split it into groups of 10 sites or fewer."},
      {umEmptyGroup,
       true,
       {{msFile, "D:\\a"}, {msSection, "g"}},
       "設定ファイル「D:\\a」のグループ [g] の Sites キーにサイト名がありません。サイトのセクション"
       "名をコンマで区切って書いてください。"},
      {umSettingsNotMade,
       false,
       {{msFile, "D:\\u\\Kestrova.ini"}, {msReason, "Disk full."}},
       "Your own settings file \"D:\\u\\Kestrova.ini\" cannot be made: Disk full. Check that you "
       "may write in its folder and that its drive has room."},
      // A slot that a caller left unfilled shows as written, never as
      // another's value or as nothing.
      {umGroupTooLarge, true, GroupSlots("g", "k"),
       "設定ファイル「D:\\a」のグループ [g] の Sites キーには {limit} を超えるサイトがあります "
       "({position} 番目は「k」)。{limit} サイトまでのグループに分けてください。"},
      {umShellFailed,
       false,
       {{msSite, "https://a"}},
       "Windows cannot open the site https://a: {reason} Check the Prefix of [{section}] in the "
       "settings file \"{file}\"."},
      // The edit item's messages name the folder or file at fault, and a
      // settings file too large to read its size.
      {umSettingsTooLarge,
       false,
       {{msFile, "C:\\a\\Kestrova.ini"}, {msLength, "2000000"}, {msLimit, "1048576"}},
       "The settings file \"C:\\a\\Kestrova.ini\" holds 2000000 bytes, more than the 1048576 a "
       "settings file may hold, so it is not read. Check that it is the right file, and make it "
       "smaller."},
      {umFolderNotMade,
       true,
       {{msFile, "C:\\R\\Kestrova"}, {msReason, "アクセスが拒否されました。"}},
       "自分用の設定ファイルのフォルダー「C:\\R\\Kestrova」を作れません: アクセスが拒否されました。"
       "そこにフォルダーを作れるか確かめてください。"},
      {umFolderNotMade,
       false,
       {{msFile, "C:\\R\\Kestrova"}, {msReason, "Access is denied."}},
       "The folder \"C:\\R\\Kestrova\" for your own settings file cannot be made: Access is "
       "denied. Check that you may make a folder there."},
      {umFileInFolderPlace,
       false,
       {{msFile, "C:\\R\\Kestrova"}},
       "The folder \"C:\\R\\Kestrova\" for your own settings file cannot be made, as a file of "
       "that name stands there. Rename or remove that file."},
      {umUnfinishedFileLeft,
       false,
       {{msFile, "C:\\R\\Kestrova\\Kestrova.ini.1.tmp"}, {msReason, "The disk is full."}},
       "Your own settings file cannot be made: The disk is full. Its unfinished copy "
       "\"C:\\R\\Kestrova\\Kestrova.ini.1.tmp\" could not be removed either, so delete it."},
      // A slot's text is never read as a slot.
      {umMissingEngine,
       false,
       {{msFile, "{section}"}, {msSection, "{file}"}},
       "The settings file \"{section}\" has no site \"{file}\": its section [{file}] or that "
       "section's Prefix key is missing. Check the site's name in the macro, or add the site to "
       "the settings file."},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(FormatUserMessage(Case.Message, Case.Japanese, Case.Slots), Case.Expected)
        << Case.Expected;
}

TEST(UserMessages, ShownInTheUsersLanguageToTheOwner)
{
  for (const bool Japanese : {true, false}) {
    TRecordingPlatform Platform;
    Platform.Language = Japanese ? "ja" : "en";
    ShowUserMessage(Platform, 0x1234, umMissingEngine,
                    {{msFile, "/host/Kestrova.ini"}, {msSection, "辞書"}});
    const std::string Expected = FormatUserMessage(
        umMissingEngine, Japanese, {{msFile, "/host/Kestrova.ini"}, {msSection, "辞書"}});
    EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x1234, Expected}}));
  }
}
