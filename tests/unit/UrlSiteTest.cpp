// The site a message names for a URL the shell did not open.
#include <gtest/gtest.h>

#include "search/UrlSite.h"

using namespace kestrova;

TEST(UrlSite, GivesTheSchemeAndHostWithoutPathQueryOrUser)
{
  const struct {
    const char* Url;
    const char* Site;
  } Cases[] = {
      {"https://www.weblio.jp/content/%E6%9D%B1", "https://www.weblio.jp"},
      {"http://example.test:8080?q=a/b", "http://example.test:8080"},
      {"https://example.test#x", "https://example.test"},
      {"https://example.test", "https://example.test"},
      // A user name and password are the user's secret, not the site.
      {"https://user:secret@example.test/path", "https://example.test"},
      // The last "@" ends the user's part: one in a password is no host.
      {"https://user@mail.test:pa@ss@example.test/x", "https://example.test"},
      // A backslash ends the host, as browsers read it for these schemes.
      {"https://example.test\\path?q=", "https://example.test"},
      // "+" is a scheme character.
      {"svn+ssh://example.test/repo", "svn+ssh://example.test"},
      {"HTTPS://Example.TEST/", "HTTPS://Example.TEST"},
      {"https://ja.wikipedia.org/wiki/特別:検索?search=", "https://ja.wikipedia.org"},
      // Without an authority: the scheme alone.
      {"mailto:someone@example.test", "mailto:"},
      {"search-ms:query=x", "search-ms:"},
      // Without a scheme (a scheme starts with a letter): up to the path.
      {"www.example.test/search?q=", "www.example.test"},
      {"1http://x/", "1http:"},
      {"", ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(UrlSite(Case.Url), Case.Site) << Case.Url;
}
