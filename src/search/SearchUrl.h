// The URL a search opens: Prefix, the query of the selection and Suffix,
// joined with nothing between them; or, for an engine with a Url, that Url
// with the query in each of its placeholders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "search/EngineSettings.h"

namespace kestrova {

// The length of Prefix and Suffix together, or of the Url without its
// placeholders, in the UTF-16 code units the shell counts: what the URL
// takes before any query.
std::size_t FixedUrlLength(const TEngineSettings& Engine);

// What the URL of a search on Engine starts with whatever the query: the
// Prefix, or the Url up to its first placeholder.
std::string_view AddressStart(const TEngineSettings& Engine);

// How many bytes of query the URL of a search on Engine leaves room for:
// the limit (see UrlLimit) less FixedUrlLength, in UTF-16 units, shared
// among the Url's placeholders when it has more than one, so that the URL
// fits whole; 0 when nothing is left, or a Url has no placeholder. Every
// character of a text makes at least one byte of query, so no more
// characters than that are read.
std::size_t QueryRoom(const TPlatform& Platform, const TEngineSettings& Engine);

// The URL of a search on Engine (not turned off, see IsTurnedOff) for Text
// (UTF-16 ended by a zero unit, or null), in UTF-8. The selection is tidied
// (see TidySelection), and the URL is at most UrlLimit UTF-16 code units:
// a selection whose query does not fit searches its longest beginning that
// does (see FittedQuery). When Prefix and Suffix alone leave no room, the
// query is empty and the URL is Prefix + Suffix as written (the Url without
// its placeholders); the text is then not read at all.
std::string SearchUrl(const TPlatform& Platform, const TEngineSettings& Engine,
                      const char16_t* Text);

} // namespace kestrova
