// The base of the in-memory platforms of tests, fuzzers and benchmarks:
// code-page conversions and upper-casing go to the POSIX platform (code page
// 932), the host's directory is "/host/", with no roaming folder (so no
// settings file of the user's own), the system is Windows, not Wine, the
// user's language is Japanese, a menu is always cancelled and no file is
// made or opened for editing; where the
// settings file, the opened URL and a message go is each subclass's own.
#pragma once

#include "platform/SystemPlatform.h"

namespace kestrova::test {

class TStandInPlatform : public TPlatform {
public:
  std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const override
  {
    return Real.WideToShiftJis(Text, Length);
  }
  TPath HostDirectory() const override { return "/host/"; }
  TPath RoamingDataDirectory() const override { return {}; }
  void UpperCase(char* Name, std::size_t Length) const override { Real.UpperCase(Name, Length); }
  bool RunsUnderWine() const override { return false; }
  std::string UserLanguage() const override { return "ja"; }
  std::optional<std::size_t> ChooseFromMenu(std::intptr_t,
                                            const std::vector<TPopupItem>&) const override
  {
    return std::nullopt;
  }
  std::string DecodeAnsiToUtf8(std::string_view Bytes) const override
  {
    return Real.DecodeAnsiToUtf8(Bytes);
  }
  // Nothing is made or started: a test that needs these records them.
  void MakeFolder(const TPath& Path) const override { Refuse(Path); }
  bool WriteNewFile(const TPath& Path, std::string_view) const override { Refuse(Path); }
  void OpenInHost(const TPath& File) const override { Refuse(File); }
  void OpenWithShell(const TPath& File, std::intptr_t) const override { Refuse(File); }

private:
  [[noreturn]] static void Refuse(const TPath& Path)
  {
    throw EFileError(Path, "the stand-in platform makes and opens no file");
  }

  TSystemPlatform Real;
};

} // namespace kestrova::test
