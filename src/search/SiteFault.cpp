/*
 * Checks whether one search engine's settings can open as an address, and turns the first failing
 * check into a fault that carries what its message names. SearchFaultKind runs the checks in a
 * fixed order and returns the first one that fails. SearchFault and SearchesNothing both go
 * through it, so every caller gets the same verdict for the same settings. ShowSiteFault maps each
 * fault kind to a message and passes every field of the fault to it as a named slot.
 */
#include "search/SiteFault.h"

#include "search/AddressScheme.h"
#include "search/MenuHeader.h"
#include "search/SearchUrl.h"
#include "search/UrlLimit.h"
#include "search/UrlTemplate.h"
#include "text/UnsentEncodings.h"
#include "text/Utf8Text.h"

namespace kestrova {

namespace {

// The first ShownQueryCharacters characters of Text (UTF-8), followed by
// "…" when it holds more, as a message shows the start of an address.
std::string ShownStart(std::string_view Text)
{
  // Utf8PrefixBytes gives the byte length of the first ShownQueryCharacters characters, so a cut
  // never splits a multi-byte character; when that length is the whole text, no "…" is added.
  const std::size_t Cut = Utf8PrefixBytes(Text, ShownQueryCharacters);
  if (Cut == Text.size())
    return std::string(Text);
  return std::string(Text.substr(0, Cut)) + "\u2026";
}

} // namespace

TSiteFaultKind SearchFaultKind(const TPlatform& Platform, const TEngineSettings& Engine)
{
  // An empty Url means the address is built from Prefix and Suffix, so only a written Url is
  // checked for a placeholder; this check comes first, so such a Url reports the missing
  // placeholder even when it is also too long.
  if (!Engine.Url.empty() && QueryPlaceholders(Engine.Url) == 0)
    return sfNoPlaceholder;
  if (!OpensAsAddress(AddressStart(Engine)))
    return sfNotAnAddress;
  if (NamesUnsentEncoding(Engine.Encode))
    return sfUnsentEncoding;
  if (FixedUrlLength(Engine) > UrlLimit(Platform))
    return Engine.Url.empty() ? sfAddressTooLong : sfUrlTooLong;
  return sfNone;
}

TSiteFault SearchFault(const TPlatform& Platform, const TEngineSettings& Engine)
{
  TSiteFault Fault;
  // Kind alone decides whether the other fields are filled; a fault-free result keeps them empty
  // or zero.
  Fault.Kind = SearchFaultKind(Platform, Engine);
  if (Fault.Kind == sfNone)
    return Fault;
  Fault.Section = Engine.Section;
  // Only the not-an-address fault shows the start of the address; every other kind carries Encode,
  // which only the unsent-encoding message shows.
  Fault.Value = Fault.Kind == sfNotAnAddress ? ShownStart(AddressStart(Engine)) : Engine.Encode;
  // Length and Limit are filled for every kind, though only the two too-long messages show them.
  Fault.Length = FixedUrlLength(Engine);
  Fault.Limit = UrlLimit(Platform);
  return Fault;
}

bool SearchesNothing(const TPlatform& Platform, const TEngineSettings& Engine)
{
  // A turned-off engine counts as searching nothing before any check runs.
  return IsTurnedOff(Engine) || SearchFaultKind(Platform, Engine) != sfNone;
}

namespace {

TUserMessage FaultMessage(TSiteFaultKind Kind)
{
  switch (Kind) {
  case sfUnsentEncoding:
    return umUnsentEncoding;
  case sfAddressTooLong:
    return umAddressTooLong;
  case sfNoPlaceholder:
    return umUrlWithoutPlaceholder;
  case sfNotAnAddress:
    return umAddressRefused;
  case sfUrlTooLong:
    return umUrlTooLong;
  case sfEmptyGroup:
    return umEmptyGroup;
  case sfGroupInGroup:
    return umGroupInGroup;
  case sfGroupTooLarge:
    return umGroupTooLarge;
  case sfGroupNoSite:
  case sfNone:
  // sfNone and any unlisted value fall to the missing-site message, so callers must pass a real
  // fault.
  default:
    return umGroupMissingSite;
  }
}

} // namespace

void ShowSiteFault(const TPlatform& Platform, std::intptr_t Owner, std::string_view File,
                   const TSiteFault& Fault)
{
  // Each number becomes text first because every slot takes a string.
  const std::string Length = std::to_string(Fault.Length);
  const std::string Limit = std::to_string(Fault.Limit);
  const std::string Position = std::to_string(Fault.Position);
  ShowUserMessage(Platform, Owner, FaultMessage(Fault.Kind),
                  {{msFile, File},
                   {msSection, Fault.Section},
                   {msMember, Fault.Member},
                   {msValue, Fault.Value},
                   {msLength, Length},
                   {msLimit, Limit},
                   {msPosition, Position}});
}

} // namespace kestrova
