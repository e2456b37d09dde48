// The stand-ins for the system's own functions: the user's interface
// language, reads that come back short, a system whose texts are German
// only, a code page the system lacks, processes recorded instead of
// started, files that cannot be made or written, and the text for a
// debugger.
#include "StandIns.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Output.h"

namespace filterhost {

LANGID ChosenUiLanguage = 0;
TShortRead ShortRead;
TGermanTexts GermanTexts;
// Zero lets RecordCreateProcess hand out handles; any other value makes it fail with this code
// after its line is written.
DWORD FailProcessCode = 0;
TFailedFiles FailedFiles;
TMovedFiles MovedFiles;
TMissingCodePage MissingCodePage;

namespace {

// The handles that CreateProcessW gave, with the filter call that got them.
struct TGivenHandle {
  int Call;
  HANDLE Handle;
};
// Entries are only ever added, so ProcessHandlesLeft can check every handle given during a call,
// however long ago.
std::vector<TGivenHandle> ProcessHandles;

// Eight upper-case, zero-padded hex digits, so flags of 0x10 print as 00000010.
std::string Hex8(DWORD Value)
{
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%08lX", static_cast<unsigned long>(Value));
  return Digits;
}

struct TSystemText {
  DWORD Code;
  const wchar_t* Text;
};

// The system's texts of a German Windows for the errors the plug-in can
// meet, as tools/filterhost32/served/kernel32_errors.py has them too. The
// one for ERROR_NO_ASSOCIATION ends in a space before its line end, as a
// system text may.
const TSystemText German[] = {
    {2, L"Das System kann die angegebene Datei nicht finden."},
    {3, L"Das System kann den angegebenen Pfad nicht finden."},
    {5, L"Zugriff verweigert"},
    {6, L"Das Handle ist ung\u00FCltig."},
    {8, L"Nicht gen\u00FCgend Speicher verf\u00FCgbar, um diesen Befehl zu verarbeiten."},
    {32, L"Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess "
         L"verwendet wird."},
    {38, L"Das Ende der Datei wurde erreicht."},
    {87, L"Falscher Parameter."},
    {122, L"Der an einen Systemaufruf \u00FCbergebene Datenbereich ist zu klein."},
    {223, L"Die Dateigr\u00F6\u00DFe \u00FCberschreitet den zul\u00E4ssigen Grenzwert und kann "
          L"nicht gespeichert werden."},
    {1155, L"F\u00FCr diesen Vorgang ist dieser Datei keine Anwendung zugeordnet. "},
};

const LANGID GermanLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

DWORD Failed(DWORD Error)
{
  SetLastError(Error);
  return 0;
}

} // namespace

LANGID WINAPI ReportUiLanguage()
{
  return ChosenUiLanguage;
}

BOOL WINAPI ReadShort(HANDLE File, LPVOID Buffer, DWORD Wanted, LPDWORD Read,
                      LPOVERLAPPED Overlapped)
{
  // Only the chosen call is halved, and integer division rounds down: a request for 4096 bytes
  // reads at most 2048, and a request for 1 byte asks for 0.
  if (CurrentCall == ShortRead.Call)
    Wanted /= 2;
  return ShortRead.Real(File, Buffer, Wanted, Read, Overlapped);
}

void WINAPI RecordDebugString(LPCWSTR Text)
{
  // WTF-8 keeps a lone surrogate in the debug text visible as bytes, and a null text gives an
  // empty field.
  Emit("debug " + std::to_string(CurrentCall) + " text=" + (Text ? ToWtf8(Text) : std::string()));
}

BOOL WINAPI RecordCreateProcess(LPCWSTR Application, LPWSTR CommandLine,
                                LPSECURITY_ATTRIBUTES ProcessAttributes,
                                LPSECURITY_ATTRIBUTES ThreadAttributes, BOOL Inherit, DWORD Flags,
                                LPVOID Environment, LPCWSTR Directory, LPSTARTUPINFOW Startup,
                                LPPROCESS_INFORMATION Started)
{
  // Any of these shapes ends the host with exit code 4 before anything is written out.
  if (ProcessAttributes || ThreadAttributes || Environment || !Startup ||
      Startup->cb != sizeof(STARTUPINFOW) || !Started)
    Fail("call " + std::to_string(CurrentCall) +
             ": CreateProcessW with security attributes, an environment, or without a "
             "STARTUPINFOW of its size or a PROCESS_INFORMATION, which the host does not serve",
         4);
  // Text prints a missing application or directory as null, while a null command line gives an
  // empty field.
  Emit("process " + std::to_string(CurrentCall) + " application=" +
       Text(Application ? ToUtf8(Application).c_str() : nullptr) + " inherit=" + YesNo(Inherit) +
       " flags=" + Hex8(Flags) + " dir=" + Text(Directory ? ToUtf8(Directory).c_str() : nullptr) +
       " command=" + (CommandLine ? ToUtf8(CommandLine) : std::string()));
  // The failure comes after the line is written, so a failed start is still recorded, and Started
  // is left untouched.
  if (FailProcessCode)
    return Failed(FailProcessCode);
  // Handles of the host's own objects stand for the process and its thread.
  Started->hProcess = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Started->hThread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The same fixed ids are given to every call.
  Started->dwProcessId = 0x4D0;
  Started->dwThreadId = 0x4D4;
  // Both handles are filed under the current call so that their later closing can be checked per
  // call.
  ProcessHandles.push_back({CurrentCall, Started->hProcess});
  ProcessHandles.push_back({CurrentCall, Started->hThread});
  return TRUE;
}

// A handle counts as left only if GetHandleInformation still accepts it, which a handle that has
// been closed no longer does.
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
  // The arguments are ignored, so every folder creation fails with CreateCode.
  return Failed(FailedFiles.CreateCode);
}

