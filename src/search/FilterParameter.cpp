#include "search/FilterParameter.h"

#include <cstddef>

namespace kestrova {

std::string_view ReadFilterParameter(const char* Buffer, int Size)
{
  if (!Buffer || Size <= 0)
    return {};
  // Byte by byte: the bytes after the zero, or past Size, may not be there
  // at all, so no library search that reads ahead in blocks.
  const std::size_t Limit = static_cast<std::size_t>(Size);
  std::size_t Length = 0;
  while (Length < Limit && Buffer[Length] != '\0')
    ++Length;
  return std::string_view(Buffer, Length);
}

} // namespace kestrova
