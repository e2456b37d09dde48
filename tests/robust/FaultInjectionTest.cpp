// Every way a search can fail part-way: each platform call failing in turn,
// each allocation failing in turn (operator new and the conversions' calloc
// stores alike). For every failure point the command must end by exception,
// with nothing opened and every block it allocated released; the exported
// filter must return 0 with nothing escaping. Platform answers at the edge
// of their contract (a failed conversion, no host directory) still give one
// search. In the sanitizer build, LeakSanitizer and AddressSanitizer
// check the same paths, and valgrind does in the main build.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationFaults.h"
#include "StandInPlatform.h"
#include "platform/SystemPlatform.h"
#include "plugin/HmFilter.h"
#include "search/EngineSettings.h"
#include "search/MenuCommand.h"
#include "search/SearchCommand.h"
#include "settings/SettingsLocation.h"
#include "text/SjisConversions.h"
#include "text/Utf16ToUtf8.h"

using namespace kestrova;
namespace faults = kestrova::test::faults;

namespace {

// The text of every search here: kanji, a space, half-width katakana, ASCII,
// a character of the code page's extension rows and one it cannot hold (a
// surrogate pair), so that every kind of character passes every step.
const char16_t MixedText[] = u"東京 駅ｱｲｳ abc①\U0001F600";

// A selection far longer than the URL can hold in any kind, with runs of
// white space, so that the search cuts it.
#define KESTROVA_PASSAGE                                                                                                           \
  u"\u3000東京　駅\r\n国境の長いトンネルを抜けると雪国であった。夜の底が白くなった。"           \
  u"信号所に汽車が止まった。\t向側の座席から娘が立って来て、島村の前のガラス窓を落した。" \
  u"雪の冷気が流れこんだ。ｱｲｳｴｵ abc①\U0001F600 "
const char16_t LongText[] = KESTROVA_PASSAGE KESTROVA_PASSAGE KESTROVA_PASSAGE KESTROVA_PASSAGE
    KESTROVA_PASSAGE KESTROVA_PASSAGE;
#undef KESTROVA_PASSAGE

struct TScenario {
  const char* Name;
  // Where the settings file stands: none, beside the host, a folder there,
  // the user's own under the roaming folder, or one that cannot be read.
  enum { sfNoFile, sfFile, sfDirectory, sfUserFile, sfUnreadable } Settings;
  const char* FileBytes;
  const char16_t* Text;
  bool Opens;
  const char* Engine = ""; // the filter's parameter
  bool Shows = false;      // a message to the user
  bool Menu = false;       // the menu of sites, its first site chosen
  bool EditItem = false;   // in the menu, the last item: the user's file made and opened
};

// Prefix and Suffix long enough to live on the heap, as real ones do.
// clang-format off
#define KESTROVA_SETTINGS(Encode) \
  "[General]\r\nPrefix=https://search.example/find?q=\r\nSuffix=&lang=ja&from=editor\r\nEncode=" \
  Encode "\r\n"
// clang-format on

const TScenario Scenarios[] = {
    {"defaults", TScenario::sfNoFile, "", MixedText, true},
    {"SJIS", TScenario::sfFile, KESTROVA_SETTINGS("SJIS"), MixedText, true},
    {"JIS", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), MixedText, true},
    {"EUC", TScenario::sfFile, KESTROVA_SETTINGS("EUC"), MixedText, true},
    {"UTF8", TScenario::sfFile, KESTROVA_SETTINGS("UTF8"), MixedText, true},
    {"empty prefix", TScenario::sfFile, "[General]\nPrefix=\nEncode=JIS\n", MixedText, false},
    {"directory", TScenario::sfDirectory, "", MixedText, true},
    {"user's file", TScenario::sfUserFile, KESTROVA_SETTINGS("UTF8"), MixedText, true},
    {"null text", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), nullptr, true},
    {"named engine", TScenario::sfFile,
     KESTROVA_SETTINGS("JIS") "[site]\r\nPrefix=https://site.example/find?q=\r\nEncode=EUC\r\n",
     MixedText, true, "site"},
    {"missing engine", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), MixedText, false,
     "\x8E\xAB\x8F\x91"
     /* 辞書 */,
     true},
    {"named engine, no file", TScenario::sfNoFile, "", MixedText, false, "site", true},
    {"unreadable", TScenario::sfUnreadable, "", MixedText, false, "", true},
    {"cut to the limit, JIS", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), LongText, true},
    {"cut to the limit, UTF8", TScenario::sfFile, KESTROVA_SETTINGS("UTF8"), LongText, true},
    {"menu", TScenario::sfFile,
     KESTROVA_SETTINGS(
         "JIS") "[site]\r\nPrefix=https://site.example/find?q=\r\nTitle=\x83\x54\x83\x43"
                "\x83\x67\r\nEncode=EUC\r\n",
     MixedText, true, "", false, true},
    {"menu without engines", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), MixedText, false, "",
     false, true},
    // The user's file made from the machine's and opened in the editor.
    {"edit item", TScenario::sfFile, KESTROVA_SETTINGS("JIS"), MixedText, true, "", false, true,
     true},
    // A group checks every site it lists before it opens one; of these
    // sites, one opens and one is turned off.
    {"group", TScenario::sfFile,
     KESTROVA_SETTINGS(
         "JIS") "[off]\r\nPrefix=\r\n[site]\r\nPrefix=https://site.example/find?q=\r\n"
                "Encode=EUC\r\n[group]\r\nSites=off, site, OFF\r\n",
     MixedText, true, "group"},
    {"group with a name that is no site", TScenario::sfFile,
     KESTROVA_SETTINGS("JIS") "[site]\r\nPrefix=https://site.example/find?q=\r\n"
                              "[group]\r\nSites=site, draft\r\n",
     MixedText, false, "group", true},
    {"menu, a group", TScenario::sfFile,
     KESTROVA_SETTINGS("JIS") "[group]\r\nTitle=\x8E\xAB\x8F\x91\r\nSites=site\r\n"
                              "[site]\r\nPrefix=https://site.example/find?q=\r\nEncode=UTF8\r\n",
     MixedText, true, "", false, true},
};

