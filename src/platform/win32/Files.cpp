// The Win32 side's files: the user's roaming folder, and files looked at,
// read whole and made new.
#include "platform/SystemPlatform.h"
#include "platform/win32/Win32Text.h"

#include <cstdint>
#include <string>

#include <windows.h>
#include <shlobj.h>

// shell32's lookup of a known folder into the caller's buffer (Windows Vista
// and later); MinGW's headers leave it out.
extern "C" __declspec(dllimport) HRESULT WINAPI
    SHGetFolderPathEx(REFKNOWNFOLDERID Folder, DWORD Flags, HANDLE Token, LPWSTR Path, UINT Size);

namespace kestrova {

using win32::SystemMessage;

namespace {

[[noreturn]] void ThrowFileError(const TPath& Path, DWORD Code)
{
  throw EFileReadError(PathForMessage(Path), SystemMessage(Code));
}

// The same for a file that cannot be made, written or opened.
[[noreturn]] void ThrowFileUseError(const char* What, const TPath& Path, DWORD Code)
{
  throw EFileError(What + PathForMessage(Path), SystemMessage(Code));
}

// Closes a file handle on every way out.
class THandle {
public:
  explicit THandle(HANDLE Opened) : Handle(Opened) {}
  ~THandle()
  {
    if (Handle != INVALID_HANDLE_VALUE)
      CloseHandle(Handle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return Handle; }
  // The handle, which the caller then closes.
  HANDLE Release()
  {
    const HANDLE Held = Handle;
    Handle = INVALID_HANDLE_VALUE;
    return Held;
  }

private:
  HANDLE Handle;
};

} // namespace

TPath TSystemPlatform::RoamingDataDirectory() const
{
  // FOLDERID_RoamingAppData, the known folder of per-user settings, wherever
  // the profile or a folder redirection puts it (the APPDATA variable can be
  // stale or missing in the editor's environment). SHGetFolderPathEx writes
  // into a buffer of ours of any size, so a long path fits (SHGetFolderPathW
  // takes MAX_PATH at most) and no COM allocator is needed to free it
  // (SHGetKnownFolderPath's result is freed with CoTaskMemFree, from
  // ole32.dll, which the plug-in would then import); it comes from
  // shell32.dll, which the plug-in already uses to open the search. Not
  // verifying the folder spares the lookup a disk access: a settings file
  // inside it is looked for next anyway.
  static constexpr GUID RoamingAppData = {
      0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
  // Grow the buffer while the system says it is too small, up to the
  // longest path Windows has.
  std::vector<wchar_t> Buffer(MAX_PATH + 1);
  for (;;) {
    const HRESULT Result = SHGetFolderPathEx(RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr,
                                             Buffer.data(), static_cast<UINT>(Buffer.size()));
    if (Result == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) && Buffer.size() < 32768) {
      Buffer.resize(Buffer.size() * 2);
      continue;
    }
    // No folder (no profile, a failure of the system): no file of the
    // user's own, silently.
    if (FAILED(Result))
      return {};
    std::size_t Length = 0;
    while (Length < Buffer.size() && Buffer[Length] != L'\0')
      ++Length;
    if (Length == 0 || Length == Buffer.size())
      return {};
    TPath Directory(Buffer.data(), Length);
    if (Directory.back() != L'\\')
      Directory += L'\\';
    return Directory;
  }
}

bool TSystemPlatform::IsRegularFile(const TPath& Path) const
{
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string TSystemPlatform::ReadWholeFile(const TPath& Path) const
{
  // Read sharing only: a writer already holding the file makes the open fail,
  // and none can start while it is read.
  const THandle File(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (File.Get() == INVALID_HANDLE_VALUE)
    ThrowFileError(Path, GetLastError());

  LARGE_INTEGER Size;
  if (!GetFileSizeEx(File.Get(), &Size))
    ThrowFileError(Path, GetLastError());
  if (Size.QuadPart < 0)
    ThrowFileError(Path, ERROR_FILE_INVALID);
  // Nothing of a file past the limit is read or held.
  if (static_cast<unsigned long long>(Size.QuadPart) > ReadableFileLimit)
    throw EFileTooLargeError(PathForMessage(Path), static_cast<std::uint64_t>(Size.QuadPart));

  const DWORD Wanted = static_cast<DWORD>(Size.QuadPart);
  std::string Content(Wanted, '\0');
  if (Wanted == 0)
    return Content;
  DWORD Read = 0;
  if (!ReadFile(File.Get(), &Content[0], Wanted, &Read, nullptr))
    ThrowFileError(Path, GetLastError());
  if (Read != Wanted)
    ThrowFileError(Path, ERROR_HANDLE_EOF);
  return Content;
}

void TSystemPlatform::MakeFolder(const TPath& Path) const
{
  if (CreateDirectoryW(Path.c_str(), nullptr))
    return;
  // Something stands there: fine when it is a folder, not when it is a file.
  const DWORD Code = GetLastError();
  if (Code == ERROR_ALREADY_EXISTS) {
    const DWORD Attributes = GetFileAttributesW(Path.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
      return;
  }
  ThrowFileUseError("cannot make folder ", Path, Code);
}

bool TSystemPlatform::WriteNewFile(const TPath& Path, std::string_view Bytes) const
{
  // The bytes go to a new temporary file beside Path, the first of
  // Path.1.tmp, Path.2.tmp, ... that is free (left by an earlier failure, or
  // another process's at work); CREATE_NEW makes taking a name and making
  // the file one step. Nobody else may open it until it is whole.
  constexpr unsigned MostTemporaryNames = 99;
  TPath Temporary;
  HANDLE Made = INVALID_HANDLE_VALUE;
  for (unsigned Number = 1; Made == INVALID_HANDLE_VALUE; ++Number) {
    Temporary = Path + L'.' + std::to_wstring(Number) + L".tmp";
    Made = CreateFileW(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD Code = Made == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (Made == INVALID_HANDLE_VALUE &&
        ((Code != ERROR_FILE_EXISTS && Code != ERROR_ALREADY_EXISTS) ||
         Number == MostTemporaryNames))
      ThrowFileUseError("cannot make file ", Path, Code);
  }
  THandle File(Made);
  DWORD Code = ERROR_SUCCESS;
  while (!Bytes.empty() && Code == ERROR_SUCCESS) {
    const DWORD Chunk = Bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Bytes.size());
    DWORD Written = 0;
    if (!WriteFile(File.Get(), Bytes.data(), Chunk, &Written, nullptr))
      Code = GetLastError();
    else if (Written == 0)
      Code = ERROR_DISK_FULL;
    Bytes.remove_prefix(Written);
  }
  // Closed before the move or the removal: a file open without delete
  // sharing can be neither. A failure to close may be a write that failed
  // late.
  if (!CloseHandle(File.Release()) && Code == ERROR_SUCCESS)
    Code = GetLastError();
  // The move never replaces: without MOVEFILE_REPLACE_EXISTING a name that
  // is taken fails it, whatever took it meanwhile.
  if (Code == ERROR_SUCCESS && MoveFileExW(Temporary.c_str(), Path.c_str(), 0))
    return true;
  const bool Moving = Code == ERROR_SUCCESS;
  if (Moving)
    Code = GetLastError();
  if (!DeleteFileW(Temporary.c_str()))
    throw EFileLeftBehindError("cannot make file " + PathForMessage(Path), SystemMessage(Code),
                               PathForMessage(Temporary));
  // A file made at Path meanwhile is the user's file now.
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  if (Moving && (Code == ERROR_ALREADY_EXISTS || Code == ERROR_FILE_EXISTS) &&
      Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  ThrowFileUseError(Moving ? "cannot make file " : "cannot write file ", Path, Code);
}

} // namespace kestrova
