// The filter host: loads a filter plug-in the way the editor does (the three
// exports by name, the table through EnumHidemaruFilter, the filter found by
// the table's function name) and applies the filter to a text. By default it
// records what the plug-in asks the shell to open instead of opening it.
//
//   filterhost [options] PLUGIN
//     --table            print the filter table and the interface version
//     --text TEXT        apply the filter to TEXT
//     --text-file FILE   apply the filter to the UTF-8 content of FILE
//     --text-utf16 FILE  apply the filter to the raw UTF-16LE content of FILE,
//                        code units as they stand (lone surrogates included)
//     --null-text        apply the filter to a null text pointer
//     --calls N          apply it N times (default 1)
//     --pause            before each further call, print "pause" and wait for
//                        a line on standard input
//     --open             let the plug-in's ShellExecuteA through (still printed)
//     --url-file FILE    write each URL's bytes to FILE (replacing what it
//                        held) instead of onto the shell line
//     --memory           print the memory lines: one before the first call,
//                        one after each call
//     --thread-code-page N
//                        before the first call, set the calling thread's
//                        locale to one whose ANSI code page is N, so that
//                        CP_THREAD_ACP means N while CP_ACP stays the
//                        system's (932 under the Japanese locale)
//     --reload           load the plug-in afresh for each call (LoadLibrary,
//                        the exports, the table, the filter and the host's
//                        import patches) and unload it (FreeLibrary) after
//                        the call, before that call's memory and resource
//                        lines; a pause falls while it is unloaded. Without a
//                        text, load and unload it --calls times, calling
//                        only what --table calls (printed at every load)
//     --resources        print the resource lines: one after the first load,
//                        before the first call, and one after each call (under
//                        --reload, after the unload)
//     --fail-alloc K     make the K-th allocation (from 1, counted over the
//                        calls) that the plug-in makes during its filter calls
//                        fail as the run-time's does: null, errno ENOMEM
//     --count-alloc      after each call, print how many allocations the
//                        plug-in made during it
//     --param-hex HEX    pass these bytes (hex pairs) in the filter's
//                        parameter buffer, as a macro's filter statement
//                        does; without a --param option the host passes what
//                        the editor's menu passes, 256 zero bytes
//     --param-size N     pass N (any int, 0 and below included) as the
//                        buffer's size; default: the number of bytes given
//                        (with neither --param-hex nor --param-null: a buffer
//                        of max(N, 0) zero bytes)
//     --param-null       pass a null buffer (size 0 unless --param-size)
//     --ui-language HEX  the user's interface language, a LANGID such as 0409,
//                        that GetUserDefaultUILanguage gives the plug-in;
//                        default: what the system says
//     --roaming-folder DIR
//                        make the plug-in's lookup of the user's roaming
//                        application-data folder (SHGetFolderPathEx of
//                        FOLDERID_RoamingAppData) give DIR, as Windows'
//                        gives a folder: S_OK, or an error when the buffer
//                        is too small for DIR and its terminator
//     --no-roaming-folder
//                        make that lookup fail, as for an account without
//                        a profile
//     --only EXPORT      at every load, call that one export and no other:
//                        EnumHidemaruFilter (printing the table and record
//                        lines, without the version line),
//                        HidemaruFilterGetVersion (printing the version line),
//                        or else the filter of that name, found with
//                        GetProcAddress alone, without reading the table, and
//                        applied to the text (which it needs; the other two
//                        take none); not with --table
//     --short-read K     during call K (from 1), each ReadFile of the
//                        plug-in reads only half the bytes asked for
//                        (rounded down) and succeeds, as a file that reads
//                        back shorter than its size does
//   filterhost --hold FILE | --hold-read FILE
//     opens FILE (--hold: write access, read and write sharing; --hold-read:
//     read access, read sharing only, as a viewer would), prints "held", waits
//     for a line (or the end) on standard input, then closes it and prints
//     "released"
//
// Output, one fact a line, for scripts to read:
//   table stable=yes|no readonly=yes|no in-image=yes|no
//   record I size=N function=T japanese=HEX english=T shared-name=yes|no
//          letter=HEX fill=HEX in-image=yes|no raw=HEX        (on one line)
//   version HEX8
//   call I window=P
//   shell I exact=yes|no window=P verb=T params=T dir=T show=N url=BYTES
//   message I owner=P flags=HEX8 caption=T text=UTF8
//   result I N
//   memory I plugin-live=N plugin-peak=N working-set=N peak-working-set=N
//   allocations I N
//   resources I tls-free=N handles=N committed=N
//   freed I loaded=yes|no
//   done
// T is printable ASCII with other bytes as \xNN, or null; P is a window
// handle's bytes in hex, in memory order. The call line gives the window
// handle passed to the filter, which points at memory that faults when
// touched: the plug-in may only pass it on (as a message's owner). The URL
// is written as raw bytes up to the end of the line; with --url-file the
// shell line carries length=N before an empty url= instead. A message line
// records a message box the plug-in asked for (MessageBoxW), which is never
// shown: its owner window, its type flags, its caption and its text in
// UTF-8 up to the end of the line.
// The filter's parameter buffer, like the text, ends right before memory
// that faults when touched, so a plug-in that reads past the first zero
// byte it is given, or past the buffer's size, faults. On x64 the size's
// register carries garbage in its upper 32 bits, as the int's upper half is
// not defined.
// Memory, in bytes: plugin-live is what the plug-in holds from the C
// run-time's heap (blocks it allocated after loading and has not freed),
// plugin-peak the most it held at once since the previous memory line;
// working-set and peak-working-set are the process's resident memory now and
// at most over its life. (Wine reports no private bytes and no handle count
// through the process's memory counters.)
// Resources, of the whole process, for a module that uses some up each time
// it is loaded: tls-free is how many TLS slots TlsAlloc could still hand out
// (counted by taking them all and giving them back; Wine, like Windows, has
// 64 + 1024); handles is how many kernel handles the process has open,
// counted by asking GetHandleInformation about each handle value from 4 on
// up to 64 in a row past the highest open one seen (Wine, like Windows, hands
// out the lowest free value; Wine 8's GetProcessHandleCount says 0, and its
// server fell over listing every process's handles while other Wine
// processes came and went); committed is the bytes of committed private
// memory, summed over the address space by VirtualQuery (under Wine, the
// Windows side's memory only: heaps, stacks, VirtualAlloc; not Wine's own
// Unix-side allocations). The probe's own buffer is made before the first
// line and kept, so measuring moves none of the numbers after it.
// Allocations are the calls of the plug-in's imported malloc, calloc, realloc
// and _strdup; those of the run-time's start-up at load are not counted.
// Under --reload, the freed line follows each FreeLibrary (before that
// cycle's memory and resource lines) and says whether the plug-in is still
// loaded all the same, as a module that pinned itself is: whether
// GetModuleHandleW still finds its path.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One record of the filter table, as the editor reads it on this target.
// Declared here rather than taken from the plug-in's header, so that the host
// reads the table from the editor's side of the interface.
struct TFilterRecord {
  std::uint32_t RecordSize;
  const char* FunctionName;
  const char* JapaneseName;
  const char* EnglishName;
  std::uint8_t Letter;
  std::uint8_t ZeroFill[3];
};

