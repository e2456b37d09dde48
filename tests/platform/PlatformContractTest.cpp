// The platform's contract (Platform.h), one table for both sides: built
// natively it checks the POSIX side, cross-built with MinGW and run under
// Wine the real Win32 side, its UTF-16 paths included. Where the contract
// lets the sides differ (share modes, the best fit of a character), a row
// says what each gives. The environment is pinned by CTest: the Japanese
// locale (code page 932), a home of the build's own, and a scratch folder
// under the working folder, one per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/SystemPlatform.h"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool Windows = true;
#define KESTROVA_PATH_TEXT(Text) L##Text
constexpr const wchar_t* ExecutableName = L"platform_contract_tests.exe";
#else
constexpr bool Windows = false;
#define KESTROVA_PATH_TEXT(Text) Text
constexpr const char* ExecutableName = "platform_contract_tests";
#endif

// A folder of the test's own under the working folder, emptied before and
// removed after, with the files a row needs.
class PlatformContract : public testing::Test {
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

} // namespace

TEST_F(PlatformContract, WideToShiftJisGivesCodePage932)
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

TEST_F(PlatformContract, DecodeAnsiToUtf8ReadsCodePage932)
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

TEST_F(PlatformContract, UpperCaseFoldsAsTheSystemDoes)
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

TEST_F(PlatformContract, HostDirectoryHoldsTheExecutable)
{
  const TPath Directory = Platform.HostDirectory();
  ASSERT_FALSE(Directory.empty());
  EXPECT_EQ(Directory.back(), PathSeparator);
  EXPECT_TRUE(fs::path(Directory).is_absolute()) << PathForMessage(Directory);
  EXPECT_TRUE(Platform.IsRegularFile(Directory + ExecutableName)) << PathForMessage(Directory);
}

TEST_F(PlatformContract, RoamingDataDirectoryIsTheUsersFolderWithOneSeparator)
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

TEST_F(PlatformContract, IsRegularFileIsTrueForFilesOnly)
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

TEST_F(PlatformContract, ReadWholeFileGivesEveryByte)
{
  const struct {
    std::string Name;
    std::string Bytes;
  } Cases[] = {
      {"bytes.ini", AllBytes()},
      {"empty.ini", ""},
      {"東京.ini", "[General]\r\n"},
      {"𠮷.ini", std::string(100000, '\0') + "end"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Platform.ReadWholeFile(Write(Case.Name, Case.Bytes)), Case.Bytes) << Case.Name;
}

TEST_F(PlatformContract, ReadWholeFileThatFailsNamesThePathAndTheReason)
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

TEST_F(PlatformContract, ReadWholeFileOfAFileHeldForWritingFailsWhereThereAreShareModes)
{
  const TPath Path = Write("held.ini", "[General]\n");
  std::ofstream Writer(Folder / "held.ini", std::ios::binary | std::ios::app);
  ASSERT_TRUE(Writer.is_open());
  if (Windows)
    EXPECT_THROW(Platform.ReadWholeFile(Path), EFileReadError);
  else
    EXPECT_EQ(Platform.ReadWholeFile(Path), "[General]\n");
}

TEST_F(PlatformContract, PathForMessageIsUtf8)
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

TEST_F(PlatformContract, DirectoryPartEndsAtTheLastSeparator)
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

TEST_F(PlatformContract, TheSystemIsAsTheTestsPinIt)
{
  // Japanese, by the locale CTest sets; Wine for the Win32 side, which the
  // tests run under Wine alone.
  EXPECT_EQ(Platform.UserLanguage(), "ja");
  EXPECT_TRUE(Platform.UserLanguageIsJapanese());
  EXPECT_EQ(Platform.RunsUnderWine(), Windows);
}
