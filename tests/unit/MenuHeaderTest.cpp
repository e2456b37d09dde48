// The query at the top of the menu of sites: what the search will use,
// tidied and cut as the search cuts it, shown up to 24 characters; and the
// sites' titles, shown up to 40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "search/MenuHeader.h"
#include "search/TitleCut.h"
#include "search/UrlLimit.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

// An engine whose Prefix leaves Room bytes of query under the limit of
// Windows, or of Wine.
TEngineSettings Leaving(std::size_t Room, TEncType Kind, bool Wine = false)
{
  return {"pp:" + std::string((Wine ? WineUrlLimit : WindowsUrlLimit) - Room - 3, 'p'), "", Kind};
}

const TEngineSettings Plain{"https://s.test/?q=", "", etUTF8};

// A system without code page 932, whose conversions to Shift_JIS fail.
class TWithoutShiftJis : public TRecordingPlatform {
public:
  std::string WideToShiftJis(const char16_t*, std::size_t) const override
  {
    throw EPlatformError("no code page 932", "injected");
  }
};

} // namespace

TEST(MenuHeader, WhatTheSearchWillUseUpTo24Characters)
{
  const std::u16string Letters24 = u"abcdefghijklmnopqrstuvwx";
  // 24 times 𠮷, two units each.
  std::u16string Pair24;
  std::string PairText24;
  for (int Index = 0; Index < 24; ++Index) {
    Pair24 += u"\U00020BB7";
    PairText24 += "\U00020BB7";
  }
  const struct {
    const char* Name;
    std::u16string Text;
    std::vector<TEngineSettings> Engines;
    bool Wine;
    std::string Expected;
  } Cases[] = {
      {"short", u"東京 駅", {Plain}, false, "東京 駅"},
      {"tidied as the search tidies it",
       u"\u3000\t東京\r\n \u00A0駅 \n",
       {Plain},
       false,
       "東京 駅"},
      {"24 characters, all of them", Letters24, {Plain}, false, "abcdefghijklmnopqrstuvwx"},
      {"25: 24 and more", Letters24 + u"y", {Plain}, false, "abcdefghijklmnopqrstuvwx…"},
      {"24 and white space only", Letters24 + u" \r\n", {Plain}, false, "abcdefghijklmnopqrstuvwx"},
      {"24, a space, more", Letters24 + u" z", {Plain}, false, "abcdefghijklmnopqrstuvwx…"},
      {"the 24th a space: not shown at the end",
       Letters24.substr(0, 23) + u"  zz",
       {Plain},
       false,
       "abcdefghijklmnopqrstuvw…"},
      {"a surrogate pair is one character", Pair24, {Plain}, false, PairText24},
      {"and never split", Pair24 + u"\U00020BB7", {Plain}, false, PairText24 + "…"},
      {"an & is the menu's to double", u"R&D", {Plain}, false, "R&D"},
      {"empty", u"", {Plain}, false, ""},
      {"white space only", u" \u3000\r\n\t", {Plain}, false, ""},
      // A selection that the URL's limit cuts: what the search uses, and
      // "…" for the rest. 東 is 9 bytes of query in UTF-8 and 6 in SJIS.
      {"cut by the limit", u"東京 駅", {Leaving(9, etUTF8)}, false, "東…"},
      {"cut by the limit, as the encoding counts",
       u"東京 駅",
       {Leaving(12, etSJIS)},
       false,
       "東京…"},
      {"cut by Wine's limit", u"東京 駅", {Leaving(9, etUTF8, true)}, true, "東…"},
      {"Windows' limit is not Wine's", u"東京 駅", {Leaving(9, etUTF8, true)}, false, "東京 駅"},
      // Every site searches at least what is shown.
      {"the shortest cut of the sites",
       u"東京 駅",
       {Plain, Leaving(12, etSJIS), Leaving(9, etUTF8)},
       false,
       "東…"},
      {"a site turned off searches nothing and cuts nothing",
       u"東京 駅",
       {{"", "", etUTF8}, Leaving(12, etSJIS)},
       false,
       "東京…"},
      // A site that opens nothing, and says why, searches nothing either.
      {"a site whose Encode is not sent",
       u"東京 駅",
       {Plain,
        [] {
          TEngineSettings Site = Leaving(9, etUTF8);
          Site.Encode = "EUC-KR";
          return Site;
        }()},
       false,
       "東京 駅"},
      {"a site whose Prefix is longer than a URL",
       u"東京 駅",
       {Plain, {"pp:" + std::string(WindowsUrlLimit - 2, 'p'), "", etUTF8}},
       false,
       "東京 駅"},
      {"a site whose address is a path",
       u"東京 駅",
       {Plain,
        [] {
          TEngineSettings Site = Leaving(9, etUTF8);
          Site.Prefix.replace(0, 3, "C:\\");
          return Site;
        }()},
       false,
       "東京 駅"},
      // Two places for the query share the room the Url leaves.
      {"a Url with two places",
       u"東京 駅",
       {Plain,
        [] {
          TEngineSettings Site = Leaving(18, etUTF8);
          Site.Url = Site.Prefix + "%s%s";
          Site.Prefix.clear();
          return Site;
        }()},
       false,
       "東…"},
      {"a site that leaves no room", u"東京 駅", {Plain, Leaving(0, etUTF8)}, false, "…"},
      {"no sites: the tidied selection", u" 東京  駅 ", {}, false, "東京 駅"},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Wine = Case.Wine;
    EXPECT_EQ(MenuQueryText(Platform, Case.Engines, Case.Text.c_str()), Case.Expected) << Case.Name;
  }
  TRecordingPlatform Platform;
  EXPECT_EQ(MenuQueryText(Platform, {Plain}, nullptr), "");
}

TEST(MenuHeader, AConversionThatFailsEndsTheMenuAsItEndsASearch)
{
  const std::vector<TEngineSettings> Engines = {Plain, Leaving(6, etSJIS)};
  EXPECT_EQ(MenuQueryText(TRecordingPlatform(), Engines, u"東京 駅"), "東…");
  EXPECT_THROW(MenuQueryText(TWithoutShiftJis(), Engines, u"東京 駅"), EPlatformError);
}

TEST(MenuHeader, TitlesUpTo40Characters)
{
  const std::string Letters40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  std::string Pairs40, Kanji40;
  for (int Index = 0; Index < 40; ++Index) {
    Pairs40 += "\U00020BB7";
    Kanji40 += "字";
  }
  const struct {
    const char* Name;
    std::string Title;
    std::string Expected;
  } Cases[] = {
      {"short", "Google (日本語)", "Google (日本語)"},
      {"40 characters, all of them", Letters40, Letters40},
      {"41: 40 and more", Letters40 + "O", Letters40 + "…"},
      {"300", std::string(300, 'x'), std::string(40, 'x') + "…"},
      {"40 kanji of three bytes each, all of them", Kanji40, Kanji40},
      {"and one more", Kanji40 + "字", Kanji40 + "…"},
      {"a character beyond U+FFFF is one", Pairs40, Pairs40},
      {"and never split", Pairs40 + "\U00020BB7", Pairs40 + "…"},
      {"the cut after a space: not shown at the end", Letters40.substr(0, 38) + "  more",
       Letters40.substr(0, 38) + "…"},
      {"an & is one character, which the menu doubles after the cut",
       Letters40.substr(0, 39) + "&more", Letters40.substr(0, 39) + "&…"},
      {"empty", "", ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(CutTitle(Case.Title), Case.Expected) << Case.Name;
}
