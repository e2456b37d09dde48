/*
 * Turns the wide command line into a TOptions in a single pass, then rejects combinations the host
 * does not take. An option that takes a value only matches when a further argument exists.
 * Otherwise it falls through to the plug-in path or to Usage, and since it starts with "--" it
 * always lands in Usage. Every bad value or combination goes to Usage, which ends the host with
 * exit code 2. After the loop the parameter buffer's bytes and size are settled together.
 */
#include "Options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "FilterInterface.h"
#include "Output.h"

namespace filterhost {

namespace {

// Fail exits the process, so callers need no handling after calling Usage.
[[noreturn]] void Usage()
{
  Fail("usage: filterhost [--table] [--text TEXT | --text-file FILE | --text-utf16 FILE | "
       "--null-text] [--calls N] [--pause] [--open] [--url-file FILE] [--memory] [--reload] "
       "[--resources] [--thread-code-page N] [--fail-alloc K] [--count-alloc] "
       "[--param-hex HEX | --param-null] [--param-size N] [--ui-language HEX] "
       "[--roaming-folder DIR | --no-roaming-folder] [--only EXPORT] [--short-read K] "
       "[--filter NAME] [--text-chunk N] [--menu-choose ID] [--fail-append-menu K] "
       "[--caret L,T,R,B] [--cursor X,Y] [--window L,T,R,B] [--work-area L,T,R,B] "
       "[--foreground-elsewhere] [--fail-call NAME]... [--real-shell] [--fail-shell CODE[,K]] "
       "[--system-language 0407] [--no-code-page N] [--fail-create CODE] [--fail-write CODE] "
       "[--fail-process CODE] [--fail-move CODE] [--fail-delete CODE] [--made-meanwhile FILE] "
       "PLUGIN | --hold FILE | --hold-read FILE",
       2);
}

// The whole file is read in 4096-byte pieces, and a file that cannot be opened ends the host with
// exit code 3.
std::string ReadFileBytes(const std::wstring& Path)
{
  std::FILE* File = _wfopen(Path.c_str(), L"rb");
  if (!File)
    Fail("cannot read the text file");
  std::string Bytes;
  char Buffer[4096];
  std::size_t Read;
  while ((Read = std::fread(Buffer, 1, sizeof Buffer, File)) > 0)
    Bytes.append(Buffer, Read);
  std::fclose(File);
  return Bytes;
}

// Bytes from hex pairs, or false when Hex is not made of whole pairs.
bool ParseHex(const std::wstring& Hex, std::string& Bytes)
{
  // Odd lengths are refused, and an empty string gives no bytes and succeeds.
  if (Hex.size() % 2 != 0)
    return false;
  Bytes.clear();
  for (std::size_t Index = 0; Index < Hex.size(); Index += 2) {
    int Byte = 0;
    // The digit table holds the upper-case digits, then the lower-case ones, and the position
    // modulo 16 gives the value in either case: 'b' is found at 27, and 27 % 16 = 11.
    for (const wchar_t Digit : {Hex[Index], Hex[Index + 1]}) {
      const wchar_t* Digits = L"0123456789ABCDEF0123456789abcdef";
      const wchar_t* Found = std::wcschr(Digits, Digit);
      // wcschr would find the terminator for a null digit, so a null digit is refused on its own.
      if (!Digit || !Found)
        return false;
      // For "4F" this gives 4 * 16 + 15 = 79.
      Byte = Byte * 16 + static_cast<int>((Found - Digits) % 16);
    }
    Bytes.push_back(static_cast<char>(Byte));
  }
  return true;
}

// A whole decimal number within Low..High, or false.
bool ParseNumber(const wchar_t* Text, long Low, long High, long& Value)
{
  wchar_t* End = nullptr;
  // errno is cleared so that an ERANGE from this wcstol call alone is seen.
  errno = 0;
  Value = std::wcstol(Text, &End, 10);
  // The text must be non-empty and used up entirely, so "" and "12x" fail; an overflow or a value
  // out of range fails too.
  return *Text && !*End && errno == 0 && Value >= Low && Value <= High;
}

// Count whole decimal numbers separated by commas, each an int, or false.
bool ParseNumbers(const std::wstring& Text, int Count, long* Values)
{
  std::size_t Start = 0;
  for (int Index = 0; Index < Count; ++Index) {
    // The last number runs to the end of the text, so "1,2,3" with a Count of 2 gives the field
    // "2,3", which fails.
    const std::size_t End = Index + 1 < Count ? Text.find(L',', Start) : Text.size();
    if (End == std::wstring::npos ||
        !ParseNumber(Text.substr(Start, End - Start).c_str(), INT_MIN, INT_MAX, Values[Index]))
      return false;
    Start = End + 1;
  }
  return true;
}

} // namespace

TOptions ParseOptions(int Argc, wchar_t** Argv)
{
  TOptions Options;
  for (int Index = 1; Index < Argc; ++Index) {
    const std::wstring Arg = Argv[Index];
    // Without a following argument, a value option matches no branch and ends in Usage.
    const bool HasValue = Index + 1 < Argc;
    if (Arg == L"--table")
      Options.Table = true;
    else if (Arg == L"--pause")
      Options.Pause = true;
    else if (Arg == L"--open")
      Options.Open = true;
    else if (Arg == L"--memory")
      Options.Memory = true;
    else if (Arg == L"--reload")
      Options.Reload = true;
    else if (Arg == L"--resources")
      Options.Resources = true;
    else if (Arg == L"--count-alloc")
      Options.CountAlloc = true;
    else if (Arg == L"--no-roaming-folder")
      Options.NoRoamingFolder = true;
    else if (Arg == L"--roaming-folder" && HasValue) {
      Options.RoamingFolder = true;
      Options.RoamingFolderPath = Argv[++Index];
    } else if (Arg == L"--fail-alloc" && HasValue) {
      // _wtoi gives 0 for text that is not a number, and the check below rejects that as well.
      Options.FailAlloc = _wtoi(Argv[++Index]);
      if (Options.FailAlloc < 1)
        Usage();
    } else if (Arg == L"--url-file" && HasValue)
      Options.UrlFile = Argv[++Index];
    else if (Arg == L"--null-text")
      Options.HasText = Options.NullText = true;
    else if (Arg == L"--text" && HasValue) {
      Options.HasText = true;
      Options.TextValue = Argv[++Index];
    } else if (Arg == L"--text-file" && HasValue) {
      Options.HasText = true;
      // The text file is taken as UTF-8.
      Options.TextValue = FromUtf8(ReadFileBytes(Argv[++Index]));
    } else if (Arg == L"--text-utf16" && HasValue) {
      Options.HasText = true;
      Options.Utf16File = Argv[++Index];
    } else if (Arg == L"--calls" && HasValue) {
      Options.CallsGiven = true;
      // Calls is not checked here; the check after the loop refuses values below 1.
      Options.Calls = _wtoi(Argv[++Index]);
    } else if (Arg == L"--thread-code-page" && HasValue) {
      Options.ThreadCodePage = static_cast<UINT>(_wtoi(Argv[++Index]));
      if (Options.ThreadCodePage == 0)
        Usage();
    } else if (Arg == L"--param-hex" && HasValue && !Options.ParamGiven) {
      Options.ParamGiven = true;
      if (!ParseHex(Argv[++Index], Options.ParamBytes))
        Usage();
    } else if (Arg == L"--param-null" && !Options.ParamGiven) {
      Options.ParamGiven = Options.ParamNull = true;
      Options.ParamBytes.clear();
    } else if (Arg == L"--param-size" && HasValue) {
      long Size;
      if (!ParseNumber(Argv[++Index], INT_MIN, INT_MAX, Size))
        Usage();
      Options.ParamSizeGiven = true;
      Options.ParamSize = static_cast<int>(Size);
    } else if (Arg == L"--ui-language" && HasValue) {
      // The value is read as hex with no check of where it ends, so "0407" gives 0x407, and text
      // that is not hex gives 0, which is refused.
      Options.UiLanguage = static_cast<LANGID>(std::wcstoul(Argv[++Index], nullptr, 16));
      if (Options.UiLanguage == 0)
        Usage();
    } else if (Arg == L"--only" && HasValue) {
      Options.Only = ToUtf8(Argv[++Index]);
      if (Options.Only.empty())
        Usage();
    } else if (Arg == L"--short-read" && HasValue) {
      Options.ShortRead = _wtoi(Argv[++Index]);
      if (Options.ShortRead < 1)
        Usage();
    } else if (Arg == L"--filter" && HasValue) {
      Options.Filter = ToUtf8(Argv[++Index]);
      if (Options.Filter.empty())
        Usage();
    } else if (Arg == L"--text-chunk" && HasValue) {
      long Units;
      if (!ParseNumber(Argv[++Index], 1, INT_MAX, Units))
        Usage();
      Options.TextChunk = static_cast<int>(Units);
    } else if (Arg == L"--menu-choose" && HasValue) {
      long Id;
      if (!ParseNumber(Argv[++Index], 1, INT_MAX, Id))
        Usage();
      Options.MenuChoice = static_cast<UINT>(Id);
    } else if (Arg == L"--fail-append-menu" && HasValue) {
      long Nth;
      if (!ParseNumber(Argv[++Index], 1, INT_MAX, Nth))
        Usage();
      Options.FailAppendMenu = static_cast<int>(Nth);
    } else if (Arg == L"--caret" && HasValue) {
      long Edges[4];
      if (!ParseNumbers(Argv[++Index], 4, Edges))
        Usage();
      Options.Caret = true;
      Options.CaretRect = {Edges[0], Edges[1], Edges[2], Edges[3]};
    } else if (Arg == L"--cursor" && HasValue) {
      long Point[2];
      if (!ParseNumbers(Argv[++Index], 2, Point))
        Usage();
      Options.Cursor = {Point[0], Point[1]};
    } else if ((Arg == L"--window" || Arg == L"--work-area") && HasValue) {
      long Edges[4];
      if (!ParseNumbers(Argv[++Index], 4, Edges))
        Usage();
      (Arg == L"--window" ? Options.Window : Options.WorkArea) = {Edges[0], Edges[1], Edges[2],
                                                                  Edges[3]};
    } else if (Arg == L"--foreground-elsewhere") {
      Options.ForegroundElsewhere = true;
    } else if (Arg == L"--fail-call" && HasValue) {
      const std::string Name = ToUtf8(Argv[++Index]);
      bool Known = false;
      // Only these function names are accepted for --fail-call.
      for (const char* Served :
           {"GetGUIThreadInfo", "ClientToScreen", "GetClientRect", "GetWindowRect", "GetCursorPos",
            "MonitorFromPoint", "GetMonitorInfoW"})
        Known = Known || Name == Served;
      if (!Known)
        Usage();
      Options.FailingCalls.push_back(Name);
    } else if (Arg == L"--real-shell") {
      Options.RealShell = true;
    } else if (Arg == L"--system-language" && HasValue) {
      // German is the one language without English or Japanese the host
      // has the system's texts of.
      if (std::wcscmp(Argv[++Index], L"0407") != 0)
        Usage();
      Options.GermanTexts = true;
    } else if (Arg == L"--no-code-page" && HasValue) {
      long Page;
      if (!ParseNumber(Argv[++Index], 1, 65535, Page))
        Usage();
      Options.NoCodePage = static_cast<UINT>(Page);
    } else if (Arg == L"--fail-shell" && HasValue) {
      // CODE, or CODE,K: an error code (1 and up), and the call that fails.
      const std::wstring Value = Argv[++Index];
      const std::size_t Comma = Value.find(L',');
      long Code, At = 0;
      // "5" gives Code 5 with At 0, meaning every call fails; "5,2" fails only the second call.
      if (!ParseNumber(Value.substr(0, Comma).c_str(), 1, LONG_MAX, Code) ||
          (Comma != std::wstring::npos &&
           !ParseNumber(Value.substr(Comma + 1).c_str(), 1, INT_MAX, At)))
        Usage();
      Options.FailShellCode = static_cast<DWORD>(Code);
      Options.FailShellAt = static_cast<int>(At);
    } else if ((Arg == L"--fail-create" || Arg == L"--fail-write" || Arg == L"--fail-process" ||
                Arg == L"--fail-move" || Arg == L"--fail-delete") &&
               HasValue) {
      long Code;
      if (!ParseNumber(Argv[++Index], 1, LONG_MAX, Code))
        Usage();
      (Arg == L"--fail-create"   ? Options.FailCreateCode
       : Arg == L"--fail-write"  ? Options.FailWriteCode
       : Arg == L"--fail-move"   ? Options.FailMoveCode
       : Arg == L"--fail-delete" ? Options.FailDeleteCode
                                 : Options.FailProcessCode) = static_cast<DWORD>(Code);
    } else if (Arg == L"--made-meanwhile" && HasValue) {
      Options.MadeMeanwhile = Argv[++Index];
    } else if ((Arg == L"--hold" || Arg == L"--hold-read") && HasValue) {
      Options.HoldForReading = Arg == L"--hold-read";
      Options.HoldFile = Argv[++Index];
    } else if (Arg.rfind(L"--", 0) != 0 && Options.Plugin.empty())
      Options.Plugin = Arg;
    else
      Usage();
  }
  // Comparing the two emptinesses refuses both a hold file with a plug-in and neither of them.
  if (Options.HoldFile.empty() == Options.Plugin.empty() || Options.Calls < 1 ||
      (Options.RoamingFolder && Options.NoRoamingFolder))
    Usage();
  // Without --param-size, the size follows the bytes, so it is 256 by default. A size given
  // without parameter bytes makes that many zero bytes, with a negative size giving none. When
  // both are given, each is kept as stated.
  if (!Options.ParamSizeGiven)
    Options.ParamSize = static_cast<int>(Options.ParamBytes.size());
  else if (!Options.ParamGiven)
    Options.ParamBytes.assign(Options.ParamSize > 0 ? Options.ParamSize : 0, '\0');
  // Only the filter takes a text; the table is read through its export alone.
  const bool OnlyFilter = Options.Only != EnumName && Options.Only != VersionName;
  // Under --only, a text is required exactly when the export is a filter, and --table is refused.
  if (!Options.Only.empty() && (Options.Table || Options.HasText != OnlyFilter))
    Usage();
  // The filter of a name is looked up in the table, which --only skips, to
  // be applied to a text.
  if (!Options.Filter.empty() && (!Options.Only.empty() || !Options.HasText))
    Usage();
  // The pieces of a text make the calls.
  if (Options.TextChunk > 0 && (!Options.HasText || Options.NullText || Options.CallsGiven))
    Usage();
  // Wine's shell opens the URL, and nothing records it.
  if (Options.RealShell && (Options.Open || !Options.UrlFile.empty() || Options.FailShellCode))
    Usage();
  return Options;
}

} // namespace filterhost
