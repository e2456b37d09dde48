#include "search/SiteFault.h"

#include "search/SearchUrl.h"
#include "search/UrlLimit.h"
#include "text/UnsentEncodings.h"

namespace kestrova {

TSiteFaultKind SearchFaultKind(const TPlatform& Platform, const TEngineSettings& Engine)
{
  if (NamesUnsentEncoding(Engine.Encode))
    return sfUnsentEncoding;
  if (FixedUrlLength(Engine) > UrlLimit(Platform))
    return sfAddressTooLong;
  return sfNone;
}

TSiteFault SearchFault(const TPlatform& Platform, const TEngineSettings& Engine)
{
  TSiteFault Fault;
  Fault.Kind = SearchFaultKind(Platform, Engine);
  if (Fault.Kind == sfNone)
    return Fault;
  Fault.Section = Engine.Section;
  Fault.Value = Engine.Encode;
  Fault.Length = FixedUrlLength(Engine);
  Fault.Limit = UrlLimit(Platform);
  return Fault;
}

bool SearchesNothing(const TPlatform& Platform, const TEngineSettings& Engine)
{
  return Engine.Prefix.empty() || SearchFaultKind(Platform, Engine) != sfNone;
}

namespace {

TUserMessage FaultMessage(TSiteFaultKind Kind)
{
  switch (Kind) {
  case sfUnsentEncoding:
    return umUnsentEncoding;
  case sfAddressTooLong:
    return umAddressTooLong;
  case sfEmptyGroup:
    return umEmptyGroup;
  case sfGroupInGroup:
    return umGroupInGroup;
  case sfGroupTooLarge:
    return umGroupTooLarge;
  case sfGroupNoSite:
  case sfNone:
  default:
    return umGroupMissingSite;
  }
}

} // namespace

void ShowSiteFault(const TPlatform& Platform, std::intptr_t Owner, std::string_view File,
                   const TSiteFault& Fault)
{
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
