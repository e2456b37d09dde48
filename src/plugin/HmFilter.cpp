#include "plugin/HmFilter.h"

#include "platform/SystemPlatform.h"
#include "plugin/GuardTrace.h"
#include "search/FilterParameter.h"
#include "search/MenuCommand.h"
#include "search/SearchCommand.h"

namespace {

// The filters' names, the Japanese ones as the bytes of Shift_JIS (code
// page 932), which the editor reads. The search's FunctionName and
// EnglishName share the one text.
constexpr char FilterName[] = "Kestrova";
// ケストロバ
constexpr char FilterNameJapanese[] = "\x83\x50\x83\x58\x83\x67\x83\x8D\x83\x6F";
constexpr char MenuFilterName[] = "KestrovaMenu";
// ケストロバ (サイトを選ぶ)
constexpr char MenuFilterNameJapanese[] =
    "\x83\x50\x83\x58\x83\x67\x83\x8D\x83\x6F (\x83\x54\x83\x43\x83\x67\x82\xF0\x91\x49\x82\xD4)";
constexpr char MenuFilterNameEnglish[] = "Kestrova (choose a site)";

constexpr std::uint32_t InterfaceVersion = 0x00010001;

} // namespace

extern "C" {

// Constant-initialised, so it lies in read-only data and nothing runs at load.
constexpr THmFilterEntry FilterTable[3] = {
    {sizeof(THmFilterEntry), FilterName, FilterNameJapanese, FilterName, 'W', {0, 0, 0}},
    {sizeof(THmFilterEntry),
     MenuFilterName,
     MenuFilterNameJapanese,
     MenuFilterNameEnglish,
     'S',
     {0, 0, 0}},
    {0, nullptr, nullptr, nullptr, 0, {0, 0, 0}},
};

// Each export pins the module on its first use (see KeepModuleLoaded): the
// editor enumerates the filters right after loading a plug-in, so even a
// module that is never applied is pinned before it is first unloaded.

const THmFilterEntry* KESTROVA_CDECL EnumHidemaruFilter()
{
  kestrova::KeepModuleLoaded();
  return FilterTable;
}

std::uint32_t KESTROVA_CDECL HidemaruFilterGetVersion()
{
  kestrova::KeepModuleLoaded();
  return InterfaceVersion;
}

// The editor hosts this code: no failure may reach it. A failed search has
// opened nothing, so there is nothing to undo; what the user must know of
// has been shown before the failure could happen. What stopped it is left
// for a debugger (TraceCaughtException).

std::intptr_t KESTROVA_CDECL Kestrova(std::intptr_t Window, const char16_t* Text, char* ParamBuffer,
                                      int ParamBufferSize)
{
  try {
    kestrova::KeepModuleLoaded();
    const kestrova::TSystemPlatform Platform;
    kestrova::SearchCommand(Platform, Text,
                            kestrova::ReadFilterParameter(ParamBuffer, ParamBufferSize), Window);
  } catch (...) {
    kestrova::TraceCaughtException(FilterName);
  }
  return 0;
}

std::intptr_t KESTROVA_CDECL KestrovaMenu(std::intptr_t Window, const char16_t* Text, char*, int)
{
  try {
    kestrova::KeepModuleLoaded();
    const kestrova::TSystemPlatform Platform;
    kestrova::MenuCommand(Platform, Text, Window);
  } catch (...) {
    kestrova::TraceCaughtException(MenuFilterName);
  }
  return 0;
}

} // extern "C"
