// A platform for measuring the whole search command: the settings file lives
// in memory, code-page conversions go to the POSIX platform (iconv, code page
// 932), and the URL is only measured, not opened (nor a message shown), so
// that the command's own work is what the clock sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "StandInPlatform.h"
#include "search/SearchCommand.h"

namespace kestrova::bench {

class TBenchPlatform final : public test::TStandInPlatform {
public:
  explicit TBenchPlatform(std::string File) : Settings(std::move(File)) {}

  bool IsRegularFile(const TPath& Path) const override { return Path == "/host/Kestrova.ini"; }
  std::string ReadWholeFile(const TPath&) const override { return Settings; }
  void OpenUrl(std::intptr_t, const std::string& Url) const override
  {
    ++Opened;
    UrlBytes = Url.size();
    if (KeepUrl)
      LastUrl = Url;
  }
  void ShowMessage(std::intptr_t, const std::string&) const override { ++Messages; }

  // Whether OpenUrl keeps the URL in LastUrl, for checks; off while the
  // command is measured, so that the copy is neither timed nor counted.
  bool KeepUrl = false;

  // How many URLs were opened, the size of the last one (and the URL, with
  // KeepUrl), and how many messages were shown.
  mutable std::size_t Opened = 0;
  mutable std::size_t Messages = 0;
  mutable std::size_t UrlBytes = 0;
  mutable std::string LastUrl;

private:
  std::string Settings;
};

// The search as the editor's menu calls it: no engine named in the filter's
// parameter, so the engine of [General], and no window to own a message.
inline void SearchFromMenu(const TPlatform& Platform, const char16_t* Text)
{
  SearchCommand(Platform, Text, {}, 0);
}

} // namespace kestrova::bench
