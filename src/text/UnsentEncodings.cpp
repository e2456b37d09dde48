/*
 * Tells whether a value is a known label for an encoding the plug-in does not send.
 */
#include "text/UnsentEncodings.h"

#include "text/EncodingLabels.h"

namespace kestrova {

bool NamesUnsentEncoding(std::string_view Value) noexcept
{
  const TEncodingLabel* const Found = FindEncodingLabel(Value);
  return Found != nullptr && !Found->Kind;
}

} // namespace kestrova
