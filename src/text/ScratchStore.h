// The scratch stores the conversions write into: sized once for the worst
// case before anything is written, zero-filled, and released on every way out.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace kestrova {

// Stores come from calloc, so that a large one arrives zero-filled straight
// from the system instead of being cleared byte by byte.
struct TFreeStore {
  void operator()(void* Block) const noexcept { std::free(Block); }
};
template <class T>
using TStore = std::unique_ptr<T[], TFreeStore>;

template <class T>
TStore<T> AllocateZeroedStore(std::size_t Count)
{
  void* const Block = std::calloc(Count, sizeof(T));
  if (Block == nullptr)
    throw std::bad_alloc();
  return TStore<T>(static_cast<T*>(Block));
}

// n * PerByte + Extra, or std::length_error when that does not fit a size_t.
std::size_t CheckedStoreSize(std::size_t n, std::size_t PerByte, std::size_t Extra);

} // namespace kestrova