// A platform whose FailAt-th call throws, as a failing system call would
// surface; it serves the scenario's settings from memory and records what it
// is asked to open without allocating.
class TFaultPlatform final : public kestrova::test::TStandInPlatform {
public:
  explicit TFaultPlatform(const TScenario& Served) : Scenario(Served) { LastUrl.reserve(4096); }

  std::size_t FailAt = 0;
  // Answers at the edge of the platform's contract, without an exception.
  enum { paNormal, paWideToShiftJisFails, paNoHostDirectory, paNoRoamingFolder } Answer = paNormal;
  mutable std::size_t CallCount = 0;
  mutable int Opened = 0;
  mutable std::string LastUrl;
  mutable int Shown = 0;

  std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const override
  {
    Enter();
    if (Answer == paWideToShiftJisFails)
      throw EPlatformError("cannot convert the text to code page 932", "injected");
    return TStandInPlatform::WideToShiftJis(Text, Length);
  }
  TPath HostDirectory() const override
  {
    Enter();
    return Answer == paNoHostDirectory ? "" : TStandInPlatform::HostDirectory();
  }
  TPath RoamingDataDirectory() const override
  {
    Enter();
    return Answer == paNoRoamingFolder ? "" : "/roaming/";
  }
  bool IsRegularFile(const TPath& Path) const override
  {
    Enter();
    return IsSettingsFile(Path);
  }
  std::string ReadWholeFile(const TPath& Path) const override
  {
    Enter();
    if (!IsSettingsFile(Path))
      throw EPlatformError("no such file", "injected");
    if (Scenario.Settings == TScenario::sfUnreadable)
      throw EFileReadError(Path, "Access denied");
    return Scenario.FileBytes;
  }
  void UpperCase(char* Name, std::size_t Length) const override
  {
    Enter();
    TStandInPlatform::UpperCase(Name, Length);
  }
  void OpenUrl(std::intptr_t, const std::string& Url) const override
  {
    Enter();
    ++Opened;
    LastUrl.assign(Url);
  }
  bool RunsUnderWine() const override
  {
    Enter();
    return false;
  }
  std::string UserLanguage() const override
  {
    Enter();
    return "ja";
  }
  std::optional<std::size_t> ChooseFromMenu(std::intptr_t,
                                            const std::vector<TPopupItem>& Items) const override
  {
    Enter();
    if (Scenario.EditItem)
      return Items.size() - 1;
    // The first item that can be chosen, but the last, which edits the
    // sites: the first site, if any.
    for (std::size_t Index = 0; Index + 1 < Items.size(); ++Index)
      if (Items[Index].Kind == pkString)
        return Index;
    return std::nullopt;
  }
  std::string DecodeAnsiToUtf8(std::string_view Bytes) const override
  {
    Enter();
    return TStandInPlatform::DecodeAnsiToUtf8(Bytes);
  }
  void ShowMessage(std::intptr_t, const std::string&) const override
  {
    Enter();
    ++Shown;
  }
  // The edit item's calls; the editor started on the file counts as an
  // opening.
  void MakeFolder(const TPath&) const override { Enter(); }
  bool WriteNewFile(const TPath&, std::string_view) const override
  {
    Enter();
    return true;
  }
  void OpenInHost(const TPath&) const override
  {
    Enter();
    ++Opened;
  }

private:
  bool IsSettingsFile(const TPath& Path) const
  {
    return (Path == "/host/Kestrova.ini" && (Scenario.Settings == TScenario::sfFile ||
                                             Scenario.Settings == TScenario::sfUnreadable)) ||
           (Path == "/roaming/Kestrova/Kestrova.ini" && Scenario.Settings == TScenario::sfUserFile);
  }

