/*
 * Reduces a URL to its scheme and host for messages, using SchemeLength to pick one of three
 * shapes.
 */
#include "search/UrlSite.h"

#include "search/AddressScheme.h"

namespace kestrova {

namespace {

// Url up to the first mark that ends an authority.
std::string_view UpToPath(std::string_view Url)
{
  return Url.substr(0, Url.find_first_of("/?#\\"));
}

} // namespace

std::string UrlSite(std::string_view Url)
{
  const std::size_t Scheme = SchemeLength(Url);
  if (Scheme == 0)
    return std::string(UpToPath(Url));
  const std::string_view AfterScheme = Url.substr(Scheme + 1);
  if (AfterScheme.substr(0, 2) != "//")
    return std::string(Url.substr(0, Scheme + 1));
  std::string_view Authority = UpToPath(AfterScheme.substr(2));
  const std::size_t At = Authority.rfind('@');
  if (At != Authority.npos)
    Authority.remove_prefix(At + 1);
  // Scheme + 3 covers the scheme, its ":" and the "//".
  std::string Site(Url.substr(0, Scheme + 3));
  Site += Authority;
  return Site;
}

} // namespace kestrova