using TEnumFunc = const TFilterRecord*(__cdecl*)();
using TVersionFunc = DWORD(__cdecl*)();
// The window, the text, the parameter buffer and its size: an int, passed
// here as a full register so that the host decides its upper half.
using TFilterFunc = INT_PTR(__cdecl*)(HWND, const wchar_t*, char*, INT_PTR);
using TShellExecuteA = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
using TSHGetFolderPathEx = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR, UINT);
using TReadFile = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

const int MaxRecords = 16;

void Emit(const std::string& Line)
{
  std::fwrite(Line.data(), 1, Line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& Message, int Code = 3)
{
  std::fprintf(stderr, "filterhost: %s\n", Message.c_str());
  std::exit(Code);
}

std::string Hex(const void* Data, std::size_t Size)
{
  static const char Digits[] = "0123456789ABCDEF";
  std::string Result;
  for (std::size_t i = 0; i < Size; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(Data)[i];
    Result += Digits[b >> 4];
    Result += Digits[b & 15];
  }
  return Result;
}

std::string Text(const char* s)
{
  if (!s)
    return "null";
  std::string Result;
  for (; *s; ++s) {
    const unsigned char b = static_cast<unsigned char>(*s);
    if (b > 0x20 && b < 0x7F)
      Result += *s;
    else
      Result += "\\x" + Hex(s, 1);
  }
  return Result;
}

std::string YesNo(bool b)
{
  return b ? "yes" : "no";
}

std::string ToUtf8(const wchar_t* Text)
{
  const int n = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1)
    return {};
  std::string Result(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, -1, &Result[0], n, nullptr, nullptr);
  Result.resize(static_cast<std::size_t>(n) - 1);
  return Result;
}

std::wstring FromUtf8(const std::string& Bytes)
{
  if (Bytes.empty())
    return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), &Result[0], n);
  return Result;
}

std::string ReadFileBytes(const std::wstring& Path)
{
  std::FILE* f = _wfopen(Path.c_str(), L"rb");
  if (!f)
    Fail("cannot read the text file");
  std::string Bytes;
  char Buffer[4096];
  std::size_t n;
  while ((n = std::fread(Buffer, 1, sizeof Buffer, f)) > 0)
    Bytes.append(Buffer, n);
  std::fclose(f);
  return Bytes;
}

void WaitForLine()
{
  int c;
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
}

// --- The loaded plug-in's image -------------------------------------------

class TImage {
public:
  explicit TImage(HMODULE Module)
      : Base(reinterpret_cast<BYTE*>(Module)),
        Nt(reinterpret_cast<IMAGE_NT_HEADERS*>(Base +
                                               reinterpret_cast<IMAGE_DOS_HEADER*>(Base)->e_lfanew))
  {
  }

