// The base of the in-memory platforms of tests, fuzzers and benchmarks:
// the code-page conversion and upper-casing go to the POSIX stand-in (code
// page 932) and the host's directory is "/host/"; where the settings file and
// the opened URL go is each subclass's own.
#pragma once

#include "SystemPlatform.h"

namespace kestrova::test {

class TStandInPlatform : public TPlatform {
public:
  std::string WideToAnsi(const char16_t* Text, std::size_t Length) const override
  {
    return Real.WideToAnsi(Text, Length);
  }
  TPath HostDirectory() const override { return "/host/"; }
  void UpperCase(char* Name, std::size_t Length) const override { Real.UpperCase(Name, Length); }

private:
  TSystemPlatform Real;
};

} // namespace kestrova::test