HANDLE WINAPI FailCreateNewFile(LPCWSTR Path, DWORD Access, DWORD Share,
                                LPSECURITY_ATTRIBUTES Security, DWORD Disposition, DWORD Flags,
                                HANDLE Template)
{
  // Only CREATE_NEW fails, so opening existing files for reading still reaches the real
  // CreateFileW.
  if (Disposition == CREATE_NEW) {
    SetLastError(FailedFiles.CreateCode);
    return INVALID_HANDLE_VALUE;
  }
  return FailedFiles.RealCreateFile(Path, Access, Share, Security, Disposition, Flags, Template);
}

BOOL WINAPI FailWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD Written, LPOVERLAPPED)
{
  // The written count is cleared before failing, so the caller sees that nothing was written.
  if (Written)
    *Written = 0;
  return Failed(FailedFiles.WriteCode);
}

BOOL WINAPI ServeMoveFile(LPCWSTR Existing, LPCWSTR New, DWORD Flags)
{
  // The copy happens before the move and does not overwrite an existing destination, and its
  // result is ignored, so the move then meets a file that already exists.
  if (!MovedFiles.MadeMeanwhile.empty() && New)
    CopyFileW(MovedFiles.MadeMeanwhile.c_str(), New, TRUE);
  // MoveCode fails the move only after the copy has taken place.
  if (MovedFiles.MoveCode)
    return Failed(MovedFiles.MoveCode);
  return MovedFiles.RealMove(Existing, New, Flags);
}

BOOL WINAPI FailDeleteFile(LPCWSTR)
{
  return Failed(MovedFiles.DeleteCode);
}

DWORD WINAPI FormatGermanMessage(DWORD Flags, LPCVOID Source, DWORD Code, DWORD Language,
                                 LPWSTR Buffer, DWORD Size, va_list* Arguments)
{
  const DWORD Served = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // Only this exact pair of flags is served; any other pair, for example one that asks for an
  // allocated buffer, goes to the real function.
  if (Flags != Served)
    return GermanTexts.Real(Flags, Source, Code, Language, Buffer, Size, Arguments);
  // Language 0 looks for the thread's, the user's and then the system's
  // language, which has them.
  if (Language != 0 && Language != GermanLanguage)
    return Failed(ERROR_RESOURCE_LANG_NOT_FOUND);
  // Codes missing from the table fall through to ERROR_MR_MID_NOT_FOUND.
  for (const TSystemText& Found : German) {
    if (Found.Code != Code)
      continue;
    // A line end is added to the text, as system texts have.
    const std::wstring Text = std::wstring(Found.Text) + L"\r\n";
    // Size counts wide characters including the terminator: for code 87 the text is 19 characters,
    // plus 2 for the line end, so Size must be at least 22 and the function returns 21.
    if (!Buffer || Text.size() + 1 > Size)
      return Failed(ERROR_INSUFFICIENT_BUFFER);
    std::wmemcpy(Buffer, Text.c_str(), Text.size() + 1);
    return static_cast<DWORD>(Text.size());
  }
  return Failed(ERROR_MR_MID_NOT_FOUND);
}

int WINAPI ConvertWithoutCodePage(UINT CodePage, DWORD Flags, LPCWCH Text, int Units, LPSTR Bytes,
                                  int Size, LPCCH Default, LPBOOL UsedDefault)
{
  // A matching page fails as if the system lacked it, and every other page is converted by the
  // real function.
  if (CodePage == MissingCodePage.Page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return MissingCodePage.RealToBytes(CodePage, Flags, Text, Units, Bytes, Size, Default,
                                     UsedDefault);
}

int WINAPI DecodeWithoutCodePage(UINT CodePage, DWORD Flags, LPCCH Bytes, int Count, LPWSTR Text,
                                 int Size)
{
  // The decoding direction refuses the same page in the same way.
  if (CodePage == MissingCodePage.Page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return MissingCodePage.RealToWide(CodePage, Flags, Bytes, Count, Text, Size);
}

} // namespace filterhost
