// Peak heap use of the whole search command on the selections of 4 KiB,
// 1 MiB and 64 MiB of Japanese text (see CommandSelections) in each kind,
// held against the goal of at most 64 KiB at every size: the blocks alive at
// the peak, summed by the routine of the plug-in that allocated them, and
// every block of the call summed the same way. `--json FILE` also writes the
// peaks, for report.py's table.
//
// Every heap block goes through the counting malloc family below (operator
// new included, which takes its memory from malloc), and each one allocated
// while the command runs is tracked with the return addresses of its
// allocation. The names of the routines are looked up only after the
// command has finished, so that nothing but the count runs inside the
// allocator.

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

// glibc's own allocator, under the names glibc gives it, which the naming
// rule cannot choose.
extern "C" {
// NOLINTBEGIN(readability-identifier-naming)
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
// NOLINTEND(readability-identifier-naming)
}

namespace {

constexpr int MaxFrames = 24;
constexpr std::size_t MaxBlocks = 4096;

struct TBlock {
  void* Address;
  std::size_t Size;
  int FrameCount;
  void* Frames[MaxFrames];
  bool Alive;
};

// The counter's state: plain data, zero-initialised, so nothing runs at load.
struct TCounter {
  bool On;
  std::size_t Live; // bytes in blocks allocated while counting and not yet freed
  std::size_t Peak;
  TBlock Blocks[MaxBlocks];
  std::size_t BlockCount;
  bool PeakAlive[MaxBlocks]; // which blocks were alive at the peak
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
  if (Counter.BlockCount < MaxBlocks) {
    TBlock& Block = Counter.Blocks[Counter.BlockCount++];
    Block.Address = Address;
    Block.Size = Size;
    Block.FrameCount = backtrace(Block.Frames, MaxFrames);
    Block.Alive = true;
  } else {
    Counter.Overflow = true; // counted, but never taken off again
  }
  if (Counter.Live > Counter.Peak) {
    Counter.Peak = Counter.Live;
    for (std::size_t Index = 0; Index < Counter.BlockCount; ++Index)
      Counter.PeakAlive[Index] = Counter.Blocks[Index].Alive;
  }
  InHook = false;
}

void Forgotten(void* Address)
{
  if (!Address || !Counter.On || InHook)
    return;
  for (std::size_t Index = Counter.BlockCount; Index > 0; --Index) {
    TBlock& Block = Counter.Blocks[Index - 1];
    if (Block.Alive && Block.Address == Address) {
      Block.Alive = false;
      Counter.Live -= Block.Size;
      return;
    }
  }
  // Allocated before counting began: not the command's.
}

} // namespace

extern "C" {

void* malloc(std::size_t Size)
{
  void* Block = __libc_malloc(Size);
  Noted(Block);
  return Block;
}

void* calloc(std::size_t Count, std::size_t Size)
{
  void* Block = __libc_calloc(Count, Size);
  Noted(Block);
  return Block;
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
  void* Block = __libc_realloc(Old, Size);
  Noted(Block ? Block : Old);
  return Block;
}

void free(void* Address)
{
  Forgotten(Address);
  __libc_free(Address);
}

void* memalign(std::size_t Alignment, std::size_t Size)
{
  void* Block = __libc_memalign(Alignment, Size);
  Noted(Block);
  return Block;
}

void* aligned_alloc(std::size_t Alignment, std::size_t Size)
{
  return memalign(Alignment, Size);
}

int posix_memalign(void** Result, std::size_t Alignment, std::size_t Size)
{
  void* Block = memalign(Alignment, Size);
  if (!Block)
    return ENOMEM;
  *Result = Block;
  return 0;
}

} // extern "C"

