// The search command from 8 threads at once, many times over, each search
// checked against the URL the same search gives on one thread. Built with
// ThreadSanitizer as well, where any data race fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "RecordingPlatform.h"
#include "search/SearchCommand.h"
#include "platform/SystemPlatform.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

constexpr int ThreadCount = 8;
constexpr int SearchesPerThread = 250;

struct TCase {
  const char* Settings; // null: no settings file
  const char16_t* Text;
  const char* Engine = ""; // the filter's parameter
};

const TCase Cases[] = {
    {nullptr, u"東京 駅"},
    {"[General]\nPrefix=PP:\nSuffix=:S\nEncode=SJIS\n", u"東京 駅ｱｲｳ abc"},
    {"[General]\nPrefix=PP:\nSuffix=:S\nEncode=JIS\n", u"東京 駅ｱｲｳ abc①"},
    {"[General]\nPrefix=PP:\nSuffix=:S\nEncode=EUC\n", u"ﾃｽﾄ漢字"},
    {"[General]\nPrefix=PP:\nSuffix=:S\nEncode=UTF8\n", u"가\U0001F600 x"},
    {"[General]\nPrefix=\n", u"never read"},
    {"[General]\nprefix = A=B\r\n[Other]\rSuffix=S2\n", nullptr},
    {"[General]\nPrefix=GG:\n[site]\nPrefix=SS:\nEncode=EUC\n", u"東京 駅", "SITE"},
    {"[General]\nPrefix=GG:\n[site]\nPrefix=SS:\n", u"東京 駅", "\x8E\xAB\x8F\x91"}, // 辞書: missing
};
constexpr std::size_t CaseCount = sizeof Cases / sizeof Cases[0];

// What a search opened or showed, each on a platform of its own, as the
// exported filter makes one per call.
std::vector<std::string> SearchWithOwnPlatform(const TCase& Case)
{
  TRecordingPlatform Platform;
  if (Case.Settings)
    Platform.AddSettings(Case.Settings);
  SearchCommand(Platform, Case.Text, Case.Engine, 0);
  std::vector<std::string> Opened = Platform.OpenedUrls;
  for (const TRecordingPlatform::TMessage& Message : Platform.Messages)
    Opened.push_back("message: " + Message.Text);
  return Opened;
}

// One platform object for all threads: settings from memory, conversions by
// the POSIX platform, and what is opened or shown kept per thread.
class TSharedPlatform final : public kestrova::test::TStandInPlatform {
public:
  bool IsRegularFile(const TPath&) const override { return CurrentCase->Settings != nullptr; }
  std::string ReadWholeFile(const TPath&) const override { return CurrentCase->Settings; }
  void OpenUrl(std::intptr_t, const std::string& Url) const override { Opened.push_back(Url); }
  void ShowMessage(std::intptr_t, const std::string& Text) const override
  {
    Opened.push_back("message: " + Text);
  }

  static thread_local const TCase* CurrentCase;
  static thread_local std::vector<std::string> Opened;
};
thread_local const TCase* TSharedPlatform::CurrentCase = nullptr;
thread_local std::vector<std::string> TSharedPlatform::Opened;

// Runs Search over the cases on 8 threads released together; returns how
// many searches disagreed with the one-thread result.
template <class TSearch>
int RunOnEightThreads(TSearch Search)
{
  std::vector<std::vector<std::string>> Expected;
  for (const TCase& Case : Cases)
    Expected.push_back(SearchWithOwnPlatform(Case));

  std::atomic<int> Ready{0};
  std::atomic<int> Mismatches{0};
  std::vector<std::thread> Threads;
  for (int ThreadIndex = 0; ThreadIndex < ThreadCount; ++ThreadIndex)
    Threads.emplace_back([&, ThreadIndex] {
      ++Ready;
      while (Ready.load() < ThreadCount)
        std::this_thread::yield();
      for (int Round = 0; Round < SearchesPerThread; ++Round) {
        const std::size_t CaseIndex = static_cast<std::size_t>(ThreadIndex + Round) % CaseCount;
        if (Search(Cases[CaseIndex]) != Expected[CaseIndex])
          ++Mismatches;
      }
    });
  for (std::thread& Thread : Threads)
    Thread.join();
  return Mismatches.load();
}

} // namespace

TEST(Concurrency, SearchesOnEightThreadsEachWithItsOwnPlatformAgreeWithOneThread)
{
  EXPECT_EQ(RunOnEightThreads(SearchWithOwnPlatform), 0);
}

TEST(Concurrency, SearchesOnEightThreadsSharingOnePlatformAgreeWithOneThread)
{
  static const TSharedPlatform Shared;
  EXPECT_EQ(RunOnEightThreads([](const TCase& Case) {
              TSharedPlatform::CurrentCase = &Case;
              TSharedPlatform::Opened.clear();
              SearchCommand(Shared, Case.Text, Case.Engine, 0);
              return TSharedPlatform::Opened;
            }),
            0);
}
