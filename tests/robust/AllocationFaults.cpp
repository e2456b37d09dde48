#include "AllocationFaults.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

// Linked with -Wl,--wrap=calloc -Wl,--wrap=free: references to calloc and
// free in the objects of this binary reach the wrappers below. The linker
// and the sanitizers choose these names, not the naming rule.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" void* __real_calloc(std::size_t Count, std::size_t Size);
extern "C" void __real_free(void* Block);

// Present in sanitizer builds: prints where the failing allocation was made.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));
// NOLINTEND(readability-identifier-naming)

namespace kestrova::test::faults {

namespace {

std::atomic<bool> Armed{false};
std::atomic<std::size_t> Count{0};
std::atomic<std::size_t> CallocCount{0};
std::atomic<std::size_t> FailAtNumber{0};
std::atomic<bool> HasFired{false};
std::atomic<long long> Live{0};

// Blocks handed out by calloc while armed, until they are freed; a free of
// any other block (the C library's own, for instance) is none of ours. Kept
// with their bits inverted, so that LeakSanitizer does not take this table
// for a reference that keeps a leaked block alive.
constexpr std::size_t MaxCallocBlocks = 64;
std::atomic<std::uintptr_t> CallocBlocks[MaxCallocBlocks];
std::atomic<int> CallocBlocksHeld{0};

// True when this allocation is the one to fail.
bool NextFails()
{
  if (!Armed.load(std::memory_order_relaxed))
    return false;
  const std::size_t Number = Count.fetch_add(1) + 1;
  if (Number != FailAtNumber.load())
    return false;
  HasFired = true;
  if (__sanitizer_print_stack_trace && std::getenv("KESTROVA_FAULT_TRACE")) {
    std::fprintf(stderr, "--- failing allocation %zu\n", Number);
    __sanitizer_print_stack_trace();
  }
  return true;
}

void* Allocate(std::size_t Size, std::size_t Alignment)
{
  if (NextFails())
    throw std::bad_alloc();
  if (Size == 0)
    Size = 1;
  void* Block = nullptr;
  if (Alignment <= alignof(std::max_align_t))
    Block = std::malloc(Size);
  else if (posix_memalign(&Block, Alignment, Size) != 0)
    Block = nullptr;
  if (!Block)
    throw std::bad_alloc();
  ++Live;
  return Block;
}

void* AllocateNoThrow(std::size_t Size, std::size_t Alignment) noexcept
{
  try {
    return Allocate(Size, Alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Release(void* Block) noexcept
{
  if (!Block)
    return;
  --Live;
  __real_free(Block);
}

} // namespace

void Arm(std::size_t FailAt)
{
  Count = 0;
  CallocCount = 0;
  FailAtNumber = FailAt;
  HasFired = false;
  Armed = true;
}

std::size_t Disarm()
{
  Armed = false;
  return Count;
}

bool Fired()
{
  return HasFired;
}

std::size_t CallocCalls()
{
  return CallocCount;
}

long long LiveBlocks()
{
  return Live;
}

} // namespace kestrova::test::faults

using namespace kestrova::test::faults;

// NOLINTNEXTLINE(readability-identifier-naming): the name --wrap=calloc calls
extern "C" void* __wrap_calloc(std::size_t Elements, std::size_t Size)
{
  if (Armed)
    ++CallocCount;
  if (NextFails())
    return nullptr;
  void* const Block = __real_calloc(Elements, Size);
  if (Block && Armed) {
    for (std::atomic<std::uintptr_t>& Slot : CallocBlocks) {
      std::uintptr_t Empty = 0;
      if (Slot.compare_exchange_strong(Empty, ~reinterpret_cast<std::uintptr_t>(Block))) {
        ++CallocBlocksHeld;
        ++Live;
        break;
      }
    }
  }
  return Block;
}

// NOLINTNEXTLINE(readability-identifier-naming): the name --wrap=free calls
extern "C" void __wrap_free(void* Block)
{
  if (Block && CallocBlocksHeld > 0) {
    for (std::atomic<std::uintptr_t>& Slot : CallocBlocks) {
      std::uintptr_t Expected = ~reinterpret_cast<std::uintptr_t>(Block);
      if (Slot.compare_exchange_strong(Expected, 0)) {
        --CallocBlocksHeld;
        --Live;
        break;
      }
    }
  }
  __real_free(Block);
}

// The replaced allocation functions of the whole binary, one a line.
// clang-format off
void* operator new(std::size_t Size) { return Allocate(Size, 0); }
void* operator new[](std::size_t Size) { return Allocate(Size, 0); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return AllocateNoThrow(Size, 0); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return AllocateNoThrow(Size, 0); }
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
  return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
  return Allocate(Size, static_cast<std::size_t>(Alignment));
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
  return AllocateNoThrow(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
  return AllocateNoThrow(Size, static_cast<std::size_t>(Alignment));
}
void operator delete(void* Block) noexcept { Release(Block); }
void operator delete[](void* Block) noexcept { Release(Block); }
void operator delete(void* Block, std::size_t) noexcept { Release(Block); }
void operator delete[](void* Block, std::size_t) noexcept { Release(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { Release(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { Release(Block); }
void operator delete(void* Block, std::align_val_t) noexcept { Release(Block); }
void operator delete[](void* Block, std::align_val_t) noexcept { Release(Block); }
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept { Release(Block); }
void operator delete[](void* Block, std::size_t, std::align_val_t) noexcept { Release(Block); }
void operator delete(void* Block, std::align_val_t, const std::nothrow_t&) noexcept { Release(Block); }
void operator delete[](void* Block, std::align_val_t, const std::nothrow_t&) noexcept { Release(Block); }
// clang-format on
