/*
 * Keeps the plug-in's heap books through hooks that call the run-time functions saved in Heap,
 * record each returned block's size, and track live and peak bytes. During a filter call, FailsNow
 * numbers every allocation so that the FailAt-th one returns null.
 */
#include "HeapBooks.h"

#include <windows.h>
#include <psapi.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Output.h"

namespace filterhost {

THeapTracker Heap;

bool THeapTracker::FailsNow()
{
  // Counting happens only inside filter calls, and CallAllocations is never reset here, so FailAt
  // numbers allocations across all calls. A FailAt of 0 never matches, because the count is at
  // least 1.
  if (!InFilterCall || ++CallAllocations != FailAt)
    return false;
  errno = ENOMEM;
  return true;
}

void THeapTracker::Add(void* Block, std::size_t Size)
{
  if (!Block)
    return;
  Blocks[Block] = Size;
  Live += Size;
  if (Live > Peak)
    Peak = Live;
}

void THeapTracker::Remove(void* Block)
{
  const auto Found = Blocks.find(Block);
  if (Found == Blocks.end())
    return;
  Live -= Found->second;
  Blocks.erase(Found);
}

void* __cdecl TrackMalloc(std::size_t Size)
{
  if (Heap.FailsNow())
    return nullptr;
  void* const Block = Heap.Malloc(Size);
  Heap.Add(Block, Size);
  return Block;
}

void* __cdecl TrackCalloc(std::size_t Count, std::size_t Size)
{
  if (Heap.FailsNow())
    return nullptr;
  void* const Block = Heap.Calloc(Count, Size);
  Heap.Add(Block, Count * Size); // calloc refuses a product that overflows
  return Block;
}

void* __cdecl TrackRealloc(void* Old, std::size_t Size)
{
  if (Heap.FailsNow())
    return nullptr; // the old block stays as it was
  void* const Block = Heap.Realloc(Old, Size);
  // A failed realloc keeps the old block; realloc to 0 may free it.
  if (Block || Size == 0) {
    // Remove comes before Add: when realloc returns the same address, Add enters it again with the
    // new size instead of losing it.
    Heap.Remove(Old);
    Heap.Add(Block, Size);
  }
  return Block;
}

void __cdecl TrackFree(void* Block)
{
  Heap.Remove(Block);
  Heap.Free(Block);
}

char* __cdecl TrackStrdup(const char* Source)
{
  if (Heap.FailsNow())
    return nullptr;
  char* const Copy = Heap.Strdup(Source);
  if (Copy)
    Heap.Add(Copy, std::strlen(Copy) + 1);
  return Copy;
}

void EmitMemory(int Call)
{
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof Counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters))
    Fail("cannot read the process's memory counters");
  Emit("memory " + std::to_string(Call) + " plugin-live=" + std::to_string(Heap.Live) +
       " plugin-peak=" + std::to_string(Heap.Peak) +
       " working-set=" + std::to_string(Counters.WorkingSetSize) +
       " peak-working-set=" + std::to_string(Counters.PeakWorkingSetSize));
  // Peak restarts from the current holding, so each memory line shows the most held since the line
  // before it.
  Heap.Peak = Heap.Live;
}

} // namespace filterhost
