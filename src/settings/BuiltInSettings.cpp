#include "settings/BuiltInSettings.h"

namespace kestrova {

namespace {

// BuiltInSettingsBytes, generated at build time (cmake/BuiltInSettings.cmake).
#include "settings/BuiltInSettingsText.inc"

} // namespace

std::string_view BuiltInSettingsText() noexcept
{
  return {BuiltInSettingsBytes, sizeof BuiltInSettingsBytes - 1};
}

} // namespace kestrova
