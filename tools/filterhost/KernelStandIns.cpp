// The stand-ins for the system's own functions: the user's interface
// language, reads that come back short, processes recorded instead of
// started, and files that cannot be made or written.
#include "StandIns.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Output.h"

namespace filterhost {

LANGID ChosenUiLanguage = 0;
TShortRead ShortRead;
DWORD FailProcessCode = 0;
TFailedFiles FailedFiles;

namespace {

// The handles that CreateProcessW gave, with the filter call that got them.
struct TGivenHandle {
  int Call;
  HANDLE Handle;
};
std::vector<TGivenHandle> ProcessHandles;

BOOL Failed(DWORD Error)
{
  SetLastError(Error);
  return FALSE;
}

std::string Hex8(DWORD Value)
{
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%08lX", static_cast<unsigned long>(Value));
  return Digits;
}

} // namespace

LANGID WINAPI ReportUiLanguage()
{
  return ChosenUiLanguage;
}

BOOL WINAPI ReadShort(HANDLE File, LPVOID Buffer, DWORD Wanted, LPDWORD Read,
                      LPOVERLAPPED Overlapped)
{
  if (CurrentCall == ShortRead.Call)
    Wanted /= 2;
  return ShortRead.Real(File, Buffer, Wanted, Read, Overlapped);
}

BOOL WINAPI RecordCreateProcess(LPCWSTR Application, LPWSTR CommandLine,
                                LPSECURITY_ATTRIBUTES ProcessAttributes,
                                LPSECURITY_ATTRIBUTES ThreadAttributes, BOOL Inherit, DWORD Flags,
                                LPVOID Environment, LPCWSTR Directory, LPSTARTUPINFOW Startup,
                                LPPROCESS_INFORMATION Started)
{
  if (ProcessAttributes || ThreadAttributes || Environment || !Startup ||
      Startup->cb != sizeof(STARTUPINFOW) || !Started)
    Fail("call " + std::to_string(CurrentCall) +
             ": CreateProcessW with security attributes, an environment, or without a "
             "STARTUPINFOW of its size or a PROCESS_INFORMATION, which the host does not serve",
         4);
  Emit("process " + std::to_string(CurrentCall) + " application=" +
       Text(Application ? ToUtf8(Application).c_str() : nullptr) + " inherit=" + YesNo(Inherit) +
       " flags=" + Hex8(Flags) + " dir=" + Text(Directory ? ToUtf8(Directory).c_str() : nullptr) +
       " command=" + (CommandLine ? ToUtf8(CommandLine) : std::string()));
  if (FailProcessCode)
    return Failed(FailProcessCode);
  // Handles of the host's own objects stand for the process and its thread.
  Started->hProcess = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Started->hThread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Started->dwProcessId = 0x4D0;
  Started->dwThreadId = 0x4D4;
  ProcessHandles.push_back({CurrentCall, Started->hProcess});
  ProcessHandles.push_back({CurrentCall, Started->hThread});
  return TRUE;
}

int ProcessHandlesLeft(int Call)
{
  int Left = 0;
  for (const TGivenHandle& Given : ProcessHandles) {
    DWORD Flags;
    if (Given.Call == Call && GetHandleInformation(Given.Handle, &Flags))
      ++Left;
  }
  return Left;
}

BOOL WINAPI FailCreateDirectory(LPCWSTR, LPSECURITY_ATTRIBUTES)
{
  return Failed(FailedFiles.CreateCode);
}

HANDLE WINAPI FailCreateNewFile(LPCWSTR Path, DWORD Access, DWORD Share,
                                LPSECURITY_ATTRIBUTES Security, DWORD Disposition, DWORD Flags,
                                HANDLE Template)
{
  if (Disposition == CREATE_NEW) {
    SetLastError(FailedFiles.CreateCode);
    return INVALID_HANDLE_VALUE;
  }
  return FailedFiles.RealCreateFile(Path, Access, Share, Security, Disposition, Flags, Template);
}

BOOL WINAPI FailWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD Written, LPOVERLAPPED)
{
  if (Written)
    *Written = 0;
  return Failed(FailedFiles.WriteCode);
}

} // namespace filterhost
