// The size of the scratch stores the conversions write into: sized once for
// the worst case before anything is written, then cut to what was written.
#pragma once

#include <cstddef>

namespace kestrova {

// Count * PerByte + Extra, or std::length_error when that does not fit a size_t.
std::size_t CheckedStoreSize(std::size_t Count, std::size_t PerByte, std::size_t Extra);

} // namespace kestrova
