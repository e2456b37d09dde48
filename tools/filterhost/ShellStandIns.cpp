// The stand-ins for the shell's functions: ShellExecuteA, ShellExecuteW and
// ShellExecuteExW, recorded (the last failing when the test says so), and
// the user's roaming folder.
#include "StandIns.h"

#include <cstdio>
#include <cstring>

#include "Output.h"

namespace filterhost {

TRecorder Recorder;
TRoamingFolder RoamingFolder;

namespace {

// Writes the bytes straight from the buffer they are in (for ShellExecuteA,
// the plug-in's own), so that a large URL costs the host no further copy.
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

// The shell line of a ShellExecuteA, or of a ShellExecuteW or
// ShellExecuteExW with its strings in UTF-8; Mask is the mask field of
// ShellExecuteExW ("mask=HEX8 "), empty for the others.
void RecordShell(bool Exact, const char* Function, const std::string& Mask, HWND Window,
                 const char* Verb, const char* File, const char* Params, const char* Directory,
                 INT Show)
{
  std::string Line =
      "shell " + std::to_string(CurrentCall) + " exact=" + YesNo(Exact) + " function=" + Function +
      " " + Mask + "window=" + Hex(&Window, sizeof Window) + " verb=" + Text(Verb) +
      " params=" + Text(Params) + " dir=" + Text(Directory) + " show=" + std::to_string(Show);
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
}

// A string of ShellExecuteW as the shell line shows it: its UTF-8, a lone
// surrogate in WTF-8, so that the bytes of a URL are all the plug-in's; null
// stays null.
class TUtf8 {
public:
  explicit TUtf8(LPCWSTR Wide) : Null(!Wide), Bytes(Wide ? ToWtf8(Wide) : std::string()) {}
  const char* Get() const { return Null ? nullptr : Bytes.c_str(); }

private:
  bool Null;
  std::string Bytes;
};

// What the shell returns when it has opened the file: a value above 32.
HINSTANCE Opened()
{
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// What ShellExecuteA and ShellExecuteW are asked for exactly: no window,
// verb, parameters or folder, shown normally.
bool ExactPlain(HWND Window, const void* Verb, const void* Params, const void* Directory, INT Show)
{
  return !Window && !Verb && !Params && !Directory && Show == SW_SHOWNORMAL;
}

// The hInstApp of a ShellExecuteExW that failed with Error, as Windows maps
// the error to one of the old SE_ERR_ values (at most 32).
HINSTANCE FailedInstance(DWORD Error)
{
  INT_PTR Value;
  switch (Error) {
  case ERROR_SHARING_VIOLATION:
    Value = SE_ERR_SHARE;
    break;
  case ERROR_OUTOFMEMORY:
    Value = SE_ERR_OOM;
    break;
  case ERROR_BAD_PATHNAME:
  case ERROR_BAD_NETPATH:
  case ERROR_PATH_BUSY:
  case ERROR_NO_NET_OR_BAD_PATH:
    Value = SE_ERR_PNF;
    break;
  case ERROR_NO_ASSOCIATION:
    Value = SE_ERR_NOASSOC;
    break;
  case ERROR_DDE_FAIL:
    Value = SE_ERR_DDEFAIL;
    break;
  case ERROR_DLL_NOT_FOUND:
    Value = SE_ERR_DLLNOTFOUND;
    break;
  default:
    Value = Error >= SE_ERR_SHARE ? SE_ERR_ACCESSDENIED : static_cast<INT_PTR>(Error);
  }
  return reinterpret_cast<HINSTANCE>(Value);
}

// The mask bits of ShellExecuteExW that only change how the shell goes
// about opening, and need no further field; any other bit stops the run.
const ULONG ServedMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_UNICODE |
                         SEE_MASK_NOZONECHECKS | SEE_MASK_WAITFORINPUTIDLE;

} // namespace

HINSTANCE WINAPI RecordShellExecuteA(HWND Window, LPCSTR Verb, LPCSTR File, LPCSTR Params,
                                     LPCSTR Directory, INT Show)
{
  RecordShell(ExactPlain(Window, Verb, Params, Directory, Show), "ShellExecuteA", "", Window, Verb,
              File, Params, Directory, Show);
  if (Recorder.PassThrough)
    return Recorder.RealA(Window, Verb, File, Params, Directory, Show);
  return Opened();
}

HINSTANCE WINAPI RecordShellExecuteW(HWND Window, LPCWSTR Verb, LPCWSTR File, LPCWSTR Params,
                                     LPCWSTR Directory, INT Show)
{
  RecordShell(ExactPlain(Window, Verb, Params, Directory, Show), "ShellExecuteW", "", Window,
              TUtf8(Verb).Get(), TUtf8(File).Get(), TUtf8(Params).Get(), TUtf8(Directory).Get(),
              Show);
  if (Recorder.PassThrough)
    return Recorder.RealW(Window, Verb, File, Params, Directory, Show);
  return Opened();
}

BOOL WINAPI RecordShellExecuteExW(SHELLEXECUTEINFOW* Info)
{
  if (!Info)
    Fail("call " + std::to_string(CurrentCall) +
             ": ShellExecuteExW of a null structure, which the host does not serve",
         4);
  if (Info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (Info->fMask & ~ServedMask) {
    char Mask[16];
    std::snprintf(Mask, sizeof Mask, "%08lX", static_cast<unsigned long>(Info->fMask));
    Fail("call " + std::to_string(CurrentCall) + ": ShellExecuteExW with the mask " + Mask +
             ", which the host does not serve",
         4);
  }
  ++Recorder.ExCalls;
  char Mask[24];
  std::snprintf(Mask, sizeof Mask, "mask=%08lX ", static_cast<unsigned long>(Info->fMask));
  // Exactly what a search asks for: the editor's window, the default verb,
  // no parameters or folder, shown normally, and no dialog of the shell's.
  const bool Exact = Info->fMask == SEE_MASK_FLAG_NO_UI && Info->hwnd == Desktop.Editor &&
                     !Info->lpVerb && !Info->lpParameters && !Info->lpDirectory &&
                     Info->nShow == SW_SHOWNORMAL;
  RecordShell(Exact, "ShellExecuteExW", Mask, Info->hwnd, TUtf8(Info->lpVerb).Get(),
              TUtf8(Info->lpFile).Get(), TUtf8(Info->lpParameters).Get(),
              TUtf8(Info->lpDirectory).Get(), Info->nShow);
  if (Recorder.FailCode != 0 && (Recorder.FailAt == 0 || Recorder.FailAt == Recorder.ExCalls)) {
    Info->hInstApp = FailedInstance(Recorder.FailCode);
    SetLastError(Recorder.FailCode);
    return FALSE;
  }
  if (Recorder.PassThrough)
    return Recorder.RealExW(Info);
  Info->hInstApp = Opened();
  return TRUE;
}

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

} // namespace filterhost