  bool Contains(const void* p) const
  {
    const BYTE* b = static_cast<const BYTE*>(p);
    return b >= Base && b < Base + Nt->OptionalHeader.SizeOfImage;
  }

  // Points every import slot of Dll!Name at Replacement. Returns how many
  // slots point there now and their former target in Original. A slot that
  // already points there (the module stayed loaded since an earlier patch)
  // is counted but leaves Original as the caller set it.
  int PatchImport(const char* Dll, const char* Name, void* Replacement, void*& Original) const
  {
    const IMAGE_DATA_DIRECTORY& Dir =
        Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (Dir.VirtualAddress == 0)
      return 0;
    int Patched = 0;
    auto* Desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(Base + Dir.VirtualAddress);
    for (; Desc->Name != 0; ++Desc) {
      if (_stricmp(reinterpret_cast<const char*>(Base + Desc->Name), Dll) != 0 ||
          Desc->OriginalFirstThunk == 0)
        continue;
      auto* Names = reinterpret_cast<IMAGE_THUNK_DATA*>(Base + Desc->OriginalFirstThunk);
      auto* Slots = reinterpret_cast<IMAGE_THUNK_DATA*>(Base + Desc->FirstThunk);
      for (; Names->u1.AddressOfData != 0; ++Names, ++Slots) {
        if (IMAGE_SNAP_BY_ORDINAL(Names->u1.Ordinal))
          continue;
        auto* ByName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(Base + Names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(ByName->Name), Name) != 0)
          continue;
        ++Patched;
        if (Slots->u1.Function == reinterpret_cast<ULONG_PTR>(Replacement))
          continue;
        DWORD Old;
        if (!VirtualProtect(&Slots->u1.Function, sizeof Slots->u1.Function, PAGE_READWRITE, &Old))
          Fail("cannot unprotect the import table");
        Original = reinterpret_cast<void*>(Slots->u1.Function);
        Slots->u1.Function = reinterpret_cast<ULONG_PTR>(Replacement);
        VirtualProtect(&Slots->u1.Function, sizeof Slots->u1.Function, Old, &Old);
      }
    }
    return Patched;
  }

private:
  BYTE* Base;
  IMAGE_NT_HEADERS* Nt;
};

bool ReadOnly(const void* p)
{
  MEMORY_BASIC_INFORMATION Info;
  if (VirtualQuery(p, &Info, sizeof Info) == 0)
    return false;
  const DWORD Protect = Info.Protect & 0xFF;
  return Protect == PAGE_READONLY || Protect == PAGE_EXECUTE_READ;
}

// --- The shell recorder ----------------------------------------------------

struct TRecorder {
  int Call = 0;
  bool PassThrough = false;
  TShellExecuteA Real = nullptr;
  std::wstring UrlFile; // empty: the URL goes onto the shell line
} Recorder;

// Writes the bytes straight from the plug-in's buffer, so that a large URL
// costs the host no copy of its own.
void WriteUrlFile(const std::wstring& Path, const char* Url, std::size_t Size)
{
  const HANDLE File = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    Fail("cannot write the URL file");
  while (Size > 0) {
    const DWORD Chunk = Size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Size);
    DWORD Written = 0;
    if (!WriteFile(File, Url, Chunk, &Written, nullptr) || Written == 0)
      Fail("cannot write the URL file");
    Url += Written;
    Size -= Written;
  }
  CloseHandle(File);
}

HINSTANCE WINAPI RecordShellExecute(HWND Window, LPCSTR Verb, LPCSTR File, LPCSTR Params,
                                    LPCSTR Directory, INT Show)
{
  const bool Exact = !Window && !Verb && !Params && !Directory && Show == SW_SHOWNORMAL;
  std::string Line = "shell " + std::to_string(Recorder.Call) + " exact=" + YesNo(Exact) +
                     " window=" + Hex(&Window, sizeof Window) + " verb=" + Text(Verb) +
                     " params=" + Text(Params) + " dir=" + Text(Directory) +
                     " show=" + std::to_string(Show);
  if (!Recorder.UrlFile.empty()) {
    const std::size_t Size = File ? std::strlen(File) : 0;
    WriteUrlFile(Recorder.UrlFile, File ? File : "", Size);
    Line += " length=" + std::to_string(Size) + " url=";
  } else {
    Line += " url=";
    if (File)
      Line += File;
  }
  Emit(Line);
  if (Recorder.PassThrough)
    return Recorder.Real(Window, Verb, File, Params, Directory, Show);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33)); // above 32: success
}

// Records a message box instead of showing it, and answers as if the user
// had pressed its first button.
int WINAPI RecordMessageBox(HWND Owner, LPCWSTR Message, LPCWSTR Caption, UINT Type)
{
  char Flags[16];
  std::snprintf(Flags, sizeof Flags, "%08X", Type);
  Emit("message " + std::to_string(Recorder.Call) + " owner=" + Hex(&Owner, sizeof Owner) +
       " flags=" + Flags + " caption=" + (Caption ? Text(ToUtf8(Caption).c_str()) : "null") +
       " text=" + (Message ? ToUtf8(Message) : std::string()));
  return IDOK;
}

