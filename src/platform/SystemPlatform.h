// The real platform the exported filter binds the search command to, and the
// pinning of the module that the exports ask for. One declaration, two
// implementations chosen by the build: PlatformWin32.cpp (Windows code pages,
// module path, the roaming folder, files read and made, upper-casing, the
// shell, starting the editor, Wine's mark, the user's language, message
// boxes, popup menus and the loader's pin; the only file that includes
// <windows.h>) and PlatformPosix.cpp (the platform of native builds: code
// page 932 through iconv "CP932", /proc/self/exe, the XDG configuration
// folder, open/fstat, upper-casing as code page 932 folds, xdg-open, the
// locale's language and messages on standard error; no menu, no pin).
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
  TShellResult OpenUrl(std::intptr_t Owner, const std::string& Url) const override;
  bool RunsUnderWine() const override;
  std::string UserLanguage() const override;
  std::string DecodeAnsiToUtf8(std::string_view Bytes) const override;
  void ShowMessage(std::intptr_t Owner, const std::string& Text) const override;
  void MakeFolder(const TPath& Path) const override;
  void WriteNewFile(const TPath& Path, std::string_view Bytes) const override;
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
// module pins it; later calls change nothing. Nothing is reported: a module
// that cannot be pinned works as before. The POSIX side does nothing.
void KeepModuleLoaded() noexcept;

// Hands Text (NUL-terminated UTF-16) to the debugger, if one listens, or to a
// debug viewer: OutputDebugStringW on Windows; the POSIX platform writes it
// to standard error in UTF-8. Never fails.
void TraceToDebugger(const char16_t* Text) noexcept;

} // namespace kestrova
