// The Windows side of the platform: the real code-page conversions, module
// path, roaming folder, file access, upper-casing, shell, user's language,
// message boxes and popup menus the plug-in runs on, and the loader's pin
// that keeps the plug-in loaded.
#include "platform/SystemPlatform.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <climits>
#include <vector>

#include "platform/LanguageCodes.h"
#include "platform/MenuPlacement.h"

// shell32's lookup of a known folder into the caller's buffer (Windows Vista
// and later); MinGW's headers leave it out.
extern "C" __declspec(dllimport) HRESULT WINAPI
    SHGetFolderPathEx(REFKNOWNFOLDERID Folder, DWORD Flags, HANDLE Token, LPWSTR Path, UINT Size);

namespace kestrova {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace {

// The Win32 conversion functions count in int.
int CheckedInt(std::size_t Count, const char* What)
{
  if (Count > static_cast<std::size_t>(INT_MAX))
    throw std::length_error(What);
  return static_cast<int>(Count);
}

// UTF-16 to bytes in code page Page, flags 0; empty when the system refuses.
std::string WideToBytes(UINT Page, const wchar_t* Text, std::size_t Length)
{
  if (Length == 0)
    return {};
  const int IntLength = CheckedInt(Length, "text too long to convert");
  const int Size = WideCharToMultiByte(Page, 0, Text, IntLength, nullptr, 0, nullptr, nullptr);
  if (Size <= 0)
    return {};
  std::string Result(static_cast<std::size_t>(Size), '\0');
  const int Written =
      WideCharToMultiByte(Page, 0, Text, IntLength, &Result[0], Size, nullptr, nullptr);
  if (Written <= 0)
    return {};
  Result.resize(static_cast<std::size_t>(Written));
  return Result;
}

// Bytes in code page Page to UTF-16, flags 0; empty when the system refuses.
std::wstring BytesToWide(UINT Page, const char* Bytes, std::size_t Length)
{
  if (Length == 0)
    return {};
  const int IntLength = CheckedInt(Length, "text too long to convert");
  const int Size = MultiByteToWideChar(Page, 0, Bytes, IntLength, nullptr, 0);
  if (Size <= 0)
    return {};
  std::wstring Result(static_cast<std::size_t>(Size), L'\0');
  const int Written = MultiByteToWideChar(Page, 0, Bytes, IntLength, &Result[0], Size);
  if (Written <= 0)
    return {};
  Result.resize(static_cast<std::size_t>(Written));
  return Result;
}

// Whether the process runs under Wine: Wine's ntdll exports
// wine_get_version; Windows' does not. ntdll is loaded in every process, so
// no module is loaded to ask.
bool UnderWine()
{
  const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
  return Ntdll && GetProcAddress(Ntdll, "wine_get_version") != nullptr;
}

bool UserLanguageJapanese()
{
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

// The system's own text for an error code, in UTF-8, without its line end:
// in the language of the plug-in's messages, Japanese for a Japanese user and
// English otherwise, or else in the one the system chooses.
std::string SystemMessage(DWORD Code)
{
  wchar_t Buffer[512];
  const DWORD Flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD Size = static_cast<DWORD>(sizeof Buffer / sizeof Buffer[0]);
  const LANGID Language = UserLanguageJapanese() ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                                 : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  DWORD Length = FormatMessageW(Flags, nullptr, Code, Language, Buffer, Size, nullptr);
  if (Length == 0)
    Length = FormatMessageW(Flags, nullptr, Code, 0, Buffer, Size, nullptr);
  while (Length > 0 &&
         (Buffer[Length - 1] == L'\r' || Buffer[Length - 1] == L'\n' || Buffer[Length - 1] == L' '))
    --Length;
  if (Length == 0)
    return "system error " + std::to_string(Code);
  return WideToBytes(CP_UTF8, Buffer, Length);
}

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

// Destroys a popup menu on every way out.
class TPopupMenu {
public:
  explicit TPopupMenu(HMENU Created) : Handle(Created) {}
  ~TPopupMenu()
  {
    if (Handle)
      DestroyMenu(Handle);
  }
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  HMENU Get() const { return Handle; }

private:
  HMENU Handle;
};

// A rectangle of the system's, moved by Origin (a client area's place on the
// screen).
TScreenRect OnScreen(const RECT& Rect, POINT Origin = POINT{0, 0})
{
  return {Rect.left + Origin.x, Rect.top + Origin.y, Rect.right + Origin.x, Rect.bottom + Origin.y};
}

// What PlaceMenu needs to know, from the system, for a menu of Items owned
// by Owner; each fact that the system does not give is left out. The caret
// is the calling thread's (the editor calls the filter on its own thread),
// not the foreground thread's, which may be another program's; the client
// area is that of the caret's window, or, without a caret, the editor's.
TPlacementFacts PlacementFacts(HWND Owner, const std::vector<TPopupItem>& Items)
{
  TPlacementFacts Facts;
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  const bool HasCaret = GetGUIThreadInfo(GetCurrentThreadId(), &Info) && Info.hwndCaret;
  const HWND ClientWindow = HasCaret ? Info.hwndCaret : Owner;
  POINT Origin{0, 0};
  RECT Rect;
  if (ClientToScreen(ClientWindow, &Origin)) {
    if (GetClientRect(ClientWindow, &Rect))
      Facts.Client = OnScreen(Rect, Origin);
    if (HasCaret)
      Facts.Caret = OnScreen(Info.rcCaret, Origin);
  }
  if (GetWindowRect(Owner, &Rect))
    Facts.Window = OnScreen(Rect);
  POINT Pointer;
  if (GetCursorPos(&Pointer))
    Facts.Pointer = TScreenPoint{Pointer.x, Pointer.y};
  if (Facts.Caret) {
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    const HMONITOR Nearest =
        MonitorFromPoint(POINT{Facts.Caret->Left, Facts.Caret->Bottom}, MONITOR_DEFAULTTONEAREST);
    if (Nearest && GetMonitorInfoW(Nearest, &Monitor))
      Facts.WorkArea = OnScreen(Monitor.rcWork);
  }
  Facts.MenuHeight = MenuHeight(
      {GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CYMENUSIZE), GetSystemMetrics(SM_CYEDGE)},
      Items);
  return Facts;
}

// The flags with which AppendMenuW adds an item of Kind.
UINT MenuItemFlags(TPopupKind Kind)
{
  switch (Kind) {
  case pkGrayed:
    return MF_STRING | MF_GRAYED;
  case pkSeparator:
    return MF_SEPARATOR;
  case pkString:
  default:
    return MF_STRING;
  }
}

} // namespace

std::string PathForMessage(const TPath& Path)
{
  return WideToBytes(CP_UTF8, Path.data(), Path.size());
}

std::string TSystemPlatform::WideToShiftJis(const char16_t* Text, std::size_t Length) const
{
  // Code page 932 by its number: on a system whose ANSI code page is
  // another, the thread's would give other bytes, which no kind of
  // Shift_JIS can carry.
  constexpr UINT ShiftJis = 932;
  std::string Bytes = WideToBytes(ShiftJis, reinterpret_cast<const wchar_t*>(Text), Length);
  if (Bytes.empty() && Length > 0)
    throw EPlatformError("cannot convert the text to code page 932: " +
                         SystemMessage(GetLastError()));
  return Bytes;
}

// The full path of the host process's executable.
static std::wstring HostExecutable()
{
  // Paths may be longer than MAX_PATH: grow the buffer until the path and its
  // terminator fit (a filled buffer means the path was cut).
  std::vector<wchar_t> Buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD Size = static_cast<DWORD>(Buffer.size());
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), Size);
    if (Length == 0)
      throw EPlatformError("cannot find the host executable: " + SystemMessage(GetLastError()));
    if (Length < Size)
      return std::wstring(Buffer.data(), Length);
    if (Size > MAXDWORD / 2)
      throw std::length_error("host executable path too long");
    Buffer.resize(static_cast<std::size_t>(Size) * 2);
  }
}

