// A platform for measuring the whole search command: the settings file lives
// in memory, the code-page conversion goes to the POSIX stand-in (iconv, code
// page 932), and the URL is only measured, not opened, so that the command's
// own work is what the clock sees.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "StandInPlatform.h"

namespace kestrova::bench {

class TBenchPlatform final : public test::TStandInPlatform {
public:
  explicit TBenchPlatform(std::string Settings) : Settings(std::move(Settings)) {}

  bool IsRegularFile(const TPath& Path) const override { return Path == "/host/Kestrova.ini"; }
  std::string ReadWholeFile(const TPath&) const override { return Settings; }
  void OpenUrl(const std::string& Url) const override
  {
    ++Opened;
    UrlBytes = Url.size();
    LastByte = Url.empty() ? 0 : static_cast<unsigned char>(Url.back());
  }

  // What the last OpenUrl saw, and how many calls there were.
  mutable std::size_t Opened = 0;
  mutable std::size_t UrlBytes = 0;
  mutable unsigned char LastByte = 0;

private:
  std::string Settings;
};

} // namespace kestrova::bench
