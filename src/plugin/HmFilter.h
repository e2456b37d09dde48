// The filter as the editor sees it: the filter table and the four exported
// entry points. The filter's body is the search command (SearchCommand.h).
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#define KESTROVA_CDECL __cdecl
#else
#define KESTROVA_CDECL
#endif

// One record of the filter table. On a 32-bit target it is the 20-byte
// record the editor reads; on a 64-bit target the same fields in their
// natural layout (40 bytes).
struct THmFilterEntry {
  std::uint32_t RecordSize;
  const char* FunctionName;
  const char* JapaneseName;
  const char* EnglishName;
  std::uint8_t Letter;
  std::uint8_t ZeroFill[3];
};

#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(THmFilterEntry) == 20, "32-bit record is 20 bytes");
static_assert(offsetof(THmFilterEntry, FunctionName) == 4, "32-bit layout");
static_assert(offsetof(THmFilterEntry, JapaneseName) == 8, "32-bit layout");
static_assert(offsetof(THmFilterEntry, EnglishName) == 12, "32-bit layout");
static_assert(offsetof(THmFilterEntry, Letter) == 16, "32-bit layout");
static_assert(offsetof(THmFilterEntry, ZeroFill) == 17, "32-bit layout");
#else
static_assert(sizeof(THmFilterEntry) == 40, "64-bit record is 40 bytes");
static_assert(offsetof(THmFilterEntry, FunctionName) == 8, "64-bit layout");
static_assert(offsetof(THmFilterEntry, JapaneseName) == 16, "64-bit layout");
static_assert(offsetof(THmFilterEntry, EnglishName) == 24, "64-bit layout");
static_assert(offsetof(THmFilterEntry, Letter) == 32, "64-bit layout");
static_assert(offsetof(THmFilterEntry, ZeroFill) == 33, "64-bit layout");
#endif

extern "C" {
// The two filters' records and a closing all-zero record.
extern const THmFilterEntry FilterTable[3];

const THmFilterEntry* KESTROVA_CDECL EnumHidemaruFilter();
std::uint32_t KESTROVA_CDECL HidemaruFilterGetVersion();
// The filter: turns Text (NUL-terminated UTF-16, or null) into a web search
// on the engine that the parameter names: the bytes in ParamBuffer up to
// its first zero byte, never past ParamBufferSize bytes (empty from the
// editor's menu, or for a null buffer or a size of 0 or less: [General]).
// Window, the editor's window, is only passed on as the owner of a message
// to the user. Always returns 0.
std::intptr_t KESTROVA_CDECL Kestrova(std::intptr_t Window, const char16_t* Text, char* ParamBuffer,
                                      int ParamBufferSize);
// The second filter: shows a menu of the engines of the settings file,
// owned by Window, and searches Text on the one chosen. The parameter is
// not read. Always returns 0.
std::intptr_t KESTROVA_CDECL KestrovaMenu(std::intptr_t Window, const char16_t* Text,
                                          char* ParamBuffer, int ParamBufferSize);
}
