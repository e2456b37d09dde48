// Peak heap use of the whole search command for a large Japanese text in each
// kind, as a multiple of the text's size in code page 932, broken down into
// the blocks that are alive at the peak and the routine that allocated each.
//
// Every heap block goes through the counting malloc family below (operator
// new included, which takes its memory from malloc). Blocks of at least
// TrackedBytes are tracked one by one, with the return addresses of their
// allocation; the names of the routines are looked up only after the command
// has finished, so that nothing but the count runs inside the allocator.

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchInputs.h"
#include "BenchPlatform.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

constexpr std::size_t TrackedBytes = 64 * 1024;
constexpr int MaxFrames = 24;
constexpr std::size_t MaxBlocks = 256;

struct TBlock {
  void* Address;
  std::size_t Size;
  int Sequence;
  int FrameCount;
  void* Frames[MaxFrames];
  bool Alive;
  std::size_t LiveAfter; // heap in use right after it was allocated
  std::size_t LiveAfterFree;
};

// The counter's state: plain data, zero-initialised, so nothing runs at load.
struct TCounter {
  bool On;
  std::size_t Live;
  std::size_t Peak;
  std::size_t Small; // live bytes in blocks below TrackedBytes
  TBlock Blocks[MaxBlocks];
  std::size_t BlockCount;
  bool PeakAlive[MaxBlocks]; // which tracked blocks were alive at the peak
  std::size_t PeakSmall;
  int Sequence;
  bool Overflow;
};
TCounter Counter;
thread_local bool InHook;

void Noted(void* Address)
{
  if (!Address || !Counter.On || InHook)
    return;
  InHook = true;
  const std::size_t Size = malloc_usable_size(Address);
  Counter.Live += Size;
  if (Size >= TrackedBytes) {
    if (Counter.BlockCount < MaxBlocks) {
      TBlock& b = Counter.Blocks[Counter.BlockCount++];
      b.Address = Address;
      b.Size = Size;
      b.Sequence = ++Counter.Sequence;
      b.FrameCount = backtrace(b.Frames, MaxFrames);
      b.Alive = true;
      b.LiveAfter = Counter.Live;
      b.LiveAfterFree = 0;
    } else {
      Counter.Overflow = true;
    }
  } else {
    Counter.Small += Size;
  }
  if (Counter.Live > Counter.Peak) {
    Counter.Peak = Counter.Live;
    Counter.PeakSmall = Counter.Small;
    for (std::size_t i = 0; i < Counter.BlockCount; ++i)
      Counter.PeakAlive[i] = Counter.Blocks[i].Alive;
  }
  InHook = false;
}

void Forgotten(void* Address)
{
  if (!Address || !Counter.On || InHook)
    return;
  const std::size_t Size = malloc_usable_size(Address);
  if (Size >= TrackedBytes) {
    for (std::size_t i = Counter.BlockCount; i > 0; --i) {
      TBlock& b = Counter.Blocks[i - 1];
      if (b.Alive && b.Address == Address) {
        b.Alive = false;
        Counter.Live -= Size;
        b.LiveAfterFree = Counter.Live;
        return;
      }
    }
    return; // allocated before counting began
  }
  // A small block from before counting began would make Live wrong; the
  // command frees none of those, and a stray one only costs accuracy here.
  if (Counter.Small >= Size) {
    Counter.Small -= Size;
    Counter.Live -= Size;
  }
}

} // namespace

extern "C" {

void* malloc(std::size_t Size)
{
  void* p = __libc_malloc(Size);
  Noted(p);
  return p;
}

void* calloc(std::size_t Count, std::size_t Size)
{
  void* p = __libc_calloc(Count, Size);
  Noted(p);
  return p;
}

void* realloc(void* Old, std::size_t Size)
{
  if (!Old)
    return malloc(Size);
  if (Size == 0) {
    Forgotten(Old);
    __libc_free(Old);
    return nullptr;
  }
  Forgotten(Old);
  void* p = __libc_realloc(Old, Size);
  Noted(p ? p : Old);
  return p;
}

void free(void* Address)
{
  Forgotten(Address);
  __libc_free(Address);
}

void* memalign(std::size_t Alignment, std::size_t Size)
{
  void* p = __libc_memalign(Alignment, Size);
  Noted(p);
  return p;
}

void* aligned_alloc(std::size_t Alignment, std::size_t Size)
{
  return memalign(Alignment, Size);
}

int posix_memalign(void** Result, std::size_t Alignment, std::size_t Size)
{
  void* p = memalign(Alignment, Size);
  if (!p)
    return ENOMEM;
  *Result = p;
  return 0;
}

} // extern "C"