  void Enter() const
  {
    if (++CallCount == FailAt)
      throw EPlatformError("injected platform failure", "injected");
  }

  const TScenario& Scenario;
};

struct TOutcome {
  enum { ceReturned, cePlatformError, ceBadAlloc, ceOther } Ending;
  int Opened;
  int Shown;
  long long Leaked; // blocks allocated during the call and still held after it
  std::size_t Allocations;
  std::size_t PlatformCalls;
  std::string Url;
};

// One search, with the PlatformFailAt-th platform call and the AllocFailAt-th
// allocation failing (0: none).
TOutcome Search(const TScenario& Scenario, std::size_t PlatformFailAt, std::size_t AllocFailAt)
{
  TFaultPlatform Platform(Scenario);
  Platform.FailAt = PlatformFailAt;
  TOutcome Outcome{TOutcome::ceReturned, 0, 0, 0, 0, 0, {}};
  const long long Before = faults::LiveBlocks();
  faults::Arm(AllocFailAt);
  try {
    if (Scenario.Menu)
      MenuCommand(Platform, Scenario.Text, 0);
    else
      SearchCommand(Platform, Scenario.Text, Scenario.Engine, 0);
  } catch (const EPlatformError&) {
    Outcome.Ending = TOutcome::cePlatformError;
  } catch (const std::bad_alloc&) {
    Outcome.Ending = TOutcome::ceBadAlloc;
  } catch (...) {
    Outcome.Ending = TOutcome::ceOther;
  }
  Outcome.Allocations = faults::Disarm();
  Outcome.Leaked = faults::LiveBlocks() - Before;
  Outcome.Opened = Platform.Opened;
  Outcome.Shown = Platform.Shown;
  Outcome.PlatformCalls = Platform.CallCount;
  Outcome.Url = Platform.LastUrl;
  return Outcome;
}

// The undisturbed search: it succeeds, releases everything, and shows how
// many platform calls and allocations there are to fail.
TOutcome CleanSearch(const TScenario& Scenario)
{
  Search(Scenario, 0, 0); // first use of iconv and the locale out of the way
  const TOutcome Clean = Search(Scenario, 0, 0);
  EXPECT_EQ(Clean.Ending, TOutcome::ceReturned) << Scenario.Name;
  EXPECT_EQ(Clean.Opened, Scenario.Opens ? 1 : 0) << Scenario.Name;
  EXPECT_EQ(Clean.Shown, Scenario.Shows ? 1 : 0) << Scenario.Name;
  EXPECT_EQ(Clean.Leaked, 0) << Scenario.Name;
  if (Scenario.Text == LongText) {
    // Cut within a character or an escape sequence of the limit.
    EXPECT_LE(Clean.Url.size(), 2083u) << Scenario.Name;
    EXPECT_GT(Clean.Url.size(), 2083u - 13) << Scenario.Name << ": the text was not cut";
  }
  return Clean;
}

} // namespace

