// The real platform the exported filter binds the search command to, and the
// pinning of the module that the exports ask for. One declaration; the
// plug-in defines it on the Win32 side, one file per job, the only files
// that include <windows.h>: platform/win32/CodePages.cpp (conversions,
// upper-casing, the user's language, the system's texts), Files.cpp (the
// roaming folder, files read and made), Shell.cpp (the shell, starting the
// editor), Menus.cpp (message boxes, popup menus) and Module.cpp (the
// executable's folder, Wine's mark, the loader's pin, the debugger). Native
// builds link a stand-in that keeps the same contract
// (tests/support/PosixPlatform.cpp).
#pragma once

#include "platform/Platform.h"

namespace kestrova {

class TSystemPlatform final : public TPlatform {
public:
  std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const override;
  TPath HostDirectory() const override;
  TPath RoamingDataDirectory() const override;
  bool IsRegularFile(const TPath& Path) const override;
  std::string ReadWholeFile(const TPath& Path) const override;
  void UpperCase(char* Name, std::size_t Length) const override;
  void OpenUrl(std::intptr_t Owner, const std::string& Url) const override;
  bool RunsUnderWine() const override;
  std::string UserLanguage() const override;
  std::string DecodeAnsiToUtf8(std::string_view Bytes) const override;
  void ShowMessage(std::intptr_t Owner, const std::string& Text) const override;
  void MakeFolder(const TPath& Path) const override;
  bool WriteNewFile(const TPath& Path, std::string_view Bytes) const override;
  void OpenInHost(const TPath& File) const override;
  void OpenWithShell(const TPath& File, std::intptr_t Owner) const override;
  std::optional<std::size_t> ChooseFromMenu(std::intptr_t Owner,
                                            const std::vector<TPopupItem>& Items) const override;
};

// Keeps the module that holds this code loaded until the process ends, so
// that a host which unloads and reloads it does not make the statically
// linked run-time set itself up again: what it sets up for the process's
// life (a block for exceptions thrown when memory is short, a TLS slot,
// handles) is never given back at unload, and a host that reloads the
// module for every use would lose that much each time, until the process
// ran out of TLS slots. Called by every export, so the first use of the
// module pins it; later calls change nothing. Never fails: a module that
// cannot be pinned works as before. The native stand-in does nothing.
void KeepModuleLoaded() noexcept;

// Hands Text (NUL-terminated UTF-16) to the debugger, if one listens, or to a
// debug viewer: OutputDebugStringW on Windows; the native stand-in writes it
// to standard error in UTF-8. Never fails.
void TraceToDebugger(const char16_t* Text) noexcept;

} // namespace kestrova
