/*
 * Maps an Encode value to a kind through the shared label table, defaulting to etSJIS.
 */
#include "text/EncType.h"

#include "text/EncodingLabels.h"

namespace kestrova {

TEncType StrToEncType(std::string_view Value) noexcept
{
  const TEncodingLabel* const Found = FindEncodingLabel(Value);
  return Found != nullptr && Found->Kind ? *Found->Kind : etSJIS;
}

} // namespace kestrova
