#include "ResourceBooks.h"

#include <string>

#include "Output.h"

namespace filterhost {

void TResourceProbe::Emit(int Call)
{
  // Committed memory last: the first TLS count may make Wine give the
  // thread its array of further slots.
  const std::size_t TlsFree = FreeTlsSlots();
  const std::size_t Handles = OpenHandles();
  filterhost::Emit("resources " + std::to_string(Call) + " tls-free=" + std::to_string(TlsFree) +
                   " handles=" + std::to_string(Handles) +
                   " committed=" + std::to_string(CommittedPrivateBytes()));
}

std::size_t TResourceProbe::FreeTlsSlots()
{
  Slots.clear();
  for (DWORD Slot; (Slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) {
    if (Slots.size() == Slots.capacity())
      Fail("more TLS slots than the probe has room for");
    Slots.push_back(Slot);
  }
  for (const DWORD Slot : Slots)
    TlsFree(Slot);
  return Slots.size();
}

// Handle values are multiples of 4 from 4 on, and a new handle takes the
// lowest free one, so every open handle lies below the highest seen so far
// or soon after it: the values are asked about up to that one and on until
// HandleGap in a row are not open.
std::size_t TResourceProbe::OpenHandles()
{
  std::size_t Count = 0;
  std::size_t Misses = 0;
  for (ULONG_PTR Value = 4; Value <= Highest || Misses < HandleGap; Value += 4) {
    DWORD Flags;
    if (!GetHandleInformation(reinterpret_cast<HANDLE>(Value), &Flags)) {
      ++Misses;
      continue;
    }
    ++Count;
    Misses = 0;
    if (Value > Highest)
      Highest = Value;
  }
  return Count;
}

std::size_t TResourceProbe::CommittedPrivateBytes()
{
  std::size_t Total = 0;
  MEMORY_BASIC_INFORMATION Info;
  for (const BYTE* At = nullptr; VirtualQuery(At, &Info, sizeof Info) == sizeof Info;) {
    if (Info.State == MEM_COMMIT && Info.Type == MEM_PRIVATE)
      Total += Info.RegionSize;
    const BYTE* const Next = static_cast<const BYTE*>(Info.BaseAddress) + Info.RegionSize;
    if (Next <= At)
      break;
    At = Next;
  }
  return Total;
}

} // namespace filterhost