TPath TSystemPlatform::HostDirectory() const
{
  const std::wstring Executable = HostExecutable();
  TPath Directory = DirectoryPart<wchar_t>(Executable, L"\\:");
  if (Directory.empty())
    throw EPlatformError("the host executable's path has no directory: " +
                         PathForMessage(Executable));
  return Directory;
}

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
  // One ReadFile call takes a DWORD count.
  if (Size.QuadPart < 0 || static_cast<unsigned long long>(Size.QuadPart) > MAXDWORD ||
      static_cast<unsigned long long>(Size.QuadPart) > std::string().max_size())
    ThrowFileError(Path, ERROR_FILE_TOO_LARGE);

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

void TSystemPlatform::UpperCase(char* Name, std::size_t Length) const
{
  while (Length > 0) {
    const DWORD Chunk = Length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(Length);
    CharUpperBuffA(Name, Chunk);
    Name += Chunk;
    Length -= Chunk;
  }
}

// Has the shell open File (a URL or a path) with the program registered for
// it, the editor's window Owner owning what it shows.
static TShellResult ShellOpen(std::intptr_t Owner, const std::wstring& File)
{
  SHELLEXECUTEINFOW Info{};
  Info.cbSize = sizeof Info;
  // The shell's own dialogs stay shut: what went wrong is told by the
  // plug-in's one message, in the user's language.
  Info.fMask = SEE_MASK_FLAG_NO_UI;
  Info.hwnd = reinterpret_cast<HWND>(Owner);
  Info.lpFile = File.c_str();
  Info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&Info))
    return {};
  const DWORD Error = GetLastError();
  // No program for it: Windows says so with ERROR_NO_ASSOCIATION, or with
  // SE_ERR_NOASSOC in hInstApp, which some versions also leave as the last
  // error; Wine's shell refuses a scheme without one as an invalid name.
  const bool NoProgram = Error == ERROR_NO_ASSOCIATION || Error == SE_ERR_NOASSOC ||
                         reinterpret_cast<INT_PTR>(Info.hInstApp) == SE_ERR_NOASSOC ||
                         (Error == ERROR_INVALID_NAME && UnderWine());
  return TShellResult{false, SystemMessage(Error), NoProgram};
}

