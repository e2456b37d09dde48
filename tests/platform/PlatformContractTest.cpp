// The platform's contract (Platform.h), one table for both sides: built
// natively it checks the native stand-in (tests/support), cross-built with
// MinGW and run under Wine the real Win32 side, its UTF-16 paths included.
// Where the contract lets the sides differ (share modes, the best fit of a
// character), a row says what each gives. The environment is pinned by
// CTest: the Japanese locale (code page 932), a home of the build's own, and
// a scratch folder under the working folder, one per test.
//
// What the platform starts (the editor on a file, the program the shell has
// for an address or a file) is this program itself, in its recording mode:
// started with one argument and RecordVariable naming a file, it appends the
// argument to that file, in UTF-8 on a line, and ends. Nothing else is ever
// started: natively the shell's xdg-open is a script of the test's own, and
// under Wine the shell's programs are registered by the test for a scheme
// and a file type of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/SystemPlatform.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool Windows = true;
#define KESTROVA_PATH_TEXT(Text) L##Text
constexpr const wchar_t* ExecutableName = L"platform_contract_tests.exe";
constexpr const wchar_t* RecordVariable = L"KESTROVA_CONTRACT_RECORD";
#else
constexpr bool Windows = false;
#define KESTROVA_PATH_TEXT(Text) Text
constexpr const char* ExecutableName = "platform_contract_tests";
constexpr const char* RecordVariable = "KESTROVA_CONTRACT_RECORD";
#endif

// Sets the environment variable Name to Value, or removes it (null), for
// this process and what it starts.
void SetVariable(const TPathChar* Name, const TPathChar* Value)
{
#ifdef _WIN32
  SetEnvironmentVariableW(Name, Value);
#else
  if (Value)
    setenv(Name, Value, 1);
  else
    unsetenv(Name);
#endif
}

// The value of the environment variable Name; empty when it is not set.
TPath Variable(const TPathChar* Name)
{
#ifdef _WIN32
  const wchar_t* const Value = _wgetenv(Name);
#else
  const char* const Value = std::getenv(Name);
#endif
  return Value ? TPath(Value) : TPath();
}

