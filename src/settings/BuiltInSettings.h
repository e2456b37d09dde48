// The built-in settings: the sample settings file that ships with the
// plug-in, compiled into it from the same source (package/Kestrova.ini), so
// that a user without a settings file of their own has its sites, and gets
// a copy of it to edit.
#pragma once

#include <string_view>

namespace kestrova {

// The sample's bytes as the plug-in writes them for a user: UTF-8 with a
// byte-order mark and CR LF line ends, so that the Japanese titles read the
// same whatever the system's code page. Constant data of the module.
std::string_view BuiltInSettingsText() noexcept;

} // namespace kestrova
