// The stand-ins for the system's own functions: the user's interface
// language, and reads that come back short.
#include "StandIns.h"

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

} // namespace filterhost