namespace {

using namespace kestrova;
using namespace kestrova::bench;

constexpr std::size_t TextSize = std::size_t{16} << 20;
constexpr std::uint64_t Seed = 0x4D656D6F72790010;

double Times(std::size_t Bytes, std::size_t n)
{
  return static_cast<double>(Bytes) / static_cast<double>(n);
}

// Where this executable is loaded.
const void* ExecutableBase()
{
  Dl_info Info;
  return dladdr(reinterpret_cast<void*>(&Times), &Info) ? Info.dli_fbase : nullptr;
}

// The innermost routine of the plug-in on the allocation's stack, as
// "function (file:line)" where the debug information has it, found with
// addr2line on this executable (inlined routines included).
std::string Allocator(const TBlock& b)
{
  for (int f = 0; f < b.FrameCount; ++f) {
    Dl_info Info;
    if (!dladdr(b.Frames[f], &Info) || !Info.dli_fname)
      continue;
    // One byte back: the return address may already be the next line.
    const auto Offset = reinterpret_cast<std::uintptr_t>(b.Frames[f]) -
                        reinterpret_cast<std::uintptr_t>(Info.dli_fbase) - 1;
    if (Info.dli_fbase != ExecutableBase())
      continue; // a shared library: libstdc++, libc
    char Command[512];
    std::snprintf(Command, sizeof Command, "addr2line -f -C -i -e /proc/%d/exe 0x%zx", getpid(),
                  static_cast<std::size_t>(Offset));
    FILE* Pipe = popen(Command, "r");
    if (!Pipe)
      break;
    std::vector<std::string> Lines;
    char Line[1024];
    while (std::fgets(Line, sizeof Line, Pipe)) {
      Lines.emplace_back(Line);
      while (!Lines.back().empty() && (Lines.back().back() == '\n'))
        Lines.back().pop_back();
    }
    pclose(Pipe);
    // Pairs of lines, innermost inlined function first.
    for (std::size_t i = 0; i + 1 < Lines.size(); i += 2) {
      const std::string& Function = Lines[i];
      if (Function.rfind("kestrova::", 0) == 0) {
        std::string Where = Lines[i + 1];
        const std::size_t Slash = Where.rfind('/');
        if (Slash != Where.npos)
          Where = Where.substr(Slash + 1);
        std::string Name = Function.substr(0, Function.find('('));
        return Name + " (" + Where + ")";
      }
    }
  }
  return "?";
}

void Profile(const char* Name, void (*Command)(const TPlatform&, const char16_t*),
             const char* Encode, const TText& Text)
{
  const TBenchPlatform Platform(SettingsText(Encode));
  // Warm up once so that iconv's modules and the C library's own buffers are
  // loaded before counting.
  Command(Platform, u"\u6771\u4EAC");

  Counter = TCounter{};
  Counter.On = true;
  Command(Platform, Text.Wide.c_str());
  Counter.On = false;
  const TCounter Result = Counter;

  const std::size_t n = Text.Sjis.size();
  std::printf("\n%s: peak %.2f n (%.1f MiB), n = %zu bytes of code page 932, URL %zu bytes\n", Name,
              Times(Result.Peak, n), Result.Peak / 1048576.0, n, Platform.UrlBytes);
  std::printf("  alive at the peak:\n");
  for (std::size_t i = 0; i < Result.BlockCount; ++i)
    if (Result.PeakAlive[i])
      std::printf("    %5.2f n  %10zu  #%d %s\n", Times(Result.Blocks[i].Size, n),
                  Result.Blocks[i].Size, Result.Blocks[i].Sequence,
                  Allocator(Result.Blocks[i]).c_str());
  std::printf("    %5.2f n  %10zu  blocks under %zu KiB\n", Times(Result.PeakSmall, n),
              Result.PeakSmall, TrackedBytes / 1024);
  std::printf(
      "  every block of %zu KiB or more, in order (heap in use after it came and after it went):\n",
      TrackedBytes / 1024);
  for (std::size_t i = 0; i < Result.BlockCount; ++i) {
    const TBlock& b = Result.Blocks[i];
    std::printf("    #%d %5.2f n  %-58s in use %5.2f n -> freed, %5.2f n%s\n", b.Sequence,
                Times(b.Size, n), Allocator(b).c_str(), Times(b.LiveAfter, n),
                Times(b.LiveAfterFree, n), b.Alive ? " (still alive!)" : "");
  }
  if (Result.Overflow)
    std::printf("  (more than %zu large blocks: the list is cut)\n", MaxBlocks);
  if (Result.Live != 0)
    std::printf("  heap still in use after the command: %zu bytes\n", Result.Live);
}

} // namespace

int main()
{
  // backtrace() loads the unwinder on its first call; do that before counting.
  void* Frames[4];
  backtrace(Frames, 4);

  const TText Text = JapaneseText(TextSize, Seed);
  std::printf("Peak heap of the whole search command for %zu MiB of Japanese text "
              "(n bytes in code page 932, %zu UTF-16 code units, the editor's text not counted).\n"
              "Sizes are the allocator's usable sizes.\n",
              TextSize >> 20, Text.Wide.size());
  for (const char* Encode : {"SJIS", "JIS", "EUC", "UTF8"})
    Profile(Encode, SearchFromMenu, Encode, Text);
  return 0;
}
