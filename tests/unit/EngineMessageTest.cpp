// The message about an engine the settings file does not define: its two
// wordings, and what the search command hands the platform to show.
#include <gtest/gtest.h>

#include <string>

#include "search/EngineMessage.h"
#include "RecordingPlatform.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

TEST(EngineMessage, OneSentenceNamingSectionFileAndPrefix)
{
  const struct {
    bool Japanese;
    const char* Engine;
    const char* Path;
    const char* Expected;
  } Cases[] = {
      {true, "wikipedia", "C:\\Hidemaru\\Kestrova.ini",
       "設定ファイル \"C:\\Hidemaru\\Kestrova.ini\" に、Prefix のある [wikipedia] "
       "セクションがありません。"},
      {false, "wikipedia", "C:\\Program Files\\Hidemaru\\Kestrova.ini",
       "The settings file \"C:\\Program Files\\Hidemaru\\Kestrova.ini\" has no section [wikipedia] "
       "with a "
       "Prefix."},
      {false, "辞書", "C:\\表\\Kestrova.ini",
       "The settings file \"C:\\表\\Kestrova.ini\" has no section [辞書] with a Prefix."},
      // Control characters would break the sentence or hide: each is shown
      // as U+FFFD; other characters are kept.
      {false, "a\r\nb\x01\x7F\tc", "D:\\x",
       "The settings file \"D:\\x\" has no section [a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc] with a "
       "Prefix."},
      {true, "", "", "設定ファイル \"\" に、Prefix のある [] セクションがありません。"},
  };
  for (const auto& c : Cases)
    EXPECT_EQ(MissingEngineMessage(c.Japanese, c.Engine, c.Path), c.Expected) << c.Engine;
}

TEST(EngineMessage, ReportsInTheUsersLanguageToTheOwner)
{
  // The name arrives as code page 932 bytes (辞書) and reaches the message
  // in UTF-8.
  for (const bool Japanese : {true, false}) {
    TRecordingPlatform Platform;
    Platform.Japanese = Japanese;
    ReportMissingEngine(Platform, 0x1234, "\x8E\xAB\x8F\x91", "/host/Kestrova.ini");
    const std::string Expected = MissingEngineMessage(Japanese, "辞書", "/host/Kestrova.ini");
    EXPECT_EQ(Platform.Messages, (std::vector<TRecordingPlatform::TMessage>{{0x1234, Expected}}));
  }
}
