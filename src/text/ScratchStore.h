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
template <class TItem>
using TStore = std::unique_ptr<TItem[], TFreeStore>;

template <class TItem>
TStore<TItem> AllocateZeroedStore(std::size_t Count)
{
  void* const Block = std::calloc(Count, sizeof(TItem));
  if (Block == nullptr)
    throw std::bad_alloc();
  return TStore<TItem>(static_cast<TItem*>(Block));
}

// Count * PerByte + Extra, or std::length_error when that does not fit a size_t.
std::size_t CheckedStoreSize(std::size_t Count, std::size_t PerByte, std::size_t Extra);

} // namespace kestrova
