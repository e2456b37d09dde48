// The stand-ins for the system's own functions: the user's interface
// language, reads that come back short, and the text for a debugger.
#include "StandIns.h"

#include <string>

#include "Output.h"

namespace filterhost {

LANGID ChosenUiLanguage = 0;
TShortRead ShortRead;

LANGID WINAPI ReportUiLanguage()
{
  return ChosenUiLanguage;
}

BOOL WINAPI ReadShort(HANDLE File, LPVOID Buffer, DWORD Wanted, LPDWORD Read,
                      LPOVERLAPPED Overlapped)
{
  if (CurrentCall == ShortRead.Call)
    Wanted /= 2;
  return ShortRead.Real(File, Buffer, Wanted, Read, Overlapped);
}

void WINAPI RecordDebugString(LPCWSTR Text)
{
  Emit("debug " + std::to_string(CurrentCall) + " text=" + (Text ? ToWtf8(Text) : std::string()));
}

} // namespace filterhost
