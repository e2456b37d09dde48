#include "Run.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "GuardedMemory.h"
#include "HeapBooks.h"
#include "Output.h"
#include "Plugin.h"
#include "ResourceBooks.h"
#include "StandIns.h"
#include "ThreadCodePage.h"

namespace filterhost {

namespace {

// The raw UTF-16LE content of a file, read straight into the guarded text so
// that the host holds one copy of a large text, not three.
std::unique_ptr<TGuardedText> ReadUtf16File(const std::wstring& Path)
{
  const HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER Size;
  if (File == INVALID_HANDLE_VALUE || !GetFileSizeEx(File, &Size) || Size.QuadPart % 2 != 0)
    Fail("cannot read the UTF-16 text file (or its size is odd)");
  auto Text = std::make_unique<TGuardedText>(static_cast<std::size_t>(Size.QuadPart) / 2);
  BYTE* Out = reinterpret_cast<BYTE*>(Text->Units());
  for (std::size_t Left = static_cast<std::size_t>(Size.QuadPart); Left > 0;) {
    const DWORD Chunk = Left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Left);
    DWORD Read = 0;
    if (!ReadFile(File, Out, Chunk, &Read, nullptr) || Read == 0)
      Fail("cannot read the UTF-16 text file");
    Out += Read;
    Left -= Read;
  }
  CloseHandle(File);
  return Text;
}

std::unique_ptr<TGuardedText> LoadText(const TOptions& Options)
{
  if (!Options.Utf16File.empty())
    return ReadUtf16File(Options.Utf16File);
  auto Text = std::make_unique<TGuardedText>(Options.TextValue.size());
  std::memcpy(Text->Units(), Options.TextValue.data(), Options.TextValue.size() * sizeof(wchar_t));
  return Text;
}

// The text of call Call under --text-chunk: its Call-th piece of Units code
// units, the last one shorter, held as the whole text is, NUL-terminated
// right before memory that faults when touched.
std::unique_ptr<TGuardedText> Piece(const TGuardedText& Text, std::size_t Units, int Call)
{
  const std::size_t Start = static_cast<std::size_t>(Call - 1) * Units;
  const std::size_t Length = std::min(Units, Text.Length() - Start);
  auto Piece = std::make_unique<TGuardedText>(Length);
  std::memcpy(Piece->Units(), Text.Get() + Start, Length * sizeof(wchar_t));
  return Piece;
}

// The parameter buffer's size as the filter receives it: the int in the low
// half of the register, garbage in the high half on x64, so that a plug-in
// that reads the whole register sees a size far off.
INT_PTR ParamSizeArgument(int Size)
{
  const std::uint64_t Garbage = sizeof(INT_PTR) > 4 ? 0xBAD0C0DE00000000ull : 0;
  return static_cast<INT_PTR>(Garbage | static_cast<std::uint32_t>(Size));
}

} // namespace

int Run(const TOptions& Options)
{
  // The editor's window handle, and that of its edit window, point at memory
  // that faults when read: the filter must only pass them on.
  BYTE* const Untouchable = static_cast<BYTE*>(
      VirtualAlloc(nullptr, 2 * PageSize(), MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
  Desktop.Editor = reinterpret_cast<HWND>(Untouchable);
  Desktop.Edit = reinterpret_cast<HWND>(Untouchable + PageSize());
  const std::unique_ptr<TGuardedText> Text = Options.HasText ? LoadText(Options) : nullptr;
  TGuardedBytes Param(Options.ParamBytes.size());
  std::memcpy(Param.Get(), Options.ParamBytes.data(), Options.ParamBytes.size());
  char* const ParamBuffer = Options.ParamNull ? nullptr : reinterpret_cast<char*>(Param.Get());
  const bool Memory = Options.Memory && Options.HasText;
  std::unique_ptr<TResourceProbe> Probe;
  if (Options.Resources)
    Probe = std::make_unique<TResourceProbe>();

  TLoaded Plugin = Load(Options);
  if (Options.ThreadCodePage != 0)
    SetThreadCodePage(Options.ThreadCodePage);
  if (Memory)
    EmitMemory(0);
  if (Probe)
    Probe->Emit(0);
  int Cycles = Options.HasText || Options.Reload ? Options.Calls : 0;
  if (Options.TextChunk > 0) {
    const std::size_t Pieces = (Text->Length() + Options.TextChunk - 1) / Options.TextChunk;
    if (Pieces > INT_MAX)
      Fail("the text makes too many pieces to count the calls");
    Cycles = static_cast<int>(Pieces);
  }
  for (int Call = 1; Call <= Cycles; ++Call) {
    if (Call > 1 && Options.Pause) {
      Emit("pause");
      WaitForLine();
    }
    if (Call > 1 && Options.Reload)
      Plugin = Load(Options);
    if (Plugin.Filter) {
      CurrentCall = Call;
      const std::unique_ptr<TGuardedText> Chunk =
          Options.TextChunk > 0 ? Piece(*Text, Options.TextChunk, Call) : nullptr;
      const wchar_t* const Given = Chunk ? Chunk->Get() : Options.NullText ? nullptr : Text->Get();
      const HWND Window = Desktop.Editor;
      Emit("call " + std::to_string(Call) + " window=" + Hex(&Window, sizeof Window));
      const std::size_t AllocationsBefore = Heap.CallAllocations;
      Heap.InFilterCall = true;
      const INT_PTR Result =
          Plugin.Filter(Window, Given, ParamBuffer, ParamSizeArgument(Options.ParamSize));
      Heap.InFilterCall = false;
      Emit("result " + std::to_string(Call) + " " + std::to_string(Result));
      // A menu the call made is the call's to destroy, as a handle it opened
      // is the call's to close.
      if (const int Left = MenusLeft(Call))
        Fail("call " + std::to_string(Call) + " returned with " + std::to_string(Left) +
                 " popup menu(s) it created still alive (not destroyed)",
             4);
      // So are the handles of a process it started.
      if (const int Left = ProcessHandlesLeft(Call))
        Fail("call " + std::to_string(Call) + " returned with " + std::to_string(Left) +
                 " handle(s) of a process it started still open",
             4);
      if (Options.CountAlloc)
        Emit("allocations " + std::to_string(Call) + " " +
             std::to_string(Heap.CallAllocations - AllocationsBefore));
    }
    if (Options.Reload) {
      FreeLibrary(Plugin.Module);
      Emit("freed " + std::to_string(Call) +
           " loaded=" + YesNo(GetModuleHandleW(Options.Plugin.c_str()) != nullptr));
    }
    if (Memory)
      EmitMemory(Call);
    if (Probe)
      Probe->Emit(Call);
  }
  if (!Options.Reload)
    FreeLibrary(Plugin.Module);
  Emit("done");
  return 0;
}

} // namespace filterhost
