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
//
// Its files: Options (the command line), Output (the lines), Image (the
// plug-in's image and its import table), StandIns.h and its families (the
// stand-ins for Windows functions), ImportPatches (which imports point at
// them), HeapBooks and ResourceBooks (the memory and resource lines),
// GuardedMemory (what the plug-in is handed), Plugin and Table (loading, the
// table's lines), Run (a run).
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "Options.h"
#include "Output.h"
#include "Run.h"

namespace filterhost {

namespace {

// Holds the file open as another program would: for writing, sharing read
// and write; or (ForReading) for reading, sharing read only, as a viewer.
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

} // namespace

} // namespace filterhost

int main()
{
  using namespace filterhost;
  _setmode(_fileno(stdout), _O_BINARY);
  int Argc = 0;
  wchar_t** Argv = CommandLineToArgvW(GetCommandLineW(), &Argc);
  if (!Argv)
    Fail("cannot read the command line");
  const TOptions Options = ParseOptions(Argc, Argv);
  return Options.HoldFile.empty() ? Run(Options) : Hold(Options.HoldFile, Options.HoldForReading);
}
