// The Win32 side's text: conversions through the system's code pages, the
// ANSI code page's upper-casing, the user's language and the system's texts
// for its error codes.
#include "platform/LanguageCodes.h"
#include "platform/SystemPlatform.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <climits>

namespace kestrova {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace {

// The Win32 conversion functions count in int.
int CheckedInt(std::size_t Count, const char* What)
{
  // Refuses rather than truncates: a count of 3,000,000,000 exceeds INT_MAX (2,147,483,647) and
  // throws std::length_error, where a plain cast would hand a negative count to the system.
  if (Count > static_cast<std::size_t>(INT_MAX))
    throw std::length_error(What);
  return static_cast<int>(Count);
}

bool UserLanguageJapanese()
{
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

} // namespace

namespace win32 {

// Returns an empty string both for empty input and on failure; callers tell the two apart by
// checking Length and then reading GetLastError. Empty input returns before any system call.
std::string WideToBytes(unsigned Page, const wchar_t* Text, std::size_t Length)
{
  if (Length == 0)
    return {};
  const int IntLength = CheckedInt(Length, "text too long to convert");
  // First pass with no buffer only asks for the size needed, which the second pass then fills.
  const int Size = WideCharToMultiByte(Page, 0, Text, IntLength, nullptr, 0, nullptr, nullptr);
  if (Size <= 0)
    return {};
  std::string Result(static_cast<std::size_t>(Size), '\0');
  const int Written =
      WideCharToMultiByte(Page, 0, Text, IntLength, &Result[0], Size, nullptr, nullptr);
  if (Written <= 0)
    return {};
  // Trimmed to what the second pass actually wrote, in case that is fewer than the first pass
  // reported.
  Result.resize(static_cast<std::size_t>(Written));
  return Result;
}

std::wstring BytesToWide(unsigned Page, const char* Bytes, std::size_t Length)
{
  if (Length == 0)
    return {};
  const int IntLength = CheckedInt(Length, "text too long to convert");
  const int Size = MultiByteToWideChar(Page, 0, Bytes, IntLength, nullptr, 0);
  if (Size <= 0)
    return {};
  std::wstring Result(static_cast<std::size_t>(Size), L'\0');
  const int Written = MultiByteToWideChar(Page, 0, Bytes, IntLength, &Result[0], Size);
  if (Written <= 0)
    return {};
  Result.resize(static_cast<std::size_t>(Written));
  return Result;
}

std::string SystemMessage(unsigned long Code)
{
  // Holds 512 UTF-16 units; a longer system text makes FormatMessageW fail and falls through to
  // the numbered fallback below.
  wchar_t Buffer[512];
  const DWORD Flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD Size = static_cast<DWORD>(sizeof Buffer / sizeof Buffer[0]);
  const LANGID Language = UserLanguageJapanese() ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                                 : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  DWORD Length = FormatMessageW(Flags, nullptr, Code, Language, Buffer, Size, nullptr);
  // The requested language may lack a text for Code, so it retries with language 0, which lets the
  // system pick its own.
  if (Length == 0)
    Length = FormatMessageW(Flags, nullptr, Code, 0, Buffer, Size, nullptr);
  // System texts end in a line break and sometimes a space, which would show up inside the built
  // messages.
  while (Length > 0 &&
         (Buffer[Length - 1] == L'\r' || Buffer[Length - 1] == L'\n' || Buffer[Length - 1] == L' '))
    --Length;
  // For example, a code with no system text gives "system error 1234".
  if (Length == 0)
    return "system error " + std::to_string(Code);
  return WideToBytes(CP_UTF8, Buffer, Length);
}

} // namespace win32

using win32::BytesToWide;
using win32::SystemMessage;
using win32::WideToBytes;

std::string PathForMessage(const TPath& Path)
{
  return WideToBytes(CP_UTF8, Path.data(), Path.size());
}

std::string TSystemPlatform::WideToShiftJis(const char16_t* Text, std::size_t Length) const
{
  // Code page 932 by its number: on a system whose ANSI code page is
  // another, the thread's would give other bytes, which no kind of
  // Shift_JIS can carry.
  constexpr UINT ShiftJis = 932;
  std::string Bytes = WideToBytes(ShiftJis, reinterpret_cast<const wchar_t*>(Text), Length);
  // An empty result from non-empty input means the conversion failed; GetLastError is read before
  // anything else can overwrite it.
  if (Bytes.empty() && Length > 0)
    throw EPlatformError("cannot convert the text to code page 932", SystemMessage(GetLastError()));
  return Bytes;
}

void TSystemPlatform::UpperCase(char* Name, std::size_t Length) const
{
  while (Length > 0) {
    // CharUpperBuffA counts in DWORD, so a longer buffer is upper-cased in place in pieces of at
    // most MAXDWORD bytes.
    const DWORD Chunk = Length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(Length);
    CharUpperBuffA(Name, Chunk);
    Name += Chunk;
    Length -= Chunk;
  }
}

std::string TSystemPlatform::UserLanguage() const
{
  return std::string(PrimaryLanguageToCode(PRIMARYLANGID(GetUserDefaultUILanguage())));
}

std::string TSystemPlatform::DecodeAnsiToUtf8(std::string_view Bytes) const
{
  // Goes through UTF-16 because the thread's ANSI code page converts only to and from wide text.
  const std::wstring Wide = BytesToWide(CP_THREAD_ACP, Bytes.data(), Bytes.size());
  if (Wide.empty() && !Bytes.empty())
    throw EPlatformError("cannot decode the text from the ANSI code page",
                         SystemMessage(GetLastError()));
  return WideToBytes(CP_UTF8, Wide.data(), Wide.size());
}

} // namespace kestrova