namespace {

using namespace kestrova;
using namespace kestrova::bench;

constexpr std::size_t GoalBytes = 64 * 1024;

// Where this executable is loaded.
const void* ExecutableBase()
{
  Dl_info Info;
  return dladdr(reinterpret_cast<void*>(&ExecutableBase), &Info) ? Info.dli_fbase : nullptr;
}

// The offset in this executable of a return address, one byte back (the
// return address may already be on the next line); 0 for an address in a
// shared library (libstdc++, libc).
std::uintptr_t ExecutableOffset(void* Frame)
{
  Dl_info Info;
  if (!dladdr(Frame, &Info) || Info.dli_fbase != ExecutableBase())
    return 0;
  return reinterpret_cast<std::uintptr_t>(Frame) -
         reinterpret_cast<std::uintptr_t>(Info.dli_fbase) - 1;
}

// Whether addr2line's demangled Function is one of the plug-in's own: its
// name, not merely its return type, is in namespace kestrova (as that of
// "kestrova::TEntry& std::vector<...>::emplace_back(...)" is not).
bool IsPluginFunction(const std::string& Function)
{
  return Function.rfind("kestrova::", 0) == 0 && Function.find(' ') > Function.find_first_of("(<");
}

// For each offset, the innermost routine of the plug-in there, inlined ones
// included, as "function (file:line)"; empty where none is. One run of
// addr2line on this executable for all of them.
std::map<std::uintptr_t, std::string> PluginRoutines(const std::vector<std::uintptr_t>& Offsets)
{
  std::map<std::uintptr_t, std::string> Routines;
  std::string Command = "addr2line -a -f -C -i -e /proc/" + std::to_string(getpid()) + "/exe";
  for (const std::uintptr_t Offset : Offsets) {
    char Hex[32];
    std::snprintf(Hex, sizeof Hex, " 0x%zx", static_cast<std::size_t>(Offset));
    Command += Hex;
    Routines[Offset];
  }
  FILE* Pipe = popen(Command.c_str(), "r");
  if (!Pipe)
    return Routines;
  // Each address on a line of its own ("0x..."), then pairs of lines,
  // function and place, innermost inlined function first.
  std::vector<std::string> Lines;
  char Line[1024];
  while (std::fgets(Line, sizeof Line, Pipe)) {
    Lines.emplace_back(Line);
    while (!Lines.back().empty() && Lines.back().back() == '\n')
      Lines.back().pop_back();
  }
  pclose(Pipe);
  std::string* Routine = nullptr;
  for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
    if (Lines[Index].rfind("0x", 0) == 0) {
      const auto Found = Routines.find(std::stoull(Lines[Index], nullptr, 16));
      Routine = Found == Routines.end() ? nullptr : &Found->second;
      continue;
    }
    if (Index + 1 >= Lines.size())
      break;
    const std::string& Function = Lines[Index];
    std::string Where = Lines[++Index];
    if (!Routine || !Routine->empty() || !IsPluginFunction(Function))
      continue;
    const std::size_t Slash = Where.rfind('/');
    if (Slash != Where.npos)
      Where = Where.substr(Slash + 1);
    std::string Name = Function.substr(0, Function.find('('));
    const std::size_t Tag = Name.find("[abi:");
    if (Tag != Name.npos)
      Name.erase(Tag, Name.find(']', Tag) + 1 - Tag);
    *Routine = Name + " (" + Where + ")";
  }
  return Routines;
}

// The routine of the plug-in that allocated each tracked block: the
// innermost one on its stack.
std::vector<std::string> AllocatingRoutines()
{
  std::vector<std::uintptr_t> Offsets;
  for (std::size_t Index = 0; Index < Counter.BlockCount; ++Index)
    for (int Frame = 0; Frame < Counter.Blocks[Index].FrameCount; ++Frame)
      if (const std::uintptr_t Offset = ExecutableOffset(Counter.Blocks[Index].Frames[Frame]))
        Offsets.push_back(Offset);
  const std::map<std::uintptr_t, std::string> Routines = PluginRoutines(Offsets);
  std::vector<std::string> Names(Counter.BlockCount, "?");
  for (std::size_t Index = 0; Index < Counter.BlockCount; ++Index)
    for (int Frame = 0; Frame < Counter.Blocks[Index].FrameCount; ++Frame) {
      const auto Found = Routines.find(ExecutableOffset(Counter.Blocks[Index].Frames[Frame]));
      if (Found != Routines.end() && !Found->second.empty()) {
        Names[Index] = Found->second;
        break;
      }
    }
  return Names;
}

// Blocks summed by routine.
struct TShare {
  std::size_t Blocks = 0;
  std::size_t Largest = 0;
  std::size_t Bytes = 0;
};

struct TProfile {
  std::string Name; // kind/selection
  std::size_t Peak;
  std::size_t UrlBytes;
  std::size_t BlockCount;
  std::map<std::string, TShare> AtPeak; // the blocks alive at the peak
  std::map<std::string, TShare> All;    // every block of the call
  std::map<std::string, TShare> Left;   // blocks still alive after the call
  bool Overflow;
};

void Add(std::map<std::string, TShare>& Shares, const std::string& Routine, std::size_t Size)
{
  TShare& Share = Shares[Routine];
  ++Share.Blocks;
  Share.Largest = Share.Largest > Size ? Share.Largest : Size;
  Share.Bytes += Size;
}

// The search of Selection in the kind Encode, counted.
TProfile Profile(const char* Encode, const TSelection& Selection)
{
  const TBenchPlatform Platform(SettingsText(Encode));
  // Once before counting, so that the C library's own buffers are set up.
  SearchFromMenu(Platform, u"\u6771\u4EAC");

  std::memset(&Counter, 0, sizeof Counter); // plain data, too large for a temporary
  Counter.On = true;
  SearchFromMenu(Platform, Selection.Wide.c_str());
  Counter.On = false;

  TProfile Result{std::string(Encode) + "/" + Selection.Name,
                  Counter.Peak,
                  Platform.UrlBytes,
                  Counter.BlockCount,
                  {},
                  {},
                  {},
                  Counter.Overflow};
  const std::vector<std::string> Routines = AllocatingRoutines();
  for (std::size_t Index = 0; Index < Counter.BlockCount; ++Index) {
    const std::size_t Size = Counter.Blocks[Index].Size;
    Add(Result.All, Routines[Index], Size);
    if (Counter.PeakAlive[Index])
      Add(Result.AtPeak, Routines[Index], Size);
    if (Counter.Blocks[Index].Alive)
      Add(Result.Left, Routines[Index], Size);
  }
  return Result;
}

