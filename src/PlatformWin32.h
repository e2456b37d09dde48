// The real platform: Windows code pages, module path, files, upper-casing and
// the shell. Only PlatformWin32.cpp includes <windows.h>.
#pragma once

#include "Platform.h"

namespace kestrova {

class TWin32Platform final : public TPlatform {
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