// A folder of the test's own under the working folder, emptied before and
// removed after, with the files a row needs.
class TPlatformContract : public testing::Test {
protected:
  void SetUp() override
  {
    const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
    Folder = fs::current_path() / "scratch" /
             (std::string(Info->test_suite_name()) + "." + Info->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override
  {
    SetVariable(RecordVariable, nullptr);
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
  }

  // The path of Name (UTF-8) in the folder, as the platform takes it.
  TPath PathOf(const std::string& Name) const { return (Folder / fs::u8path(Name)).native(); }

  TPath Write(const std::string& Name, const std::string& Bytes) const
  {
    std::ofstream(Folder / fs::u8path(Name), std::ios::binary) << Bytes;
    return PathOf(Name);
  }

  // The whole content of the file Name, or nothing.
  std::string Content(const std::string& Name) const
  {
    std::ifstream File(Folder / fs::u8path(Name), std::ios::binary);
    std::ostringstream Bytes;
    Bytes << File.rdbuf();
    return Bytes.str();
  }

  // Has what this program starts record its argument in the folder.
  void StartRecording() const { SetVariable(RecordVariable, PathOf("record.txt").c_str()); }

  // The arguments recorded, one per line, once there are Count of them: a
  // program the platform does not wait for (the Win32 side's) records it a
  // moment later. Gives what there is after a minute.
  std::string Recorded(std::size_t Count) const
  {
    for (int Tries = 0; Tries < 600; ++Tries) {
      const std::string Lines = Content("record.txt");
      std::size_t Ends = 0;
      for (const char Byte : Lines)
        Ends += Byte == '\n';
      if (Ends >= Count)
        return Lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Content("record.txt");
  }

  fs::path Folder;
  const TSystemPlatform Platform{};
};

std::string AllBytes()
{
  std::string Bytes;
  for (int Byte = 0; Byte < 256; ++Byte)
    Bytes += static_cast<char>(Byte);
  return Bytes;
}

// Files that the platform reads or writes whole: every byte value, none, a
// name outside code page 932 (with a space), and a zero-filled one of many
// blocks.
struct TFileCase {
  std::string Name;
  std::string Bytes;
};
std::vector<TFileCase> FileCases()
{
  return {
      {"bytes.ini", AllBytes()},
      {"empty.ini", ""},
      {"東京 𠮷.ini", "[General]\r\n"},
      {"large.ini", std::string(100000, '\0') + "end"},
  };
}

} // namespace

TEST_F(TPlatformContract, WideToShiftJisGivesCodePage932)
{
  const struct {
    std::u16string Text;
    std::string Bytes;
  } Cases[] = {
      {u"", ""},
      {u"abc~\\", "abc~\\"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"東京", "\x93\x8C\x8B\x9E"},
      {u"ｱ", "\xB1"},
      {u"①髙～", "\x87\x40\xFB\xFC\x81\x60"},
      // No code, and no best fit in Windows' table either: the default
      // character, as for a lone surrogate half.
      {u"한", "?"},
      {u"a\xD800z", "a?z"},
      // A character past U+FFFF: one default character per code unit.
      {u"😀", "??"},
      // The code points of the single bytes 80, A0 and FD to FF.
      {u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xA0\xFD\xFE\xFF"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Platform.WideToShiftJis(Case.Text.data(), Case.Text.size()), Case.Bytes)
        << testing::PrintToString(Case.Bytes);
  }
}

TEST_F(TPlatformContract, DecodeAnsiToUtf8ReadsCodePage932)
{
  const struct {
    std::string Bytes;
    std::string Utf8;
  } Cases[] = {
      {"", ""},
      {"abc~\\", "abc~\\"},
      {"\x93\x8C\x8B\x9E", "東京"},
      {"\xB1", "ｱ"},
      {"\x87\x40\xFB\xFC\x81\x60", "①髙～"},
      // A lead byte without its second byte.
      {"a\x81", "a・"},
      // The single bytes Windows maps to U+0080 and to the private use area.
      {"\x80\xA0\xFD\xFE\xFF", "\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Platform.DecodeAnsiToUtf8(Case.Bytes), Case.Utf8)
        << testing::PrintToString(Case.Bytes);
}

TEST_F(TPlatformContract, UpperCaseFoldsAsTheSystemDoes)
{
  const struct {
    std::string Name;
    std::string Upper;
  } Cases[] = {
      // The letters at both ends and their neighbours.
      {"`az{@AZ[", "`AZ{@AZ["},
      // Double-byte characters without an upper case (あ, 82 A0), with a
      // lower-case letter for a second byte (ッ, 83 62) or a backslash (表,
      // 95 5C), then a one-byte katakana (ｶ, B6) and a letter.
      {"\x82\xA0\x83\x62\x95\x5C\xB6z", "\x82\xA0\x83\x62\x95\x5C\xB6Z"},
      // Full-width Latin, Greek and Cyrillic letters at both ends, and the
      // small Roman numerals, which both of their codes fold to the NEC row.
      // ａｚαωаёнояⅰⅹ to ＡＺΑΩАЁНОЯⅠⅩ.
      {"\x82\x81\x82\x9A\x83\xBF\x83\xD6\x84\x70\x84\x76\x84\x7E\x84\x80\x84\x91\xEE\xEF\xEE\xF8",
       "\x82\x60\x82\x79\x83\x9F\x83\xB6\x84\x40\x84\x46\x84\x4E\x84\x4F\x84\x60\x87\x54\x87\x5D"},
      {"\xEE\xEF\xEE\xF8\xFA\x40\xFA\x49", "\x87\x54\x87\x5D\x87\x54\x87\x5D"},
      // A lead byte at the end, alone.
      {"a\x82", "A\x82"},
  };
  for (const auto& Case : Cases) {
    std::string Name = Case.Name;
    Platform.UpperCase(Name.data(), Name.size());
    EXPECT_EQ(Name, Case.Upper) << testing::PrintToString(Case.Name);
  }
}

TEST_F(TPlatformContract, HostDirectoryHoldsTheExecutable)
{
  const TPath Directory = Platform.HostDirectory();
  ASSERT_FALSE(Directory.empty());
  EXPECT_EQ(Directory.back(), PathSeparator);
  EXPECT_TRUE(fs::path(Directory).is_absolute()) << PathForMessage(Directory);
  EXPECT_TRUE(Platform.IsRegularFile(Directory + ExecutableName)) << PathForMessage(Directory);
}

TEST_F(TPlatformContract, RoamingDataDirectoryIsTheUsersFolderWithOneSeparator)
{
  // The folder the environment names: APPDATA, which Wine sets from the
  // same known folder, or the XDG configuration folder.
#ifdef _WIN32
  const wchar_t* const Named = _wgetenv(L"APPDATA");
  const TPath Expected = Named ? TPath(Named) + L'\\' : TPath();
#else
  const char* const Named = std::getenv("XDG_CONFIG_HOME");
  const TPath Expected = Named ? TPath(Named) + '/' : TPath();
#endif
  ASSERT_FALSE(Expected.empty()) << "the test's environment names no roaming folder";
  EXPECT_EQ(PathForMessage(Platform.RoamingDataDirectory()), PathForMessage(Expected));
}

TEST_F(TPlatformContract, IsRegularFileIsTrueForFilesOnly)
{
  Write("file.ini", "x");
  Write("empty.ini", "");
  Write("東京.ini", "x");
  Write("𠮷.ini", "x");
  fs::create_directory(Folder / "folder.ini");
  const struct {
    TPath Path;
    bool Regular;
  } Cases[] = {
      {PathOf("file.ini"), true},
      {PathOf("empty.ini"), true},
      {PathOf("東京.ini"), true},
      {PathOf("𠮷.ini"), true},
      {PathOf("folder.ini"), false},
      {PathOf("missing.ini"), false},
      {PathOf("missing") + PathSeparator + KESTROVA_PATH_TEXT("file.ini"), false},
      {TPath(), false},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Platform.IsRegularFile(Case.Path), Case.Regular) << PathForMessage(Case.Path);
}

TEST_F(TPlatformContract, ReadWholeFileGivesEveryByte)
{
  for (const TFileCase& Case : FileCases())
    EXPECT_EQ(Platform.ReadWholeFile(Write(Case.Name, Case.Bytes)), Case.Bytes) << Case.Name;
}

TEST_F(TPlatformContract, ReadWholeFileThatFailsNamesThePathAndTheReason)
{
  fs::create_directory(Folder / "東京");
  const TPath Cases[] = {PathOf("missing.ini"), PathOf("東京")};
  for (const TPath& Path : Cases) {
    try {
      Platform.ReadWholeFile(Path);
      ADD_FAILURE() << PathForMessage(Path) << " was read";
    } catch (const EFileReadError& Error) {
      const std::string What = Error.what();
      EXPECT_NE(What.find(PathForMessage(Path)), std::string::npos) << What;
      EXPECT_NE(What.find(Error.Reason()), std::string::npos) << What;
      ASSERT_FALSE(Error.Reason().empty()) << What;
      // The system's text without its line end.
      EXPECT_NE(Error.Reason().back(), '\n') << What;
      EXPECT_NE(Error.Reason().back(), ' ') << What;
    }
  }
}

TEST_F(TPlatformContract, ReadWholeFileReadsNoFilePastTheLimit)
{
  const struct {
    std::uint64_t Size;
    bool Read;
  } Cases[] = {
      {ReadableFileLimit - 1, true},
      {ReadableFileLimit, true},
      {ReadableFileLimit + 1, false},
      {ReadableFileLimit * 4096, false}, // 4 GiB: made sparse, never held
  };
  for (const auto& Case : Cases) {
    const TPath Path = Write("big.ini", "");
    fs::resize_file(Folder / "big.ini", Case.Size);
    try {
      EXPECT_EQ(Platform.ReadWholeFile(Path).size(), Case.Size);
      EXPECT_TRUE(Case.Read) << Case.Size;
    } catch (const EFileTooLargeError& Error) {
      EXPECT_FALSE(Case.Read) << Case.Size;
      EXPECT_EQ(Error.Size(), Case.Size);
      EXPECT_NE(std::string(Error.what()).find(PathForMessage(Path)), std::string::npos)
          << Error.what();
    }
  }
}

TEST_F(TPlatformContract, WriteNewFileMakesItWholeAndNeverReplaces)
{
  // Each row in a folder of its own: what stands there first, then what
  // the call gives and what the folder holds afterwards. Nothing of a
  // temporary copy is ever left.
  const std::string Bytes = AllBytes() + std::string(70000, 'z');
  const struct {
    const char* Name;
    std::string FileBefore;      // the file at the path; "-": none, "/": a folder
    std::string TemporaryBefore; // a file left at the first temporary name; "-": none
    int Outcome;                 // 1 made, 0 a file stood there, -1 EFileError
    std::string FileAfter;       // as FileBefore
  } Cases[] = {
      {"nothing there", "-", "-", 1, Bytes},
      {"a file there, made meanwhile: kept", "mine", "-", 0, "mine"},
      {"an empty file there: kept", "", "-", 0, ""},
      {"a folder there", "/", "-", -1, "/"},
      {"a copy left by an earlier failure: the next name", "-", "old", 1, Bytes},
  };
  int Row = 0;
  for (const auto& Case : Cases) {
    const std::string Sub = "row" + std::to_string(++Row);
    fs::create_directory(Folder / Sub);
    const TPath Path = PathOf(Sub + "/東京.ini");
    if (Case.FileBefore == "/")
      fs::create_directory(Folder / Sub / fs::u8path("東京.ini"));
    else if (Case.FileBefore != "-")
      Write(Sub + "/東京.ini", Case.FileBefore);
    if (Case.TemporaryBefore != "-")
      Write(Sub + "/東京.ini.1.tmp", Case.TemporaryBefore);
    int Outcome = -1;
    try {
      Outcome = Platform.WriteNewFile(Path, Bytes) ? 1 : 0;
    } catch (const EFileError& Error) {
      EXPECT_FALSE(Error.Reason().empty()) << Case.Name;
    }
    EXPECT_EQ(Outcome, Case.Outcome) << Case.Name;
    if (Case.FileAfter == "/")
      EXPECT_TRUE(fs::is_directory(Folder / Sub / fs::u8path("東京.ini"))) << Case.Name;
    else
      EXPECT_EQ(Platform.ReadWholeFile(Path), Case.FileAfter) << Case.Name;
    std::vector<std::string> Left;
    for (const auto& Entry : fs::directory_iterator(Folder / Sub))
      Left.push_back(Entry.path().filename().u8string());
    std::sort(Left.begin(), Left.end());
    std::vector<std::string> Expected{"東京.ini"};
    if (Case.TemporaryBefore != "-")
      Expected.push_back("東京.ini.1.tmp");
    EXPECT_EQ(Left, Expected) << Case.Name;
  }
  // No folder to make it in.
  EXPECT_THROW(Platform.WriteNewFile(PathOf("missing/東京.ini"), Bytes), EFileError);
}

TEST_F(TPlatformContract, ReadWholeFileOfAFileHeldForWritingFailsWhereThereAreShareModes)
{
  const TPath Path = Write("held.ini", "[General]\n");
  std::ofstream Writer(Folder / "held.ini", std::ios::binary | std::ios::app);
  ASSERT_TRUE(Writer.is_open());
  if (Windows)
    EXPECT_THROW(Platform.ReadWholeFile(Path), EFileReadError);
  else
    EXPECT_EQ(Platform.ReadWholeFile(Path), "[General]\n");
}

TEST_F(TPlatformContract, PathForMessageIsUtf8)
{
  const struct {
    TPath Path;
    std::string Utf8;
  } Cases[] = {
      {KESTROVA_PATH_TEXT("C:\\Tools\\Kestrova.ini"), "C:\\Tools\\Kestrova.ini"},
      {PathOf("東京") + PathSeparator,
       (Folder / fs::u8path("東京")).u8string() + (Windows ? "\\" : "/")},
      {TPath(), ""},
#ifdef _WIN32
      {L"a\xD800z", "a\xEF\xBF\xBDz"},
#endif
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(PathForMessage(Case.Path), Case.Utf8);
}

TEST_F(TPlatformContract, DirectoryPartEndsAtTheLastSeparator)
{
  // Wide paths as the Win32 side cuts them, with its separators "\" and ":"
  // (表 is 0x8868 in UTF-16, no separator in it), and a POSIX path.
  const struct {
    std::wstring Path;
    std::wstring Directory;
  } WideCases[] = {
      {L"C:\\Tools\\表.exe", L"C:\\Tools\\"},
      {L"\\\\?\\C:\\a\\b.exe", L"\\\\?\\C:\\a\\"},
      {L"\\\\server\\share\\host.exe", L"\\\\server\\share\\"},
      {L"C:host.exe", L"C:"},
      {L"host.exe", L""},
  };
  for (const auto& Case : WideCases)
    EXPECT_EQ(DirectoryPart<wchar_t>(Case.Path, L"\\:"), Case.Directory);
  EXPECT_EQ(DirectoryPart<char>("/usr/bin/host", "/"), "/usr/bin/");
  EXPECT_EQ(DirectoryPart<char>("host", "/"), "");
}

TEST_F(TPlatformContract, TheSystemIsAsTheTestsPinIt)
{
  // Japanese, by the locale CTest sets; Wine for the Win32 side, which the
  // tests run under Wine alone.
  EXPECT_EQ(Platform.UserLanguage(), "ja");
  EXPECT_TRUE(Platform.UserLanguageIsJapanese());
  EXPECT_EQ(Platform.RunsUnderWine(), Windows);
}

namespace {

// Runs Call, which is to fail with TError naming Named (a path or an
// address, in UTF-8) and the system's reason.
template <class TError, class TCall>
void ExpectFailure(TCall Call, const std::string& Named)
{
  try {
    Call();
    ADD_FAILURE() << Named << " did not fail";
  } catch (const TError& Error) {
    const std::string What = Error.what();
    EXPECT_NE(What.find(Named), std::string::npos) << What;
    EXPECT_FALSE(Error.Reason().empty()) << What;
    EXPECT_NE(What.find(Error.Reason()), std::string::npos) << What;
  }
}

} // namespace

TEST_F(TPlatformContract, MakeFolderMakesOneAndTakesOneThatStands)
{
  // Made, then made again, which changes nothing.
  const TPath Made = PathOf("東京 𠮷");
  Platform.MakeFolder(Made);
  EXPECT_TRUE(fs::is_directory(Made));
  Write("東京 𠮷/inside.ini", "x");
  Platform.MakeFolder(Made);
  EXPECT_EQ(Content("東京 𠮷/inside.ini"), "x");

  // A file standing there, or no parent: nothing made.
  Write("file", "old");
  ExpectFailure<EFileError>([&] { Platform.MakeFolder(PathOf("file")); },
                            PathForMessage(PathOf("file")));
  EXPECT_EQ(Content("file"), "old");
  const TPath Orphan = PathOf("missing") + PathSeparator + KESTROVA_PATH_TEXT("folder");
  ExpectFailure<EFileError>([&] { Platform.MakeFolder(Orphan); }, PathForMessage(Orphan));
  EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(TPlatformContract, WriteNewFileMakesTheFileWithEveryByte)
{
  for (const TFileCase& Case : FileCases()) {
    Platform.WriteNewFile(PathOf(Case.Name), Case.Bytes);
    EXPECT_EQ(Content(Case.Name), Case.Bytes) << Case.Name;
  }
}

TEST_F(TPlatformContract, OpenInHostStartsTheHostOnTheFileWhole)
{
  // The host here is this program, which records the one argument it is
  // started with. Paths with spaces, characters outside code page 932, and
  // one longer than MAX_PATH (260): each arrives as one argument, whole.
  StartRecording();
  const std::string Long = std::string(100, 'l') + "/" + std::string(100, 'o') + "/" +
                           std::string(100, 'n') + "/settings.ini";
  const std::string Names[] = {"Kestrova.ini", "my settings/Kestrova.ini", "東京 𠮷/Kestrova.ini",
                               Long};
  std::string Expected;
  for (const std::string& Name : Names) {
    const TPath File = PathOf(Name);
    Platform.OpenInHost(File);
    Expected += PathForMessage(File) + "\n";
    EXPECT_EQ(Recorded(std::count(Expected.begin(), Expected.end(), '\n')), Expected);
  }
}

#ifdef _WIN32
namespace {

// A scheme and a file type whose program is this program, registered where
// Wine's shell looks (HKLM\Software\Classes) for the test's life.
class TRegisteredStandIns {
public:
  TRegisteredStandIns()
  {
    wchar_t Executable[MAX_PATH * 4];
    const DWORD Length = GetModuleFileNameW(nullptr, Executable, MAX_PATH * 4);
    const std::wstring Command = L"\"" + std::wstring(Executable, Length) + L"\" \"%1\"";
    Set(L"kestrova-contract", L"URL Protocol", L"");
    Set(L"kestrova-contract\\shell\\open\\command", nullptr, Command);
    Set(L".kestrova-contract", nullptr, L"KestrovaContract.File");
    Set(L"KestrovaContract.File\\shell\\open\\command", nullptr, Command);
  }
  ~TRegisteredStandIns()
  {
    for (const wchar_t* Key :
         {L"kestrova-contract", L".kestrova-contract", L"KestrovaContract.File"})
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\") + Key).c_str());
  }
  TRegisteredStandIns(const TRegisteredStandIns&) = delete;
  TRegisteredStandIns& operator=(const TRegisteredStandIns&) = delete;

private:
  static void Set(const std::wstring& Key, const wchar_t* Name, const std::wstring& Value)
  {
    HKEY Opened;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + Key).c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &Opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(Opened, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                             static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(Opened);
  }
};

} // namespace
#endif

TEST_F(TPlatformContract, TheShellOpensWithItsProgramOrSaysWhyNot)
{
  // The program for the address and the file: natively xdg-open, here a
  // script of the test's own that records its argument and ends with the
  // status its name gives; under Wine this program, registered for a scheme
  // and a file type.
  StartRecording();
#ifdef _WIN32
  const TRegisteredStandIns Registered;
  const std::string Url = "kestrova-contract:search?q=%E6%9D%B1 a";
  const std::string NoProgram = "kestrova-contract-none:search";
  const TPath File = Write("東京 𠮷.kestrova-contract", "x");
  const TPath NoType = Write("東京.kestrova-contract-none", "x");
#else
  const std::string Url = "https://example.test/search?q=%E6%9D%B1 a";
  const auto Program = [&](const std::string& Name, int Status) {
    fs::create_directories(Folder / Name);
    std::ofstream(Folder / Name / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$KESTROVA_CONTRACT_RECORD\"\nexit " << Status
        << "\n";
    fs::permissions(Folder / Name / "xdg-open", fs::perms::owner_all);
    return PathOf(Name);
  };
  const TPath Opens = Program("opens", 0), Refuses = Program("refuses", 3);
  const TPath SavedPath = Variable("PATH");
  const TPath File = Write("東京 𠮷.ini", "x");
  SetVariable("PATH", Opens.c_str());
#endif
  Platform.OpenUrl(0, Url);
  EXPECT_EQ(Recorded(1), Url + "\n");
  Platform.OpenWithShell(File, 0);
  EXPECT_EQ(Recorded(2), Url + "\n" + PathForMessage(File) + "\n");

#ifdef _WIN32
  ExpectFailure<EShellError>([&] { Platform.OpenUrl(0, NoProgram); }, NoProgram);
  ExpectFailure<EFileError>([&] { Platform.OpenWithShell(NoType, 0); }, PathForMessage(NoType));
#else
  // A program that fails, and none at all.
  for (const TPath& Programs : {Refuses, PathOf("none")}) {
    SetVariable("PATH", Programs.c_str());
    ExpectFailure<EShellError>([&] { Platform.OpenUrl(0, Url); }, Url);
    ExpectFailure<EFileError>([&] { Platform.OpenWithShell(File, 0); }, PathForMessage(File));
  }
  SetVariable("PATH", SavedPath.c_str());
#endif
}

// The program's own start: the tests, or, started by the platform with one
// argument while RecordVariable names a file, the recording of that
// argument.
#ifdef _WIN32
// NOLINTNEXTLINE(readability-identifier-naming): the name the C run-time calls
int wmain(int Count, wchar_t** Arguments)
#else
int main(int Count, char** Arguments)
#endif
{
  const TPath Record = Variable(RecordVariable);
  if (Count == 2 && !Record.empty()) {
    std::ofstream(fs::path(Record), std::ios::binary | std::ios::app)
        << fs::path(Arguments[1]).u8string() << "\n";
    return 0;
  }
  testing::InitGoogleTest(&Count, Arguments);
  return RUN_ALL_TESTS();
}
