// The URL of a search: Prefix, the query of the tidied selection and Suffix,
// never longer than the shell opens (2,083 UTF-16 units on Windows, 960
// under Wine), a longer selection searching its longest beginning that fits
// in whole characters of every kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingPlatform.h"
#include "search/SearchUrl.h"
#include "search/UrlLimit.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

std::string Repeat(const std::string& Unit, std::size_t Times)
{
  std::string Text;
  for (std::size_t Index = 0; Index < Times; ++Index)
    Text += Unit;
  return Text;
}

std::u16string Repeat(const std::u16string& Unit, std::size_t Times)
{
  std::u16string Text;
  for (std::size_t Index = 0; Index < Times; ++Index)
    Text += Unit;
  return Text;
}

} // namespace

TEST(SearchUrl, CutsTheSelectionToWhatTheShellOpens)
{
  // Prefix "p:" and no Suffix leave Room units for the query. Each row: the
  // kind, the text, and the query, for Windows and for Wine. A text built
  // as N times a unit has N worked out from Room.
  for (const bool Wine : {false, true}) {
    const std::size_t Room = (Wine ? WineUrlLimit : WindowsUrlLimit) - 2;
    const struct {
      const char* Name;
      TEncType Kind;
      std::u16string Text;
      std::string Query;
    } Cases[] = {
        {"exactly the limit", etUTF8, Repeat(u"a", Room), Repeat("a", Room)},
        {"one over the limit", etUTF8, Repeat(u"a", Room + 1), Repeat("a", Room)},
        {"far over the limit", etSJIS, Repeat(u"a", 100000), Repeat("a", Room)},
        // 9 bytes a kanji in UTF-8, 6 in Shift_JIS and EUC-JP (no half
        // character); JIS 14 for its escape sequences and 2 a kanji (東 is
        // 45 6C, "El"), still returning to one-byte mode.
        {"UTF-8", etUTF8, Repeat(u"東", Room), Repeat("%E6%9D%B1", Room / 9)},
        {"Shift_JIS", etSJIS, Repeat(u"東", Room), Repeat("%93%8C", Room / 6)},
        {"EUC-JP", etEUC, Repeat(u"東", Room), Repeat("%C5%EC", Room / 6)},
        {"JIS", etJIS, Repeat(u"東", Room), "%1B%24B" + Repeat("El", (Room - 14) / 2) + "%1B%28J"},
        // An astral character that would straddle the limit goes whole; a
        // space right before the cut is dropped.
        {"a pair at the limit", etUTF8, Repeat(u"a", Room - 11) + u"\U0001F600",
         Repeat("a", Room - 11)},
        {"a pair just fits", etUTF8, Repeat(u"a", Room - 12) + u"\U0001F600",
         Repeat("a", Room - 12) + "%F0%9F%98%80"},
        {"a space before the cut", etUTF8, Repeat(u"a", Room - 3) + u" b", Repeat("a", Room - 3)},
        {"a space before the cut, in JIS", etJIS, Repeat(u"a", Room - 10) + u" 東",
         Repeat("a", Room - 10)},
        // JIS across the boundary: a kanji whose escape sequences no longer
        // fit is left out with them.
        {"JIS: a kanji after ASCII", etJIS, Repeat(u"a", Room - 15) + u"東",
         Repeat("a", Room - 15)},
        {"JIS: the kanji just fits", etJIS, Repeat(u"a", Room - 16) + u"東",
         Repeat("a", Room - 16) + "%1B%24BEl%1B%28J"},
        // What the code page cannot hold is "?" as before, also at the cut.
        {"Shift_JIS default character", etSJIS, Repeat(u"가", Room), Repeat("%3F", Room / 3)},
        // White space is tidied before the cut, however long its runs.
        {"white space", etUTF8, u"  a" + Repeat(u" \u3000\r\n", 5000) + u"b  ", "a%20b"},
    };
    for (const auto& Case : Cases) {
      TRecordingPlatform Platform;
      Platform.Wine = Wine;
      const std::string Url = SearchUrl(Platform, {"p:", "", Case.Kind}, Case.Text.c_str());
      EXPECT_EQ(Url, "p:" + Case.Query) << Case.Name << (Wine ? " under Wine" : "");
      EXPECT_LE(Url.size(), Room + 2) << Case.Name;
    }
  }
}

TEST(SearchUrl, CountsPrefixAndSuffixInUtf16Units)
{
  // 特 is 3 bytes of UTF-8 but 1 unit; 😀 is 4 bytes but 2 units.
  const std::u16string Text = Repeat(u"a", 3000);
  const struct {
    const char* Prefix;
    const char* Suffix;
    std::size_t Query;
  } Cases[] = {
      {"p:", "", WindowsUrlLimit - 2},
      {"特別:", "&s", WindowsUrlLimit - 5},
      {"\U0001F600", "\U0001F600", WindowsUrlLimit - 4},
      {"p", "", WindowsUrlLimit - 1},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    EXPECT_EQ(SearchUrl(Platform, {Case.Prefix, Case.Suffix, etUTF8}, Text.c_str()),
              Case.Prefix + Repeat("a", Case.Query) + Case.Suffix)
        << Case.Prefix;
  }
}

TEST(SearchUrl, PrefixAndSuffixAloneTooLongOpenAsWritten)
{
  for (const std::size_t Fixed : {WindowsUrlLimit, WindowsUrlLimit + 1, WindowsUrlLimit * 2}) {
    TRecordingPlatform Platform;
    const std::string Prefix(Fixed - 1, 'p');
    EXPECT_EQ(SearchUrl(Platform, {Prefix, "s", etSJIS}, u"東京"), Prefix + "s");
    // No room: the text is not even converted.
    EXPECT_EQ(Platform.Calls, (std::vector<std::string>{"RunsUnderWine"}));
  }
}

TEST(SearchUrl, ReadsNoMoreOfTheSelectionThanTheUrlCanHold)
{
  // A selection with no terminator within reach: what lies past the block
  // is never read (the sanitizers and valgrind see any read there).
  const std::size_t Room = WindowsUrlLimit - 2;
  const std::unique_ptr<char16_t[]> Text(new char16_t[Room]);
  for (std::size_t Index = 0; Index < Room; ++Index)
    Text[Index] = u'x';
  for (const TEncType Kind : {etSJIS, etJIS, etEUC, etUTF8}) {
    TRecordingPlatform Platform;
    EXPECT_EQ(SearchUrl(Platform, {"p:", "", Kind}, Text.get()), "p:" + Repeat("x", Room)) << Kind;
  }
}
