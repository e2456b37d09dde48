// A selection that is one web address, which the menu of sites offers to
// open as it stands.
#include <gtest/gtest.h>

#include <string>

#include "search/WebAddress.h"

using namespace kestrova;

// Each case is a name, a text and whether IsWebAddress should take it as one address. Only the
// name is printed when a case fails, so it is what tells the cases apart in the test's output.
TEST(WebAddress, OneAbsoluteHttpOrHttpsAddressWithAHost)
{
  const struct {
    const char* Name;
    std::u16string Text;
    // The expected verdict for Text.
    bool Address;
  } Cases[] = {
      {"path, query and fragment", u"https://example.com/a?b=1#c", true},
      {"no path", u"http://example.com", true},
      {"scheme and host in capitals", u"HTTPS://EXAMPLE.COM", true},
      {"a name and a path outside ASCII", u"http://例え.jp/パス", true},
      {"a character past the BMP", u"https://example.com/\U00020BB7", true},
      {"user and password", u"https://user:pw@example.com/", true},
      {"a port", u"http://example.com:8080/x", true},
      {"an empty port", u"http://example.com:/x", true},
      {"an IPv4 address", u"http://192.168.0.1/", true},
      {"an IPv4 address in short", u"http://127.1/", true},
      {"an IPv6 address with a port", u"http://[::1]:80/", true},
      {"query straight after the host", u"https://example.com?q=a", true},
      {"a backslash after the host", u"https://example.com\\x", true},
      // Not an address with a host.
      {"no host", u"https:///path", false},
      {"nothing after the slashes", u"http://", false},
      {"a user but no host", u"http://user@/", false},
      {"a port but no host", u"http://:80/", false},
      {"one slash", u"http:/example.com", false},
      {"no slashes", u"http:example.com", false},
      {"a port past 65535", u"http://example.com:65536/", false},
      {"a port with a letter", u"http://example.com:8o/", false},
      {"a host with a space mark", u"http://exa<mple.com/", false},
      {"a host with a percent", u"http://exa%41mple.com/", false},
      {"an IPv4 part past 255", u"http://1.2.3.256/", false},
      {"an IPv4 address of five parts", u"http://1.2.3.4.5/", false},
      {"a name ending in a number that is none", u"http://example.09/", false},
      {"an IPv6 address with a letter past f", u"http://[::g]/", false},
      {"an IPv6 address not closed", u"http://[::1/", false},
      {"something after the IPv6 address", u"http://[::1]x/", false},
      // One address as selected: nothing between.
      {"a space inside", u"https://example.com/a b", false},
      {"an ideographic space inside", u"https://example.com/a\u3000b", false},
      {"a line break inside", u"https://example.com/\nb", false},
      {"a control character", u"https://example.com/\x01", false},
      {"an unpaired surrogate", std::u16string(u"https://example.com/") + char16_t(0xD800), false},
      {"a low surrogate alone", std::u16string(u"https://example.com/") + char16_t(0xDC00) + u"x",
       false},
      // Other schemes, and what is no address.
      {"javascript", u"javascript:alert(1)", false},
      {"file", u"file:///C:/x", false},
      {"a path", u"C:\\x", false},
      {"mailto", u"mailto:a@b", false},
      {"no scheme", u"www.example.com", false},
      {"ftp", u"ftp://example.com/", false},
      {"a scheme that starts with http", u"httpx://example.com/", false},
      {"empty", u"", false},
  };
  // The limit of 2083 units is far above the length of every text here, so each verdict turns on
  // the text's form alone, never on its length.
  for (const auto& Case : Cases)
    EXPECT_EQ(IsWebAddress(Case.Text, 2083), Case.Address) << Case.Name;
}

TEST(WebAddress, FitsTheShellsLimit)
{
  // Start is 20 UTF-16 units long.
  const std::u16string Start = u"https://example.com/";
  // Start plus 940 letters makes 960 units, exactly the limit. The limit is met, not passed: 960
  // is accepted and 961 is refused.
  const std::u16string AtLimit = Start + std::u16string(960 - Start.size(), u'a');
  EXPECT_TRUE(IsWebAddress(AtLimit, 960));
  EXPECT_FALSE(IsWebAddress(AtLimit + u"a", 960));
  // Counted in UTF-16 units, as the shell counts: a pair is two.
  const std::u16string Pairs = Start + std::u16string(959 - Start.size(), u'a') + u"\U00020BB7";
  // 20 units of Start plus 939 letters is 959 units. U+20BB7 adds a pair, so the text is 961 units
  // long though it holds only 960 code points. It is refused at 960 and accepted at 961.
  EXPECT_FALSE(IsWebAddress(Pairs, 960));
  EXPECT_TRUE(IsWebAddress(Pairs, 961));
}
