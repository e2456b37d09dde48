// Where a URL leads, as a message names it: the site rather than the whole
// address with the search in it.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The scheme and host of Url (UTF-8), as in "https://www.weblio.jp": the
// scheme (a letter, then letters, digits, "+", "-" and "."), its ":", and
// for a URL with an authority ("//" after the ":") that authority up to
// the first "/", "?", "#" or "\\", without any user name and password
// before an "@". A URL without an authority gives its scheme and ":"
// ("mailto:"); one without a scheme gives its part up to the first of
// those marks.
std::string UrlSite(std::string_view Url);

} // namespace kestrova
