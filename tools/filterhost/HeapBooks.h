// The books of the plug-in's heap: what it holds from the C run-time's heap,
// the most it held, and the allocations it makes during the filter calls,
// with the chosen one made to fail.
#pragma once

#include <windows.h>

#include <cstddef>
#include <unordered_map>

namespace filterhost {

// Stands in for the plug-in's imports of the C run-time's allocation
// functions, so that what the plug-in holds can be counted exactly: the
// process's own counters also move with Wine's and the host's memory. Only
// blocks allocated through these hooks are counted; a block from before the
// hooks went in is freed without being counted. During the filter calls the
// hooks also count the allocations, and make the chosen one fail.
struct THeapTracker {
  using TMalloc = void*(__cdecl*)(std::size_t);
  using TCalloc = void*(__cdecl*)(std::size_t, std::size_t);
  using TRealloc = void*(__cdecl*)(void*, std::size_t);
  using TFree = void(__cdecl*)(void*);
  using TStrdup = char*(__cdecl*)(const char*);

  TMalloc Malloc = nullptr;
  TCalloc Calloc = nullptr;
  TRealloc Realloc = nullptr;
  TFree Free = nullptr;
  TStrdup Strdup = nullptr;
  // Block sizes, from the host's own heap, which the hooks do not count.
  std::unordered_map<void*, std::size_t> Blocks;
  std::size_t Live = 0;
  std::size_t Peak = 0;
  bool InFilterCall = false;
  std::size_t CallAllocations = 0; // during filter calls, over all of them
  std::size_t FailAt = 0;          // the allocation that fails; 0: none

  // Counts one allocation; true when it is the one that must fail, which
  // then fails as the run-time's functions do.
  bool FailsNow();

  void Add(void* Block, std::size_t Size);
  void Remove(void* Block);
};
extern THeapTracker Heap;

// The hooks, which ImportPatches.cpp points the plug-in's imports at.
void* __cdecl TrackMalloc(std::size_t Size);
void* __cdecl TrackCalloc(std::size_t Count, std::size_t Size);
void* __cdecl TrackRealloc(void* Old, std::size_t Size);
void __cdecl TrackFree(void* Block);
char* __cdecl TrackStrdup(const char* Source);

// The memory line of the call (0: before the first).
void EmitMemory(int Call);

} // namespace filterhost