TEST(FaultInjection, EachFailingPlatformCallEndsTheSearchWithNothingOpenedOrLeaked)
{
  for (const TScenario& Scenario : Scenarios) {
    const TOutcome Clean = CleanSearch(Scenario);
    ASSERT_GE(Clean.PlatformCalls, 2u) << Scenario.Name;
    for (std::size_t Nth = 1; Nth <= Clean.PlatformCalls; ++Nth) {
      const TOutcome Failed = Search(Scenario, Nth, 0);
      EXPECT_EQ(Failed.Ending, TOutcome::cePlatformError) << Scenario.Name << ", call " << Nth;
      EXPECT_EQ(Failed.Opened + Failed.Shown, 0) << Scenario.Name << ", call " << Nth;
      EXPECT_EQ(Failed.Leaked, 0) << Scenario.Name << ", call " << Nth;
    }
  }
}

TEST(FaultInjection, EachFailingAllocationEndsTheSearchWithNothingOpenedOrLeaked)
{
  for (const TScenario& Scenario : Scenarios) {
    const TOutcome Clean = CleanSearch(Scenario);
    ASSERT_GE(Clean.Allocations, 1u) << Scenario.Name;
    for (std::size_t Nth = 1; Nth <= Clean.Allocations; ++Nth) {
      const TOutcome Failed = Search(Scenario, 0, Nth);
      EXPECT_EQ(Failed.Ending, TOutcome::ceBadAlloc) << Scenario.Name << ", allocation " << Nth;
      EXPECT_EQ(Failed.Opened + Failed.Shown, 0) << Scenario.Name << ", allocation " << Nth;
      EXPECT_EQ(Failed.Leaked, 0) << Scenario.Name << ", allocation " << Nth;
    }
  }
}

TEST(FaultInjection, EachConversionFailsCleanlyWhenItsStoreCannotBeHad)
{
  // The conversions alone, each allocation failing in turn, the output store
  // first of all: it is obtained before anything is written, so the
  // conversion then leaves by std::bad_alloc with Dest as it was. The inputs
  // are short enough to be copied without allocating.
  const struct {
    const char* Name;
    void (*Convert)(std::string&);
  } Conversions[] = {
      {"SjisToJis", [](std::string& Dest) { SjisToJis("\x93\x8C\x8B\x9E \xB1", Dest); }},
      {"SjisToEuc", [](std::string& Dest) { SjisToEuc("\x93\x8C\x8B\x9E \xB1", Dest); }},
      {"Utf16ToUtf8", [](std::string& Dest) { Utf16ToUtf8(u"東京 ｱ\U0001F600", Dest); }},
  };
  for (const auto& Conversion : Conversions) {
    std::string Dest;
    Conversion.Convert(Dest); // warm-up
    faults::Arm(0);
    Conversion.Convert(Dest);
    // The seam must see the store's allocation, or its failure would go
    // untested.
    EXPECT_GE(faults::Disarm(), 1u) << Conversion.Name << ": no allocation seen by the seam";

    for (std::size_t Nth = 1;; ++Nth) {
      Dest = "untouched";
      const long long Before = faults::LiveBlocks();
      faults::Arm(Nth);
      bool Threw = false;
      try {
        Conversion.Convert(Dest);
      } catch (const std::bad_alloc&) {
        Threw = true;
      }
      faults::Disarm();
      EXPECT_EQ(faults::LiveBlocks(), Before) << Conversion.Name << ", allocation " << Nth;
      if (!faults::Fired()) {
        EXPECT_FALSE(Threw) << Conversion.Name;
        break;
      }
      EXPECT_TRUE(Threw) << Conversion.Name << ", allocation " << Nth;
      if (Nth == 1) {
        EXPECT_EQ(Dest, "untouched") << Conversion.Name;
      }
    }
  }
}

