// The Win32 side's module and host: where the host's executable lies,
// whether the system is Wine, the loader's pin that keeps the plug-in loaded,
// and the debugger's output.
#include "platform/SystemPlatform.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <vector>

namespace kestrova {

using win32::SystemMessage;

namespace win32 {

std::wstring HostExecutable()
{
  // Paths may be longer than MAX_PATH: grow the buffer until the path and its
  // terminator fit (a filled buffer means the path was cut).
  std::vector<wchar_t> Buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD Size = static_cast<DWORD>(Buffer.size());
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), Size);
    if (Length == 0)
      throw EPlatformError("cannot find the host executable", SystemMessage(GetLastError()));
    if (Length < Size)
      return std::wstring(Buffer.data(), Length);
    if (Size > MAXDWORD / 2)
      throw std::length_error("host executable path too long");
    Buffer.resize(static_cast<std::size_t>(Size) * 2);
  }
}

} // namespace win32

TPath TSystemPlatform::HostDirectory() const
{
  const std::wstring Executable = win32::HostExecutable();
  TPath Directory = DirectoryPart<wchar_t>(Executable, L"\\:");
  if (Directory.empty())
    throw EPlatformError("the host executable's path has no directory", PathForMessage(Executable));
  return Directory;
}

bool win32::UnderWine()
{
  // Wine's ntdll exports wine_get_version; Windows' does not. ntdll is
  // loaded in every process, so no module is loaded to ask.
  const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
  return Ntdll && GetProcAddress(Ntdll, "wine_get_version") != nullptr;
}

bool TSystemPlatform::RunsUnderWine() const
{
  return win32::UnderWine();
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
