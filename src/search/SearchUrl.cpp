#include "search/SearchUrl.h"

#include <cstddef>

#include "search/SearchQuery.h"
#include "search/SelectionText.h"
#include "search/UrlLimit.h"
#include "text/Utf8Text.h"

namespace kestrova {

std::size_t FixedUrlLength(const TEngineSettings& Engine)
{
  return Utf16Length(Engine.Prefix) + Utf16Length(Engine.Suffix);
}

std::size_t QueryRoom(const TPlatform& Platform, const TEngineSettings& Engine)
{
  const std::size_t Limit = UrlLimit(Platform);
  const std::size_t Fixed = FixedUrlLength(Engine);
  // The query is ASCII, one unit a byte.
  return Fixed < Limit ? Limit - Fixed : 0;
}

std::string SearchUrl(const TPlatform& Platform, const TEngineSettings& Engine,
                      const char16_t* Text)
{
  // Every character of the text makes at least one byte of the query, so no
  // more characters than it has room for are read.
  const std::size_t Room = QueryRoom(Platform, Engine);
  std::string Query;
  if (Room > 0)
    Query = FittedQuery(Platform, Engine.Kind, TidySelection(Text, Room), Room);
  return Engine.Prefix + Query + Engine.Suffix;
}

} // namespace kestrova