// The user's interface language the plug-in is told, when the test chooses.
LANGID ChosenUiLanguage = 0;

LANGID WINAPI ReportUiLanguage()
{
  return ChosenUiLanguage;
}

// --- The user's roaming folder --------------------------------------------------

// Stands in for the plug-in's import of SHGetFolderPathEx when a test says
// where the roaming folder is, or that there is none. Other folders, which
// the plug-in does not ask for, are the system's.
struct TRoamingFolder {
  bool Fails = false;
  std::wstring Path;
  TSHGetFolderPathEx Real = nullptr;
} RoamingFolder;

HRESULT WINAPI ServeRoamingFolder(REFKNOWNFOLDERID Folder, DWORD Flags, HANDLE Token, LPWSTR Path,
                                  UINT Size)
{
  // FOLDERID_RoamingAppData.
  static const GUID RoamingAppData = {
      0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
  if (!IsEqualGUID(Folder, RoamingAppData))
    return RoamingFolder.Real(Folder, Flags, Token, Path, Size);
  if (!Path || Size == 0)
    return E_INVALIDARG;
  if (RoamingFolder.Fails)
    return E_FAIL;
  if (RoamingFolder.Path.size() + 1 > Size)
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(Path, RoamingFolder.Path.c_str(), (RoamingFolder.Path.size() + 1) * sizeof(wchar_t));
  return S_OK;
}

// --- Short reads -----------------------------------------------------------------

// Stands in for the plug-in's ReadFile: during the chosen call, it asks the
// system for half the bytes the plug-in asked for, so that the read succeeds
// with fewer bytes than asked, as that of a file that reads back shorter than
// the size it reports (such as one under /sys) does.
struct TShortRead {
  int Call = 0; // 0: every read is whole
  TReadFile Real = nullptr;
} ShortRead;

BOOL WINAPI ReadShort(HANDLE File, LPVOID Buffer, DWORD Wanted, LPDWORD Read,
                      LPOVERLAPPED Overlapped)
{
  if (Recorder.Call == ShortRead.Call)
    Wanted /= 2;
  return ShortRead.Real(File, Buffer, Wanted, Read, Overlapped);
}

// --- The plug-in's heap --------------------------------------------------------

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
  bool FailsNow()
  {
    if (!InFilterCall || ++CallAllocations != FailAt)
      return false;
    errno = ENOMEM;
    return true;
  }

  void Add(void* Block, std::size_t Size)
  {
    if (!Block)
      return;
    Blocks[Block] = Size;
    Live += Size;
    if (Live > Peak)
      Peak = Live;
  }

  void Remove(void* Block)
  {
    const auto Found = Blocks.find(Block);
    if (Found == Blocks.end())
      return;
    Live -= Found->second;
    Blocks.erase(Found);
  }
} Heap;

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

void TrackPluginHeap(const TImage& Image)
{
  struct THook {
    const char* Name;
    void* Replacement;
    void** Original;
  };
  const THook Hooks[] = {
      {"malloc", reinterpret_cast<void*>(&TrackMalloc), reinterpret_cast<void**>(&Heap.Malloc)},
      {"calloc", reinterpret_cast<void*>(&TrackCalloc), reinterpret_cast<void**>(&Heap.Calloc)},
      {"realloc", reinterpret_cast<void*>(&TrackRealloc), reinterpret_cast<void**>(&Heap.Realloc)},
      {"free", reinterpret_cast<void*>(&TrackFree), reinterpret_cast<void**>(&Heap.Free)},
      {"_strdup", reinterpret_cast<void*>(&TrackStrdup), reinterpret_cast<void**>(&Heap.Strdup)},
  };
  // An allocation function that the plug-in does not import is one it never
  // calls; but without malloc and free from one of these run-times it
  // allocates somewhere the counts cannot see.
  for (const char* Runtime : {"msvcrt.dll", "ucrtbase.dll", "api-ms-win-crt-heap-l1-1-0.dll"})
    for (const THook& Hook : Hooks) {
      void* Original = *Hook.Original;
      if (Image.PatchImport(Runtime, Hook.Name, Hook.Replacement, Original) > 0)
        *Hook.Original = Original;
    }
  if (!Heap.Malloc || !Heap.Free)
    Fail("the plug-in imports no malloc and free whose blocks could be counted");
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
  Heap.Peak = Heap.Live;
}

// --- The process's resources ----------------------------------------------------

// Measures the resources that a module loaded into the process could use up
// for good. Its buffer is made large enough at the start and kept, so that
// measuring does not move what it measures.
class TResourceProbe {
public:
  TResourceProbe() { Slots.reserve(4096); }

  void Emit(int Call)
  {
    // Committed memory last: the first TLS count may make Wine give the
    // thread its array of further slots.
    const std::size_t TlsFree = FreeTlsSlots();
    const std::size_t Handles = OpenHandles();
    ::Emit("resources " + std::to_string(Call) + " tls-free=" + std::to_string(TlsFree) +
           " handles=" + std::to_string(Handles) +
           " committed=" + std::to_string(CommittedPrivateBytes()));
  }

private:
  std::size_t FreeTlsSlots()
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
  std::size_t OpenHandles()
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