TEST(FaultInjection, TheExportedFilterReturnsZeroWhateverFails)
{
  // The exported filter reads the settings file that the POSIX platform
  // finds: the user's own, Kestrova/Kestrova.ini under $XDG_CONFIG_HOME (else
  // ~/.config), when it is a file. The test's CTest entries point HOME and
  // XDG_CONFIG_HOME into the build folder, at a file with an empty Prefix in
  // [General] and in [named] (tests/robust/CMakeLists.txt): the filter reads
  // its settings and opens nothing, from the menu (an empty parameter) and
  // for the engine "named". Any other settings file could have it start a
  // browser, so the test fails before the first call unless it finds that
  // one.
  const char* const Pinned =
      "run the test through CTest, which points XDG_CONFIG_HOME at its settings file";
  const TSystemPlatform Posix;
  const TSettingsLocation Settings = LocateSettings(Posix);
  ASSERT_EQ(Settings.Path, Posix.RoamingDataDirectory() + "Kestrova/Kestrova.ini")
      << "no settings file of the user's own; " << Pinned;
  ASSERT_TRUE(Settings.Found) << Settings.Path << " is no file; " << Pinned;
  ASSERT_EQ(Posix.ReadWholeFile(Settings.Path), "[General]\nPrefix=\n[named]\nPrefix=\n")
      << Settings.Path << " is not the test's settings file; " << Pinned;

  char Menu[256] = {};
  char Named[] = {'n', 'a', 'm', 'e', 'd'}; // no zero: the size ends it
  const struct {
    char* Buffer;
    int Size;
  } Parameters[] = {{Menu, sizeof Menu}, {Named, sizeof Named}};
  for (const auto& [Parameter, Size] : Parameters) {
    EXPECT_EQ(Kestrova(0, MixedText, Parameter, Size), 0); // warm-up
    for (std::size_t Nth = 1;; ++Nth) {
      const long long Before = faults::LiveBlocks();
      faults::Arm(Nth);
      std::intptr_t Result = -1;
      bool Escaped = false;
      try {
        Result = Kestrova(0, MixedText, Parameter, Size);
      } catch (...) {
        Escaped = true;
      }
      faults::Disarm();
      EXPECT_FALSE(Escaped) << Size << "-byte parameter, allocation " << Nth;
      EXPECT_EQ(Result, 0) << Size << "-byte parameter, allocation " << Nth;
      EXPECT_EQ(faults::LiveBlocks(), Before) << Size << "-byte parameter, allocation " << Nth;
      if (!faults::Fired()) {
        EXPECT_GE(Nth, 2u);
        break;
      }
    }
  }
}

TEST(FaultInjection, PlatformAnswersAtTheEdgeOfTheirContractGiveOneSearchOrNone)
{
  // A failed code-page conversion opens nothing (the UTF-8 kind, which does
  // not use one, searches its whole text), rather than a search without the
  // text the user selected; a host path without a directory finds no
  // settings file, and no roaming folder means no file of the user's own.
  // An empty URL below: nothing opens, and the failure propagates.
  const TScenario& Jis = Scenarios[2];
  const TScenario& Utf8 = Scenarios[4];
  ASSERT_STREQ(Jis.Name, "JIS");
  ASSERT_STREQ(Utf8.Name, "UTF8");
  const TScenario NoFile{"no file", TScenario::sfNoFile, "", u"abc", true};
  const TScenario UserFile{"user's file", TScenario::sfUserFile, "[General]\nPrefix=U\n", u"abc",
                           true};
  const std::string Prefix = "https://search.example/find?q=", Suffix = "&lang=ja&from=editor";
  const struct {
    const TScenario& Scenario;
    decltype(TFaultPlatform::Answer) Answer;
    std::string Url;
  } Cases[] = {
      {Jis, TFaultPlatform::paWideToShiftJisFails, ""},
      {Utf8, TFaultPlatform::paWideToShiftJisFails,
       Prefix +
           "%E6%9D%B1%E4%BA%AC%20%E9%A7%85%EF%BD%B1%EF%BD%B2%EF%BD%B3%20abc%E2%91%A0%F0%9F%98%80" +
           Suffix},
      {NoFile, TFaultPlatform::paNoHostDirectory,
       std::string(DefaultPrefix) + "abc" + DefaultSuffix},
      {UserFile, TFaultPlatform::paNoRoamingFolder,
       std::string(DefaultPrefix) + "abc" + DefaultSuffix},
  };
  for (const auto& Case : Cases) {
    TFaultPlatform Platform(Case.Scenario);
    Platform.Answer = Case.Answer;
    const long long Before = faults::LiveBlocks();
    bool Failed = false;
    try {
      SearchCommand(Platform, Case.Scenario.Text, "", 0);
    } catch (const EPlatformError&) {
      Failed = true;
    }
    EXPECT_EQ(faults::LiveBlocks(), Before) << Case.Answer;
    EXPECT_EQ(Failed, Case.Url.empty()) << Case.Scenario.Name << ", " << Case.Answer;
    ASSERT_EQ(Platform.Opened, Case.Url.empty() ? 0 : 1)
        << Case.Scenario.Name << ", " << Case.Answer;
    EXPECT_EQ(Platform.LastUrl, Case.Url) << Case.Scenario.Name << ", " << Case.Answer;
  }
}
