/*
 * Reserves whole pages for the bytes plus one guard page after them, which is made inaccessible,
 * and starts the bytes where they end against that page.
 */
#include "GuardedMemory.h"

#include "Output.h"

namespace filterhost {

DWORD PageSize()
{
  SYSTEM_INFO Info;
  GetSystemInfo(&Info);
  return Info.dwPageSize;
}

TGuardedBytes::TGuardedBytes(std::size_t Size)
{
  const std::size_t Page = PageSize();
  const std::size_t DataPages = (Size + Page - 1) / Page;
  Block = static_cast<BYTE*>(
      VirtualAlloc(nullptr, (DataPages + 1) * Page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!Block)
    Fail("out of memory");
  DWORD Old;
  VirtualProtect(Block + DataPages * Page, Page, PAGE_NOACCESS, &Old);
  // For example, 5000 bytes with 4096-byte pages take two data pages, and Start lies 3192 bytes
  // into the block.
  Start = Block + DataPages * Page - Size;
}

TGuardedBytes::~TGuardedBytes()
{
  VirtualFree(Block, 0, MEM_RELEASE);
}

} // namespace filterhost
