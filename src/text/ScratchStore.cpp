/*
 * Computes a store size, checking for overflow before multiplying.
 */
#include "text/ScratchStore.h"

#include <limits>
#include <stdexcept>

namespace kestrova {

std::size_t CheckedStoreSize(std::size_t Count, std::size_t PerByte, std::size_t Extra)
{
  constexpr std::size_t Max = std::numeric_limits<std::size_t>::max();
  // Dividing first keeps the test from overflowing; a PerByte of zero gives just Extra.
  if (PerByte != 0 && Count > (Max - Extra) / PerByte)
    throw std::length_error("text too large to convert");
  return Count * PerByte + Extra;
}

} // namespace kestrova
