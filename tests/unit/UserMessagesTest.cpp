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
  TMessageSlots Slots;
  Slots.File = "D:\\a";
  Slots.Section = Section;
  Slots.Member = Member;
  return Slots;
}

} // namespace

TEST(UserMessages, OneSentenceEachWithItsSlotsFilledIn)
{
  const struct {
    TUserMessage Message;
    bool Japanese;
    TMessageSlots Slots;
    const char* Expected;
  } Cases[] = {
      {umMissingEngine,
       true,
       {"C:\\Hidemaru\\Kestrova.ini", "wikipedia"},
       "設定ファイル \"C:\\Hidemaru\\Kestrova.ini\" に、Prefix のある [wikipedia] "
       "セクションがありま"
       "せん。"},
      {umMissingEngine,
       false,
       {"C:\\Program Files\\Hidemaru\\Kestrova.ini", "wikipedia"},
       "The settings file \"C:\\Program Files\\Hidemaru\\Kestrova.ini\" has no section "
       "[wikipedia] with a Prefix."},
      {umMissingEngine,
       false,
       {"C:\\表\\Kestrova.ini", "辞書"},
       "The settings file \"C:\\表\\Kestrova.ini\" has no section [辞書] with a Prefix."},
      {umMissingEngine,
       true,
       {"", ""},
       "設定ファイル \"\" に、Prefix のある [] セクションがありません。"},
      {umUnreadableSettings,
       true,
       {"C:\\a\\Kestrova.ini", "", "アクセスが拒否されました。"},
       "設定ファイル \"C:\\a\\Kestrova.ini\" を読めません: アクセスが拒否されました。"},
      {umUnreadableSettings,
       false,
       {"C:\\a\\Kestrova.ini", "", "Access is denied."},
       "The settings file \"C:\\a\\Kestrova.ini\" cannot be read: Access is denied."},
      // Control characters would break the sentence or hide: each (U+0000
      // to U+001F, U+007F) is shown as U+FFFD, in every slot and both
      // languages; other characters, U+0080 and U+00A0 among them, are kept.
      {umMissingEngine,
       false,
       {"D:\\x", "a\r\nb\x01\x7F\tc\x1F\x20\u0080\u00A0"},
       "The settings file \"D:\\x\" has no section [a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD "
       "\u0080\u00A0] with a Prefix."},
      {umMissingEngine,
       true,
       {"D:\\a\x1F\\b\x7F", "s\x1F"},
       "設定ファイル \"D:\\a\uFFFD\\b\uFFFD\" に、Prefix のある [s\uFFFD] "
       "セクションがありません。"},
      {umUnreadableSettings,
       true,
       {"D:\\a\x1F", "", "x\r\ny"},
       "設定ファイル \"D:\\a\uFFFD\" を読めません: x\uFFFD\uFFFDy"},
      // A group's messages name the group and the name at fault.
      {umGroupMissingSite, false, GroupSlots("辞書", "wi\nki"),
       "The group [辞書] in the settings file \"D:\\a\" lists \"wi\uFFFDki\", which is no section "
       "with a Prefix."},
      {umGroupInGroup, true, GroupSlots("g", "inner"),
       "設定ファイル \"D:\\a\" のグループ [g] にある \"inner\" はグループなので、そのサイトの名前を"
       "代わりに書いてください。"},
      {umGroupTooLarge, false, GroupSlots("g", "k"),
       "The group [g] in the settings file \"D:\\a\" lists more than 10 sites, the 11th being "
       "\"k\"."},
      {umEmptyGroup,
       true,
       {"D:\\a", "g"},
       "設定ファイル \"D:\\a\" のグループ [g] の Sites に、サイトの名前がありません。"},
      // A slot's text is never read as a slot.
      {umMissingEngine,
       false,
       {"{section}", "{file}"},
       "The settings file \"{section}\" has no section [{file}] with a Prefix."},
  };
  for (const auto& c : Cases)
    EXPECT_EQ(FormatUserMessage(c.Message, c.Japanese, c.Slots), c.Expected) << c.Expected;
}

TEST(UserMessages, ShownInTheUsersLanguageToTheOwner)
{
  for (const bool Japanese : {true, false}) {
    TRecordingPlatform Platform;
    Platform.Language = Japanese ? "ja" : "en";
    ShowUserMessage(Platform, 0x1234, umMissingEngine, {"/host/Kestrova.ini", "辞書"});
    const std::string Expected =
        FormatUserMessage(umMissingEngine, Japanese, {"/host/Kestrova.ini", "辞書"});
    EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x1234, Expected}}));
  }
}
