#include <gtest/gtest.h>

#include <string>

#include "plugin/GuardTrace.h"

namespace {

using namespace kestrova;

std::u16string Compose(std::size_t Room, const char* Type, const char* Message)
{
  char16_t Out[128];
  for (char16_t& Unit : Out)
    Unit = u'#';
  const std::size_t Length = ComposeGuardTrace(Out, Room, "Kestrova", Type, Message);
  EXPECT_LT(Length, Room);
  EXPECT_EQ(Out[Length], 0) << "the trace ends with a 0";
  EXPECT_EQ(Out[Room], u'#') << "nothing past the room";
  return std::u16string(Out, Length);
}

TEST(GuardTrace, NamesTheExportTheTypeAndTheMessage)
{
  const struct {
    const char* Type;
    const char* Message;
    std::u16string Expected;
  } Cases[] = {
      // The Itanium ABI's class names as the source writes them.
      {"St9bad_alloc", "std::bad_alloc",
       u"Kestrova: Kestrova stopped by std::bad_alloc: std::bad_alloc"},
      {"N8kestrova14EPlatformErrorE", "no folder",
       u"Kestrova: Kestrova stopped by kestrova::EPlatformError: no folder"},
      {"NSt3foo3barE", "", u"Kestrova: Kestrova stopped by std::foo::bar: "},
      {"5EPlug", nullptr, u"Kestrova: Kestrova stopped by EPlug"},
      // Any other name as it is: MSVC's, a template, a local class, one cut short.
      {"class std::bad_alloc", "x", u"Kestrova: Kestrova stopped by class std::bad_alloc: x"},
      {"St6vectorIiSaIiEE", "x", u"Kestrova: Kestrova stopped by St6vectorIiSaIiEE: x"},
      {"*N12_GLOBAL__N_15ELocalE", "x",
       u"Kestrova: Kestrova stopped by *N12_GLOBAL__N_15ELocalE: x"},
      {"N8kestrova99ETooLongE", "x", u"Kestrova: Kestrova stopped by N8kestrova99ETooLongE: x"},
      {"St", "x", u"Kestrova: Kestrova stopped by St: x"},
      // Not derived from std::exception: no type, no message.
      {nullptr, "ignored", u"Kestrova: Kestrova stopped by an exception of unknown type"},
      // The message's UTF-8 decoded, a character past U+FFFF as a pair,
      // each maximal ill-formed subpart as U+FFFD.
      {"1E", "\xE6\x9D\xB1 \xF0\xA0\xAE\xB7", u"Kestrova: Kestrova stopped by E: 東 𠮷"},
      {"1E", "\xF0\x90\x80\x80", u"Kestrova: Kestrova stopped by E: \U00010000"},
      {"1E", "\xD0\x94", u"Kestrova: Kestrova stopped by E: Д"},
      {"1E",
       "a\xE6\x9D"
       "b\xFF\xC0\xAF",
       u"Kestrova: Kestrova stopped by E: a\uFFFDb\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Compose(127, Case.Type, Case.Message), Case.Expected)
        << (Case.Type ? Case.Type : "null");
}

TEST(GuardTrace, IsCutToItsRoom)
{
  EXPECT_EQ(Compose(1, "1E", "x"), u"");
  EXPECT_EQ(Compose(11, "1E", "x"), u"Kestrova: ");
  // A pair that does not fit whole is left out, not cut between its halves.
  EXPECT_EQ(Compose(35, "1E", "\xF0\xA0\xAE\xB7"), u"Kestrova: Kestrova stopped by E: ");
  EXPECT_EQ(Compose(36, "1E", "\xF0\xA0\xAE\xB7"), u"Kestrova: Kestrova stopped by E: 𠮷");
}

} // namespace