TShellResult TSystemPlatform::OpenUrl(std::intptr_t Owner, const std::string& Url) const
{
  return ShellOpen(Owner, BytesToWide(CP_UTF8, Url.data(), Url.size()));
}

bool TSystemPlatform::RunsUnderWine() const
{
  return UnderWine();
}

std::string TSystemPlatform::UserLanguage() const
{
  return std::string(PrimaryLanguageToCode(PRIMARYLANGID(GetUserDefaultUILanguage())));
}

std::string TSystemPlatform::DecodeAnsiToUtf8(std::string_view Bytes) const
{
  const std::wstring Wide = BytesToWide(CP_THREAD_ACP, Bytes.data(), Bytes.size());
  return WideToBytes(CP_UTF8, Wide.data(), Wide.size());
}

void TSystemPlatform::ShowMessage(std::intptr_t Owner, const std::string& Text) const
{
  const std::wstring Wide = BytesToWide(CP_UTF8, Text.data(), Text.size());
  MessageBoxW(reinterpret_cast<HWND>(Owner), Wide.c_str(), L"Kestrova", MB_OK | MB_ICONWARNING);
}

void TSystemPlatform::MakeFolder(const TPath& Path) const
{
  if (!CreateDirectoryW(Path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    ThrowFileUseError("cannot make folder ", Path, GetLastError());
}

void TSystemPlatform::WriteNewFile(const TPath& Path, std::string_view Bytes) const
{
  // CREATE_NEW fails on anything that stands there; nobody else may open the
  // file until it is whole.
  THandle File(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (File.Get() == INVALID_HANDLE_VALUE)
    ThrowFileUseError("cannot make file ", Path, GetLastError());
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
  if (Code == ERROR_SUCCESS)
    return;
  // Closed first: a file open without delete sharing cannot be deleted.
  CloseHandle(File.Release());
  DeleteFileW(Path.c_str());
  ThrowFileUseError("cannot write file ", Path, Code);
}

void TSystemPlatform::OpenInHost(const TPath& File) const
{
  // The editor opens the file named on its command line; its own path,
  // quoted, is the command line's first word, as a program expects.
  const std::wstring Executable = HostExecutable();
  std::wstring CommandLine = L"\"" + Executable + L"\" \"" + File + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Started{};
  if (!CreateProcessW(Executable.c_str(), &CommandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &Startup, &Started))
    ThrowFileUseError("cannot start the editor on ", File, GetLastError());
  // Nothing waits for it.
  CloseHandle(Started.hThread);
  CloseHandle(Started.hProcess);
}

void TSystemPlatform::OpenWithShell(const TPath& File, std::intptr_t Owner) const
{
  const TShellResult Opened = ShellOpen(Owner, File);
  if (!Opened)
    throw EFileError("the shell cannot open " + PathForMessage(File), Opened.Reason);
}

std::optional<std::size_t>
TSystemPlatform::ChooseFromMenu(std::intptr_t Owner, const std::vector<TPopupItem>& Items) const
{
  const HWND Window = reinterpret_cast<HWND>(Owner);
  const TPopupMenu Menu(CreatePopupMenu());
  if (!Menu.Get())
    return std::nullopt;
  for (std::size_t Index = 0; Index < Items.size(); ++Index) {
    const TPopupItem& Item = Items[Index];
    const std::wstring Text = BytesToWide(CP_UTF8, Item.Text.data(), Item.Text.size());
    // Item ids count from 1: the menu answers 0 when nothing is chosen. A
    // separator has neither id nor text.
    const bool Separator = Item.Kind == pkSeparator;
    if (!AppendMenuW(Menu.Get(), MenuItemFlags(Item.Kind), Separator ? 0 : Index + 1,
                     Separator ? nullptr : Text.c_str()))
      return std::nullopt;
  }
  const TMenuPlacement Place = PlaceMenu(PlacementFacts(Window, Items));
  // The chosen item's id comes back as the result, and no message is sent
  // to the owner, whose window procedure is the editor's. At the caret, the
  // caret stays clear: Windows opens the menu above it when it does not fit
  // below.
  UINT Flags = TPM_RETURNCMD | TPM_NONOTIFY;
  TPMPARAMS Params{};
  Params.cbSize = sizeof Params;
  if (Place.Exclude) {
    Flags |= TPM_VERTICAL;
    Params.rcExclude =
        RECT{Place.Exclude->Left, Place.Exclude->Top, Place.Exclude->Right, Place.Exclude->Bottom};
  }
  if (Place.BottomAlign)
    Flags |= TPM_BOTTOMALIGN;
  const BOOL Chosen = TrackPopupMenuEx(Menu.Get(), Flags, Place.At.X, Place.At.Y, Window,
                                       Place.Exclude ? &Params : nullptr);
  if (Chosen <= 0 || static_cast<std::size_t>(Chosen) > Items.size())
    return std::nullopt;
  return static_cast<std::size_t>(Chosen) - 1;
}

void KeepModuleLoaded() noexcept
{
  // The module is named by an address inside it; pinned, it stays loaded
  // whatever FreeLibrary calls follow, and pinning it again is a no-op.
  HMODULE Self;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&KeepModuleLoaded), &Self);
}

void TraceToDebugger(const char16_t* Text) noexcept
{
  OutputDebugStringW(reinterpret_cast<LPCWSTR>(Text));
}

} // namespace kestrova
