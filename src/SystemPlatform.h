// The real platform the exported filter binds the search command to. One
// declaration, two implementations chosen by the build: PlatformWin32.cpp
// (Windows code pages, module path, files, upper-casing and the shell; the
// only file that includes <windows.h>) and PlatformPosix.cpp (a stand-in for
// native builds and tests: code page 932 through iconv "CP932",
// /proc/self/exe, open/fstat, ASCII upper-casing and xdg-open).
#pragma once

#include "Platform.h"

namespace kestrova {

class TSystemPlatform final : public TPlatform {
public:
  std::string WideToAnsi(const char16_t* Text, std::size_t Length) const override;
  std::size_t AnsiToWide(const unsigned char* Src, std::size_t Length, char16_t* Dest,
                         std::size_t Capacity) const override;
  TPath HostDirectory() const override;
  bool IsRegularFile(const TPath& Path) const override;
  std::string ReadWholeFile(const TPath& Path) const override;
  void UpperCase(char* Name, std::size_t Length) const override;
  void OpenUrl(const std::string& Url) const override;
};

} // namespace kestrova
