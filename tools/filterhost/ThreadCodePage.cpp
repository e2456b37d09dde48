/*
 * Finds an installed locale whose ANSI code page is the one asked for by walking the system's
 * locales with a callback that reports through LocaleSearch. It then makes that locale the
 * thread's own and checks that the code page took.
 */
#include "ThreadCodePage.h"

#include <cwchar>
#include <string>

#include "Output.h"

namespace filterhost {

namespace {

UINT AnsiCodePageOf(LCID Locale)
{
  DWORD CodePage = 0;
  // With LOCALE_RETURN_NUMBER the number is written as a DWORD, and the size is counted in wide
  // characters.
  if (GetLocaleInfoW(Locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&CodePage), sizeof CodePage / sizeof(wchar_t)) == 0)
    return 0;
  return CodePage;
}

struct TLocaleSearch {
  UINT CodePage = 0;
  LCID Found = 0;
} LocaleSearch;

BOOL CALLBACK TakeLocaleOfCodePage(LPWSTR Name)
{
  // Each name is a locale id in hexadecimal, and returning FALSE stops the walk at the first
  // match.
  const LCID Locale = static_cast<LCID>(std::wcstoul(Name, nullptr, 16));
  if (AnsiCodePageOf(Locale) != LocaleSearch.CodePage)
    return TRUE;
  LocaleSearch.Found = Locale;
  return FALSE;
}

} // namespace

void SetThreadCodePage(UINT CodePage)
{
  LocaleSearch.CodePage = CodePage;
  EnumSystemLocalesW(&TakeLocaleOfCodePage, LCID_INSTALLED);
  if (LocaleSearch.Found == 0)
    Fail("no installed locale has the ANSI code page " + std::to_string(CodePage));
  if (!SetThreadLocale(LocaleSearch.Found) || AnsiCodePageOf(GetThreadLocale()) != CodePage)
    Fail("cannot set the thread's locale for the code page " + std::to_string(CodePage));
}

} // namespace filterhost
