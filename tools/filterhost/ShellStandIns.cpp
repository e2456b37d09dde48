// The stand-ins for the shell's functions: ShellExecuteA and ShellExecuteW,
// recorded, and the user's roaming folder.
#include "StandIns.h"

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

// The shell line of a ShellExecuteA, or of a ShellExecuteW with its strings
// in UTF-8.
void RecordShell(const char* Function, HWND Window, const char* Verb, const char* File,
                 const char* Params, const char* Directory, INT Show)
{
  const bool Exact = !Window && !Verb && !Params && !Directory && Show == SW_SHOWNORMAL;
  std::string Line = "shell " + std::to_string(CurrentCall) + " exact=" + YesNo(Exact) +
                     " function=" + Function + " window=" + Hex(&Window, sizeof Window) +
                     " verb=" + Text(Verb) + " params=" + Text(Params) + " dir=" + Text(Directory) +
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
}

// A string of ShellExecuteW as the shell line shows it: its UTF-8, a lone
// surrogate in WTF-8, so that the bytes of a URL are all the plug-in's; null
// stays null.
class TUtf8 {
public:
  explicit TUtf8(LPCWSTR s) : Null(!s), Bytes(s ? ToWtf8(s) : std::string()) {}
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

} // namespace

HINSTANCE WINAPI RecordShellExecuteA(HWND Window, LPCSTR Verb, LPCSTR File, LPCSTR Params,
                                     LPCSTR Directory, INT Show)
{
  RecordShell("ShellExecuteA", Window, Verb, File, Params, Directory, Show);
  if (Recorder.PassThrough)
    return Recorder.RealA(Window, Verb, File, Params, Directory, Show);
  return Opened();
}

HINSTANCE WINAPI RecordShellExecuteW(HWND Window, LPCWSTR Verb, LPCWSTR File, LPCWSTR Params,
                                     LPCWSTR Directory, INT Show)
{
  RecordShell("ShellExecuteW", Window, TUtf8(Verb).Get(), TUtf8(File).Get(), TUtf8(Params).Get(),
              TUtf8(Directory).Get(), Show);
  if (Recorder.PassThrough)
    return Recorder.RealW(Window, Verb, File, Params, Directory, Show);
  return Opened();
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