const char* Verdict(std::size_t Peak)
{
  return Peak <= GoalBytes ? "met" : "MISSED";
}

void PrintShares(const std::map<std::string, TShare>& Shares)
{
  for (const auto& [Routine, Share] : Shares)
    std::printf("    %7zu bytes  %3zu block%s  largest %6zu  %s\n", Share.Bytes, Share.Blocks,
                Share.Blocks == 1 ? " " : "s", Share.Largest, Routine.c_str());
}

bool operator==(const TShare& Left, const TShare& Right)
{
  return Left.Blocks == Right.Blocks && Left.Largest == Right.Largest && Left.Bytes == Right.Bytes;
}

// The blocks alive at the peak; when they are those of Before (the profile
// printed just before, or null), only its name. Every block of the call and
// those left after it with Everything, and always when there are such.
void PrintProfile(const TProfile& Printed, const TProfile* Before, bool Everything)
{
  std::printf("\n%s: peak %zu bytes (%.1f KiB), goal %s; URL %zu bytes; %zu blocks\n",
              Printed.Name.c_str(), Printed.Peak, Printed.Peak / 1024.0, Verdict(Printed.Peak),
              Printed.UrlBytes, Printed.BlockCount);
  if (Before && Printed.AtPeak == Before->AtPeak) {
    std::printf("  alive at the peak: the same blocks as %s\n", Before->Name.c_str());
  } else {
    std::printf("  alive at the peak, by the routine that allocated them:\n");
    PrintShares(Printed.AtPeak);
  }
  if (Everything) {
    std::printf("  every block of the call, by routine:\n");
    PrintShares(Printed.All);
  }
  if (!Printed.Left.empty()) {
    std::printf("  still alive after the call:\n");
    PrintShares(Printed.Left);
  }
  if (Printed.Overflow)
    std::printf("  (more than %zu blocks: the peak counts them all, the lists only the first)\n",
                MaxBlocks);
}

bool WriteJson(const char* Path, const std::vector<TProfile>& Profiles)
{
  FILE* File = std::fopen(Path, "w");
  if (!File)
    return false;
  std::fprintf(File, "{\n  \"goal_bytes\": %zu,\n  \"peaks\": {", GoalBytes);
  for (std::size_t Index = 0; Index < Profiles.size(); ++Index)
    std::fprintf(File, "%s\n    \"SearchCommand/%s\": %zu", Index ? "," : "",
                 Profiles[Index].Name.c_str(), Profiles[Index].Peak);
  std::fprintf(File, "\n  }\n}\n");
  return std::fclose(File) == 0;
}

} // namespace

int main(int argc, char** argv)
{
  const char* JsonPath = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--json") == 0) {
    JsonPath = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--json FILE]\n", argv[0]);
    return 2;
  }
  // backtrace() loads the unwinder on its first call; do that before counting.
  void* Frames[4];
  backtrace(Frames, 4);
  const TLoadedConversions Loaded;

  const std::vector<TSelection> Selections = CommandSelections();
  std::vector<TProfile> Profiles;
  for (const char* Encode : {"SJIS", "JIS", "EUC", "UTF8"})
    for (const TSelection& Selection : Selections)
      Profiles.push_back(Profile(Encode, Selection));

  std::printf("Peak heap of the whole search command ([General] of the bench's settings file),\n"
              "goal: at most %zu KiB at every size. The editor's text is not counted; sizes are\n"
              "the allocator's usable sizes. Selections (bytes of code page 932, UTF-16 units):",
              GoalBytes / 1024);
  for (const TSelection& Selection : Selections)
    std::printf(" %s %zu (%zu)%s", Selection.Name.c_str(), Selection.Bytes, Selection.Wide.size(),
                &Selection == &Selections.back() ? ".\n\n" : ",");
  std::printf("%-6s", "kind");
  for (const TSelection& Selection : Selections)
    std::printf("  %-22s", Selection.Name.c_str());
  std::printf("\n");
  for (std::size_t Index = 0; Index < Profiles.size(); Index += Selections.size()) {
    std::printf("%-6s", Profiles[Index].Name.substr(0, Profiles[Index].Name.find('/')).c_str());
    for (std::size_t Column = 0; Column < Selections.size(); ++Column)
      std::printf("  %7zu bytes %-8s", Profiles[Index + Column].Peak,
                  Verdict(Profiles[Index + Column].Peak));
    std::printf("\n");
  }
  for (std::size_t Index = 0; Index < Profiles.size(); ++Index) {
    const std::size_t Column = Index % Selections.size();
    PrintProfile(Profiles[Index], Column ? &Profiles[Index - 1] : nullptr,
                 Column + 1 == Selections.size());
  }

  if (JsonPath && !WriteJson(JsonPath, Profiles)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], JsonPath);
    return 1;
  }
  return 0;
}
