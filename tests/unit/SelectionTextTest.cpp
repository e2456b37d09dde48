// The selection as a search reads it: white space trimmed and collapsed as
// a browser does, and read no further than the search needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/SelectionText.h"

using namespace kestrova;

TEST(SelectionText, TrimsAndCollapsesWhiteSpace)
{
  const struct {
    const char* Name;
    std::u16string Text;
    std::u16string Tidied;
  } Cases[] = {
      {"a line selected whole", u"東京\r\n", u"東京"},
      {"ideographic spaces", u"\u3000東京\u3000", u"東京"},
      {"runs inside", u"  東京  駅\r\n", u"東京 駅"},
      {"a tab", u"東京\t駅", u"東京 駅"},
      {"white space only", u" \t\r\n\u3000\uFEFF", u""},
      {"empty", u"", u""},
      {"nothing to tidy", u"a b", u"a b"},
      // What is no white space is kept, control characters included.
      {"kept", u"\u200B\u0085\u001F\u0001\u180E\u00AD\uFFFE",
       u"\u200B\u0085\u001F\u0001\u180E\u00AD\uFFFE"},
      {"lone surrogates are characters", u" \xD800 \xDC00 ", u"\xD800 \xDC00"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(TidySelection(Case.Text.c_str(), 100), Case.Tidied) << Case.Name;
  EXPECT_EQ(TidySelection(nullptr, 100), u"");
}

TEST(SelectionText, EveryWhiteSpaceCharacterOfTheSetAndNoOther)
{
  const std::u16string Set = u"\u0009\u000A\u000B\u000C\u000D\u0020\u00A0\u1680\u2000\u2001"
                             u"\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028"
                             u"\u2029\u202F\u205F\u3000\uFEFF";
  for (char32_t Code = 1; Code <= 0xFFFF; ++Code) {
    const char16_t Unit = static_cast<char16_t>(Code);
    const bool InSet = Set.find(Unit) != Set.npos;
    ASSERT_EQ(IsWhiteSpace(Unit), InSet) << std::hex << unsigned(Code);
    if (InSet) {
      const std::u16string Text = {u'a', Unit, Unit, u'b', Unit};
      EXPECT_EQ(TidySelection(Text.c_str(), 100), u"a b") << std::hex << unsigned(Code);
    }
  }
}

TEST(SelectionText, StopsAfterTheCharactersItIsAskedFor)
{
  const struct {
    std::u16string Text;
    std::size_t Max;
    std::u16string Tidied;
  } Cases[] = {
      {u"abc", 2, u"ab"},
      {u"abc", 0, u""},
      // The space between two words is a character, and may end the part.
      {u"a  b", 2, u"a "},
      {u"  a  b  ", 3, u"a b"},
      // A surrogate pair is one character; so is a lone surrogate.
      {u"\U0001F600\U0001F600", 1, u"\U0001F600"},
      {u"\xD800\xD800x", 2, u"\xD800\xD800"},
      {u"\xDC00\xD800\xDC00", 2, u"\xDC00\U00010000"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(TidySelection(Case.Text.c_str(), Case.Max), Case.Tidied);

  // A selection with no terminator within reach is read only as far as the
  // characters asked for: reading on would touch memory past the block.
  const std::size_t Size = 3 * 1000;
  const std::unique_ptr<char16_t[]> Text(new char16_t[Size]);
  for (std::size_t Index = 0; Index < Size; ++Index)
    Text[Index] = u'x';
  EXPECT_EQ(TidySelection(Text.get(), Size), std::u16string(Size, u'x'));
  // The same with two spaces before each x: the last x ends the block.
  for (std::size_t Index = 0; Index < Size; ++Index)
    Text[Index] = Index % 3 == 2 ? u'x' : u' ';
  const std::u16string Tidied = TidySelection(Text.get(), 2 * Size / 3 - 1);
  EXPECT_EQ(Tidied.size(), 2 * Size / 3 - 1);
  EXPECT_EQ(Tidied.substr(Tidied.size() - 3), u"x x");
}
