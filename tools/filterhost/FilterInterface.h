// The filter plug-in's interface as the editor sees it: the three exports and
// the records of the filter table. Declared here rather than taken from the
// plug-in's header, so that the host reads the table from the editor's side
// of the interface.
#pragma once

#include <windows.h>

#include <cstdint>

namespace filterhost {

// One record of the filter table, as the editor reads it on this target.
struct TFilterRecord {
  std::uint32_t RecordSize;
  const char* FunctionName;
  const char* JapaneseName;
  const char* EnglishName;
  std::uint8_t Letter;
  std::uint8_t ZeroFill[3];
};

using TEnumFunc = const TFilterRecord*(__cdecl*)();
using TVersionFunc = DWORD(__cdecl*)();
// The window, the text, the parameter buffer and its size: an int, passed
// here as a full register so that the host decides its upper half.
using TFilterFunc = INT_PTR(__cdecl*)(HWND, const wchar_t*, char*, INT_PTR);

const int MaxRecords = 16;

const char EnumName[] = "EnumHidemaruFilter";
const char VersionName[] = "HidemaruFilterGetVersion";

} // namespace filterhost