  static std::size_t CommittedPrivateBytes()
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

  static constexpr std::size_t HandleGap = 64;
  std::vector<DWORD> Slots;
  ULONG_PTR Highest = 0;
};

// --- Memory that faults when touched ----------------------------------------

DWORD PageSize()
{
  SYSTEM_INFO Info;
  GetSystemInfo(&Info);
  return Info.dwPageSize;
}

// Size bytes ending right before a page that cannot be touched, so a
// plug-in that reads past them faults (with no bytes, the start is that
// page). Zero-filled; the caller writes the bytes.
class TGuardedBytes {
public:
  explicit TGuardedBytes(std::size_t Size)
  {
    const std::size_t Page = PageSize();
    const std::size_t DataPages = (Size + Page - 1) / Page;
    Block = static_cast<BYTE*>(
        VirtualAlloc(nullptr, (DataPages + 1) * Page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!Block)
      Fail("out of memory");
    DWORD Old;
    VirtualProtect(Block + DataPages * Page, Page, PAGE_NOACCESS, &Old);
    Start = Block + DataPages * Page - Size;
  }
  ~TGuardedBytes() { VirtualFree(Block, 0, MEM_RELEASE); }
  TGuardedBytes(const TGuardedBytes&) = delete;
  TGuardedBytes& operator=(const TGuardedBytes&) = delete;
  BYTE* Get() const { return Start; }

private:
  BYTE* Block = nullptr;
  BYTE* Start = nullptr;
};

// The text as NUL-terminated UTF-16, ending right before a page that cannot
// be touched, so a plug-in that reads past the terminator faults. Made with
// room for Units code units and the terminator; the caller fills the units.
class TGuardedText {
public:
  explicit TGuardedText(std::size_t Units) : Bytes((Units + 1) * sizeof(wchar_t))
  {
    this->Units()[Units] = L'\0';
  }
  const wchar_t* Get() const { return reinterpret_cast<const wchar_t*>(Bytes.Get()); }
  wchar_t* Units() { return reinterpret_cast<wchar_t*>(Bytes.Get()); }

private:
  TGuardedBytes Bytes;
};

// --- Options -----------------------------------------------------------------

struct TOptions {
  std::wstring Plugin;
  std::wstring HoldFile;
  bool HoldForReading = false;
  bool Table = false;
  bool HasText = false;
  bool NullText = false;
  std::wstring TextValue;
  std::wstring Utf16File; // when set, the text comes from here
  std::wstring UrlFile;
  int Calls = 1;
  bool Pause = false;
  bool Open = false;
  bool Memory = false;
  bool Reload = false;
  bool Resources = false;
  UINT ThreadCodePage = 0; // 0: the thread keeps its locale
  int FailAlloc = 0;       // 0: no allocation fails
  bool CountAlloc = false;
  // The parameter buffer: its bytes (256 zero bytes, as from the editor's
  // menu, unless a --param option says otherwise), null, and its size.
  std::string ParamBytes = std::string(256, '\0');
  bool ParamNull = false;
  bool ParamGiven = false; // --param-hex or --param-null
  bool ParamSizeGiven = false;
  int ParamSize = 0;
  LANGID UiLanguage = 0;      // 0: what the system says
  bool RoamingFolder = false; // a test says where the roaming folder is
  bool NoRoamingFolder = false;
  std::wstring RoamingFolderPath;
  std::string Only;  // empty: the exports as the editor calls them
  int ShortRead = 0; // 0: no read is short
};

const char EnumName[] = "EnumHidemaruFilter";
const char VersionName[] = "HidemaruFilterGetVersion";

[[noreturn]] void Usage()
{
  Fail("usage: filterhost [--table] [--text TEXT | --text-file FILE | --text-utf16 FILE | "
       "--null-text] [--calls N] [--pause] [--open] [--url-file FILE] [--memory] [--reload] "
       "[--resources] [--thread-code-page N] [--fail-alloc K] [--count-alloc] "
       "[--param-hex HEX | --param-null] [--param-size N] [--ui-language HEX] "
       "[--roaming-folder DIR | --no-roaming-folder] [--only EXPORT] [--short-read K] PLUGIN | "
       "--hold FILE | --hold-read FILE",
       2);
}

// Bytes from hex pairs, or false when Hex is not made of whole pairs.
bool ParseHex(const std::wstring& Hex, std::string& Bytes)
{
  if (Hex.size() % 2 != 0)
    return false;
  Bytes.clear();
  for (std::size_t i = 0; i < Hex.size(); i += 2) {
    int Byte = 0;
    for (const wchar_t c : {Hex[i], Hex[i + 1]}) {
      const wchar_t* Digits = L"0123456789ABCDEF0123456789abcdef";
      const wchar_t* Found = std::wcschr(Digits, c);
      if (!c || !Found)
        return false;
      Byte = Byte * 16 + static_cast<int>((Found - Digits) % 16);
    }
    Bytes.push_back(static_cast<char>(Byte));
  }
  return true;
}

// A whole decimal number within Low..High, or false.
bool ParseNumber(const wchar_t* Text, long Low, long High, long& Value)
{
  wchar_t* End = nullptr;
  errno = 0;
  Value = std::wcstol(Text, &End, 10);
  return *Text && !*End && errno == 0 && Value >= Low && Value <= High;
}

TOptions ParseOptions(int Argc, wchar_t** Argv)
{
  TOptions Options;
  for (int i = 1; i < Argc; ++i) {
    const std::wstring Arg = Argv[i];
    const bool HasValue = i + 1 < Argc;
    if (Arg == L"--table")
      Options.Table = true;
    else if (Arg == L"--pause")
      Options.Pause = true;
    else if (Arg == L"--open")
      Options.Open = true;
    else if (Arg == L"--memory")
      Options.Memory = true;
    else if (Arg == L"--reload")
      Options.Reload = true;
    else if (Arg == L"--resources")
      Options.Resources = true;
    else if (Arg == L"--count-alloc")
      Options.CountAlloc = true;
    else if (Arg == L"--no-roaming-folder")
      Options.NoRoamingFolder = true;
    else if (Arg == L"--roaming-folder" && HasValue) {
      Options.RoamingFolder = true;
      Options.RoamingFolderPath = Argv[++i];
    } else if (Arg == L"--fail-alloc" && HasValue) {
      Options.FailAlloc = _wtoi(Argv[++i]);
      if (Options.FailAlloc < 1)
        Usage();
    } else if (Arg == L"--url-file" && HasValue)
      Options.UrlFile = Argv[++i];
    else if (Arg == L"--null-text")
      Options.HasText = Options.NullText = true;
    else if (Arg == L"--text" && HasValue) {
      Options.HasText = true;
      Options.TextValue = Argv[++i];
    } else if (Arg == L"--text-file" && HasValue) {
      Options.HasText = true;
      Options.TextValue = FromUtf8(ReadFileBytes(Argv[++i]));
    } else if (Arg == L"--text-utf16" && HasValue) {
      Options.HasText = true;
      Options.Utf16File = Argv[++i];
    } else if (Arg == L"--calls" && HasValue) {
      Options.Calls = _wtoi(Argv[++i]);
    } else if (Arg == L"--thread-code-page" && HasValue) {
      Options.ThreadCodePage = static_cast<UINT>(_wtoi(Argv[++i]));
      if (Options.ThreadCodePage == 0)
        Usage();
    } else if (Arg == L"--param-hex" && HasValue && !Options.ParamGiven) {
      Options.ParamGiven = true;
      if (!ParseHex(Argv[++i], Options.ParamBytes))
        Usage();
    } else if (Arg == L"--param-null" && !Options.ParamGiven) {
      Options.ParamGiven = Options.ParamNull = true;
      Options.ParamBytes.clear();
    } else if (Arg == L"--param-size" && HasValue) {
      long Size;
      if (!ParseNumber(Argv[++i], INT_MIN, INT_MAX, Size))
        Usage();
      Options.ParamSizeGiven = true;
      Options.ParamSize = static_cast<int>(Size);
    } else if (Arg == L"--ui-language" && HasValue) {
      Options.UiLanguage = static_cast<LANGID>(std::wcstoul(Argv[++i], nullptr, 16));
      if (Options.UiLanguage == 0)
        Usage();
    } else if (Arg == L"--only" && HasValue) {
      Options.Only = ToUtf8(Argv[++i]);
      if (Options.Only.empty())
        Usage();
    } else if (Arg == L"--short-read" && HasValue) {
      Options.ShortRead = _wtoi(Argv[++i]);
      if (Options.ShortRead < 1)
        Usage();
    } else if ((Arg == L"--hold" || Arg == L"--hold-read") && HasValue) {
      Options.HoldForReading = Arg == L"--hold-read";
      Options.HoldFile = Argv[++i];
    } else if (Arg.rfind(L"--", 0) != 0 && Options.Plugin.empty())
      Options.Plugin = Arg;
    else
      Usage();
  }
  if (Options.HoldFile.empty() == Options.Plugin.empty() || Options.Calls < 1 ||
      (Options.RoamingFolder && Options.NoRoamingFolder))
    Usage();
  if (!Options.ParamSizeGiven)
    Options.ParamSize = static_cast<int>(Options.ParamBytes.size());
  else if (!Options.ParamGiven)
    Options.ParamBytes.assign(Options.ParamSize > 0 ? Options.ParamSize : 0, '\0');
  // Only the filter takes a text; the table is read through its export alone.
  const bool OnlyFilter = Options.Only != EnumName && Options.Only != VersionName;
  if (!Options.Only.empty() && (Options.Table || Options.HasText != OnlyFilter))
    Usage();
  return Options;
}

// --- What the host does --------------------------------------------------------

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

int Hold(const std::wstring& Path, bool ForReading)
{
  const HANDLE File = CreateFileW(Path.c_str(), ForReading ? GENERIC_READ : GENERIC_WRITE,
                                  ForReading ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    Fail("cannot open the file to hold");
  Emit("held");
  WaitForLine();
  CloseHandle(File);
  Emit("released");
  return 0;
}

// --- The thread's code page ----------------------------------------------------

UINT AnsiCodePageOf(LCID Locale)
{
  DWORD CodePage = 0;
  if (GetLocaleInfoW(Locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&CodePage), sizeof CodePage / sizeof(wchar_t)) == 0)
    return 0;
  return CodePage;
}

struct TLocaleSearch {
  UINT CodePage = 0;
  LCID Found = 0;
} LocaleSearch;

BOOL CALLBACK TakeLocaleOfCodePage(LPWSTR Name)
{
  const LCID Locale = static_cast<LCID>(std::wcstoul(Name, nullptr, 16));
  if (AnsiCodePageOf(Locale) != LocaleSearch.CodePage)
    return TRUE;
  LocaleSearch.Found = Locale;
  return FALSE;
}

// Gives the calling thread a locale whose ANSI code page is CodePage (any
// one: they share the code page, which is all a conversion through
// CP_THREAD_ACP looks at). The system's code page, CP_ACP, does not move.
void SetThreadCodePage(UINT CodePage)
{
  LocaleSearch.CodePage = CodePage;
  EnumSystemLocalesW(&TakeLocaleOfCodePage, LCID_INSTALLED);
  if (LocaleSearch.Found == 0)
    Fail("no installed locale has the ANSI code page " + std::to_string(CodePage));
  if (!SetThreadLocale(LocaleSearch.Found) || AnsiCodePageOf(GetThreadLocale()) != CodePage)
    Fail("cannot set the thread's locale for the code page " + std::to_string(CodePage));
}

void PrintVersion(TVersionFunc Version)
{
  char Line[32];
  std::snprintf(Line, sizeof Line, "version %08lX", static_cast<unsigned long>(Version()));
  Emit(Line);
}

// The table's lines, then, given the version's export, the version line.
void PrintTable(const TImage& Image, TEnumFunc Enum, TVersionFunc Version)
{
  const TFilterRecord* Table = Enum();
  Emit("table stable=" + YesNo(Table && Enum() == Table) + " readonly=" + YesNo(ReadOnly(Table)) +
       " in-image=" + YesNo(Image.Contains(Table)));
  for (int i = 0; Table && i < MaxRecords; ++i) {
    const TFilterRecord& r = Table[i];
    const char* Names[] = {r.FunctionName, r.JapaneseName, r.EnglishName};
    bool InImage = true;
    for (const char* Name : Names)
      InImage = InImage && (!Name || Image.Contains(Name));
    Emit("record " + std::to_string(i + 1) + " size=" + std::to_string(r.RecordSize) +
         " function=" + Text(r.FunctionName) + " japanese=" +
         (r.JapaneseName ? Hex(r.JapaneseName, std::strlen(r.JapaneseName)) : "null") +
         " english=" + Text(r.EnglishName) +
         " shared-name=" + YesNo(r.FunctionName && r.FunctionName == r.EnglishName) +
         " letter=" + Hex(&r.Letter, 1) + " fill=" + Hex(r.ZeroFill, sizeof r.ZeroFill) +
         " in-image=" + YesNo(InImage) + " raw=" + Hex(&r, sizeof r));
    if (r.RecordSize == 0)
      break;
  }
  if (Version)
    PrintVersion(Version);
}

template <class TFunc>
TFunc Export(HMODULE Module, const char* Name)
{
  const FARPROC Address = GetProcAddress(Module, Name);
  if (!Address)
    Fail(std::string("the plug-in does not export ") + Name);
  return reinterpret_cast<TFunc>(reinterpret_cast<void*>(Address));
}

// The plug-in as one loading of it left it: the module and, when a text is
// to be filtered, the filter, with the host's import patches in place.
struct TLoaded {
  HMODULE Module;
  TFilterFunc Filter;
};

TLoaded Load(const TOptions& Options)
{
  const HMODULE Module = LoadLibraryW(Options.Plugin.c_str());
  if (!Module)
    Fail("cannot load the plug-in (error " + std::to_string(GetLastError()) + ")");
  const TImage Image(Module);
  if (Options.Only == EnumName) {
    PrintTable(Image, Export<TEnumFunc>(Module, EnumName), nullptr);
    return {Module, nullptr};
  }
  if (Options.Only == VersionName) {
    PrintVersion(Export<TVersionFunc>(Module, VersionName));
    return {Module, nullptr};
  }
  TFilterFunc Filter;
  if (!Options.Only.empty()) {
    Filter = Export<TFilterFunc>(Module, Options.Only.c_str());
  } else {
    const auto Enum = Export<TEnumFunc>(Module, EnumName);
    const auto Version = Export<TVersionFunc>(Module, VersionName);
    if (Options.Table)
      PrintTable(Image, Enum, Version);
    if (!Options.HasText)
      return {Module, nullptr};
    const TFilterRecord* Table = Enum();
    if (!Table || !Table->FunctionName)
      Fail("the filter table names no filter");
    Filter = Export<TFilterFunc>(Module, Table->FunctionName);
  }

  void* Real = reinterpret_cast<void*>(Recorder.Real);
  if (Image.PatchImport("SHELL32.dll", "ShellExecuteA",
                        reinterpret_cast<void*>(&RecordShellExecute), Real) == 0 &&
      !Options.Open)
    Fail("the plug-in does not import SHELL32!ShellExecuteA; not calling it");
  Recorder.Real = reinterpret_cast<TShellExecuteA>(Real);
  // A message box is never shown: it would wait for a user.
  void* RealMessageBox = nullptr;
  if (Image.PatchImport("USER32.dll", "MessageBoxW", reinterpret_cast<void*>(&RecordMessageBox),
                        RealMessageBox) == 0)
    Fail("the plug-in does not import USER32!MessageBoxW; not calling it");
  if (Options.UiLanguage != 0) {
    ChosenUiLanguage = Options.UiLanguage;
    void* RealUiLanguage = nullptr;
    if (Image.PatchImport("KERNEL32.dll", "GetUserDefaultUILanguage",
                          reinterpret_cast<void*>(&ReportUiLanguage), RealUiLanguage) == 0)
      Fail("the plug-in does not import KERNEL32!GetUserDefaultUILanguage; cannot choose the "
           "language");
  }
  if (Options.RoamingFolder || Options.NoRoamingFolder) {
    void* RealFolder = reinterpret_cast<void*>(RoamingFolder.Real);
    if (Image.PatchImport("SHELL32.dll", "SHGetFolderPathEx",
                          reinterpret_cast<void*>(&ServeRoamingFolder), RealFolder) == 0)
      Fail("the plug-in does not import SHELL32!SHGetFolderPathEx; cannot move its roaming folder");
    RoamingFolder.Real = reinterpret_cast<TSHGetFolderPathEx>(RealFolder);
    RoamingFolder.Fails = Options.NoRoamingFolder;
    RoamingFolder.Path = Options.RoamingFolderPath;
  }
  Recorder.PassThrough = Options.Open;
  Recorder.UrlFile = Options.UrlFile;
  if (Options.ShortRead > 0) {
    void* RealRead = reinterpret_cast<void*>(ShortRead.Real);
    if (Image.PatchImport("KERNEL32.dll", "ReadFile", reinterpret_cast<void*>(&ReadShort),
                          RealRead) == 0)
      Fail("the plug-in does not import KERNEL32!ReadFile; no read of it can be made short");
    ShortRead.Real = reinterpret_cast<TReadFile>(RealRead);
    ShortRead.Call = Options.ShortRead;
  }
  if (Options.Memory || Options.FailAlloc > 0 || Options.CountAlloc)
    TrackPluginHeap(Image);
  Heap.FailAt = static_cast<std::size_t>(Options.FailAlloc);
  return {Module, Filter};
}

// The parameter buffer's size as the filter receives it: the int in the low
// half of the register, garbage in the high half on x64, so that a plug-in
// that reads the whole register sees a size far off.
INT_PTR ParamSizeArgument(int Size)
{
  const std::uint64_t Garbage = sizeof(INT_PTR) > 4 ? 0xBAD0C0DE00000000ull : 0;
  return static_cast<INT_PTR>(Garbage | static_cast<std::uint32_t>(Size));
}

int Run(const TOptions& Options)
{
  // The window handle points at memory that faults when read: the filter
  // must only pass it on.
  void* Untouchable = VirtualAlloc(nullptr, PageSize(), MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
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
  const int Cycles = Options.HasText || Options.Reload ? Options.Calls : 0;
  for (int Call = 1; Call <= Cycles; ++Call) {
    if (Call > 1 && Options.Pause) {
      Emit("pause");
      WaitForLine();
    }
    if (Call > 1 && Options.Reload)
      Plugin = Load(Options);
    if (Plugin.Filter) {
      Recorder.Call = Call;
      const HWND Window = static_cast<HWND>(Untouchable);
      Emit("call " + std::to_string(Call) + " window=" + Hex(&Window, sizeof Window));
      const std::size_t AllocationsBefore = Heap.CallAllocations;
      Heap.InFilterCall = true;
      const INT_PTR Result = Plugin.Filter(Window, Options.NullText ? nullptr : Text->Get(),
                                           ParamBuffer, ParamSizeArgument(Options.ParamSize));
      Heap.InFilterCall = false;
      Emit("result " + std::to_string(Call) + " " + std::to_string(Result));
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

} // namespace

int main()
{
  _setmode(_fileno(stdout), _O_BINARY);
  int Argc = 0;
  wchar_t** Argv = CommandLineToArgvW(GetCommandLineW(), &Argc);
  if (!Argv)
    Fail("cannot read the command line");
  const TOptions Options = ParseOptions(Argc, Argv);
  return Options.HoldFile.empty() ? Run(Options) : Hold(Options.HoldFile, Options.HoldForReading);
}
