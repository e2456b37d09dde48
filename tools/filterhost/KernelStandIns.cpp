// The stand-ins for the system's own functions: the user's interface
// language, reads that come back short, a system whose texts are German
// only, and a code page the system lacks.
#include "StandIns.h"

#include <cwchar>

namespace filterhost {

LANGID ChosenUiLanguage = 0;
TShortRead ShortRead;
TGermanTexts GermanTexts;
TMissingCodePage MissingCodePage;

namespace {

struct TSystemText {
  DWORD Code;
  const wchar_t* Text;
};

// The system's texts of a German Windows for the errors the plug-in can
// meet, as tools/filterhost32/served/kernel32_errors.py has them too. The
// one for ERROR_NO_ASSOCIATION ends in a space before its line end, as a
// system text may.
const TSystemText German[] = {
    {2, L"Das System kann die angegebene Datei nicht finden."},
    {3, L"Das System kann den angegebenen Pfad nicht finden."},
    {5, L"Zugriff verweigert"},
    {6, L"Das Handle ist ung\u00FCltig."},
    {8, L"Nicht gen\u00FCgend Speicher verf\u00FCgbar, um diesen Befehl zu verarbeiten."},
    {32, L"Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess "
         L"verwendet wird."},
    {38, L"Das Ende der Datei wurde erreicht."},
    {87, L"Falscher Parameter."},
    {122, L"Der an einen Systemaufruf \u00FCbergebene Datenbereich ist zu klein."},
    {223, L"Die Dateigr\u00F6\u00DFe \u00FCberschreitet den zul\u00E4ssigen Grenzwert und kann "
          L"nicht gespeichert werden."},
    {1155, L"F\u00FCr diesen Vorgang ist dieser Datei keine Anwendung zugeordnet. "},
};

const LANGID GermanLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

DWORD Failed(DWORD Error)
{
  SetLastError(Error);
  return 0;
}

} // namespace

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

DWORD WINAPI FormatGermanMessage(DWORD Flags, LPCVOID Source, DWORD Code, DWORD Language,
                                 LPWSTR Buffer, DWORD Size, va_list* Arguments)
{
  const DWORD Served = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  if (Flags != Served)
    return GermanTexts.Real(Flags, Source, Code, Language, Buffer, Size, Arguments);
  // Language 0 looks for the thread's, the user's and then the system's
  // language, which has them.
  if (Language != 0 && Language != GermanLanguage)
    return Failed(ERROR_RESOURCE_LANG_NOT_FOUND);
  for (const TSystemText& Found : German) {
    if (Found.Code != Code)
      continue;
    const std::wstring Text = std::wstring(Found.Text) + L"\r\n";
    if (!Buffer || Text.size() + 1 > Size)
      return Failed(ERROR_INSUFFICIENT_BUFFER);
    std::wmemcpy(Buffer, Text.c_str(), Text.size() + 1);
    return static_cast<DWORD>(Text.size());
  }
  return Failed(ERROR_MR_MID_NOT_FOUND);
}

int WINAPI ConvertWithoutCodePage(UINT CodePage, DWORD Flags, LPCWCH Text, int Units, LPSTR Bytes,
                                  int Size, LPCCH Default, LPBOOL UsedDefault)
{
  if (CodePage == MissingCodePage.Page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return MissingCodePage.RealToBytes(CodePage, Flags, Text, Units, Bytes, Size, Default,
                                     UsedDefault);
}

int WINAPI DecodeWithoutCodePage(UINT CodePage, DWORD Flags, LPCCH Bytes, int Count, LPWSTR Text,
                                 int Size)
{
  if (CodePage == MissingCodePage.Page) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return MissingCodePage.RealToWide(CodePage, Flags, Bytes, Count, Text, Size);
}

} // namespace filterhost
