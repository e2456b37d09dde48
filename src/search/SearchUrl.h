// The URL a search opens: Prefix, the query of the selection and Suffix,
// joined with nothing between them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Platform.h"
#include "search/EngineSettings.h"

namespace kestrova {

// The length of Prefix and Suffix together, in the UTF-16 code units the
// shell counts: what the URL takes before any query.
std::size_t FixedUrlLength(const TEngineSettings& Engine);

// How many bytes of query the URL of a search on Engine leaves room for:
// the limit (see UrlLimit) less Prefix and Suffix, in UTF-16 units; 0 when
// they fill it. Every character of a text makes at least one byte of query,
// so no more characters than that are read.
std::size_t QueryRoom(const TPlatform& Platform, const TEngineSettings& Engine);

// The URL of a search on Engine (whose Prefix is not empty) for Text
// (UTF-16 ended by a zero unit, or null), in UTF-8. The selection is tidied
// (see TidySelection), and the URL is at most UrlLimit UTF-16 code units:
// a selection whose query does not fit searches its longest beginning that
// does (see FittedQuery). When Prefix and Suffix alone leave no room, the
// query is empty and the URL is Prefix + Suffix as written; the text is then
// not read at all.
std::string SearchUrl(const TPlatform& Platform, const TEngineSettings& Engine,
                      const char16_t* Text);

} // namespace kestrova
