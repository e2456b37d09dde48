// The sample settings file that ships with the plug-in, loaded through the
// real settings reader: as shipped, and with each preset un-commented in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RecordingPlatform.h"
#include "SearchCommand.h"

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

std::string Search(const std::string& Settings)
{
  TRecordingPlatform Platform;
  Platform.AddSettings(Settings);
  SearchCommand(Platform, u"東京 駅");
  return Platform.OpenedUrls.size() == 1 ? Platform.OpenedUrls[0] : "(nothing opened)";
}

// A URL a browser takes as it is: https, printable ASCII only, the query
// escaped as the preset's Encode asks.
void ExpectWellFormed(const std::string& Url, const std::string& Preset)
{
  EXPECT_EQ(Url.rfind("https://", 0), 0u) << Preset;
  for (unsigned char c : Url)
    EXPECT_TRUE(c > 0x20 && c < 0x7F) << Preset << ": byte " << int(c);
  const char* Queries[] = {"%E6%9D%B1%E4%BA%AC%20%E9%A7%85", "%93%8C%8B%9E%20%89w",
                           "%C5%EC%B5%FE%20%B1%D8", "%1B%24BEl5%7E%1B%28J%20%1B%24B1X%1B%28J"};
  bool Found = false;
  for (const char* Query : Queries)
    Found = Found || Url.find(Query) != Url.npos;
  EXPECT_TRUE(Found) << Preset << ": " << Url;
}

} // namespace

TEST(SampleSettings, ShipsAsCodePage932WithCrlfAndNoByteOrderMark)
{
  const std::string Text = ReadSample();
  ASSERT_FALSE(Text.empty());
  EXPECT_NE(Text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Text.find('\n'), Text.find("\r\n") + 1);
  EXPECT_EQ(Text.size(), Text.find_last_of('\n') + 1);
  // As shipped, it gives the built-in behaviour.
  EXPECT_EQ(Search(Text), "https://www.google.co.jp/search?hl=ja&q=%E6%9D%B1%E4%BA%AC%20%E9%A7%85&lr=lang_ja");
}

TEST(SampleSettings, EveryPresetUncommentedGivesAWellFormedUrl)
{
  const std::vector<std::string> Lines = SplitCrlfLines(ReadSample());
  int Presets = 0;
  for (std::size_t Start = 0; Start < Lines.size(); ++Start) {
    if (Lines[Start] != ";[General]")
      continue;
    ++Presets;
    std::string Settings;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const bool InPreset = i >= Start && i < Start + 4;
      Settings += (InPreset ? Lines[i].substr(1) : Lines[i]) + "\r\n";
    }
    const std::string Url = Search(Settings);
    ExpectWellFormed(Url, Lines[Start + 1]);
    EXPECT_NE(Url, Search(ReadSample())) << Lines[Start + 1] << " changes nothing";
  }
  EXPECT_GE(Presets, 6);
}
