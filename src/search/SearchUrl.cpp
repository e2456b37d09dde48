#include "search/SearchUrl.h"

#include <cstddef>

#include "search/SearchQuery.h"
#include "search/SelectionText.h"
#include "search/UrlLimit.h"
#include "search/UrlTemplate.h"
#include "text/Utf8Text.h"

namespace kestrova {

std::size_t FixedUrlLength(const TEngineSettings& Engine)
{
  if (!Engine.Url.empty())
    return TemplateFixedLength(Engine.Url);
  return Utf16Length(Engine.Prefix) + Utf16Length(Engine.Suffix);
}

std::string_view AddressStart(const TEngineSettings& Engine)
{
  return Engine.Url.empty() ? std::string_view(Engine.Prefix) : TemplateStart(Engine.Url);
}

std::size_t QueryRoom(const TPlatform& Platform, const TEngineSettings& Engine)
{
  const std::size_t Limit = UrlLimit(Platform);
  const std::size_t Fixed = FixedUrlLength(Engine);
  // The query is ASCII, one unit a byte; a Url that holds it more than
  // once shares the room among its places, so that the whole fits.
  const std::size_t Places = Engine.Url.empty() ? 1 : QueryPlaceholders(Engine.Url);
  return Fixed < Limit && Places > 0 ? (Limit - Fixed) / Places : 0;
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
  if (!Engine.Url.empty())
    return ExpandUrlTemplate(Engine.Url, Query);
  return Engine.Prefix + Query + Engine.Suffix;
}

} // namespace kestrova
