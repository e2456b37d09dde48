// The filter host: loads a filter plug-in the way the editor does (the three
// exports by name, the table through EnumHidemaruFilter, the filter found by
// the table's function name) and applies the filter to a text. By default it
// records what the plug-in asks the shell to open, and any message box or
// popup menu it asks for, instead of opening or showing it. tools/README.md
// has its command line and its output lines, which the emulated 32-bit host
// (tools/filterhost32/) shares, and says how to stand in for a further
// Windows function.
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
