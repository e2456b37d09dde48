// The native stand-in's own rules, those that the Win32 side has no
// counterpart of (tests/support/PosixPlatform.cpp): where its roaming folder
// and its language come from, its upper-casing at the ends of the alphabet,
// and its trace's UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/SystemPlatform.h"

using namespace kestrova;

namespace {

// Sets or unsets the environment variable Name for the test's life, then
// puts back what it held.
class TPinnedVariable {
public:
  TPinnedVariable(const char* GivenName, const char* Value) : Name(GivenName)
  {
    if (const char* Saved = std::getenv(Name))
      Before = Saved;
    Set(Value);
  }
  ~TPinnedVariable() { Set(Before ? Before->c_str() : nullptr); }
  TPinnedVariable(const TPinnedVariable&) = delete;
  TPinnedVariable& operator=(const TPinnedVariable&) = delete;

  void Set(const char* Value) const
  {
    if (Value)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  }

private:
  const char* Name;
  std::optional<std::string> Before;
};

} // namespace

TEST(PosixPlatform, UpperCasesTheAsciiLettersOnly)
{
  // The letters at both ends, their neighbours, and bytes from 0x80 up.
  std::string Name = "`az{\x81\xE9";
  TSystemPlatform().UpperCase(Name.data(), Name.size());
  EXPECT_EQ(Name, "`AZ{\x81\xE9");
}

TEST(PosixPlatform, TheRoamingFolderIsTheXdgConfigurationFolder)
{
  const struct {
    const char* XdgConfigHome; // null: unset
    const char* Home;
    const char* Folder;
  } Cases[] = {
      {"/x/config", "/home/u", "/x/config/"},
      {"/x/config/", "/home/u", "/x/config/"},
      {nullptr, "/", "/.config/"},
      {"relative", "/home/u", "/home/u/.config/"},
      {nullptr, "/home/u", "/home/u/.config/"},
      {nullptr, nullptr, ""},
  };
  const char* const SavedXdg = std::getenv("XDG_CONFIG_HOME");
  const char* const SavedHome = std::getenv("HOME");
  const std::string Xdg = SavedXdg ? SavedXdg : "", Home = SavedHome ? SavedHome : "";
  const auto Set = [](const char* Name, const char* Value) {
    if (Value)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  };
  for (const auto& Case : Cases) {
    Set("XDG_CONFIG_HOME", Case.XdgConfigHome);
    Set("HOME", Case.Home);
    EXPECT_EQ(TSystemPlatform().RoamingDataDirectory(), Case.Folder)
        << (Case.XdgConfigHome ? Case.XdgConfigHome : "unset");
  }
  Set("XDG_CONFIG_HOME", SavedXdg ? Xdg.c_str() : nullptr);
  Set("HOME", SavedHome ? Home.c_str() : nullptr);
}

TEST(PosixPlatform, TheLanguageIsTheFirstOfTheLocaleVariablesThatIsSet)
{
  // As the C library chooses the language of messages: LC_ALL, else
  // LC_MESSAGES, else LANG; one set to the empty string counts as unset.
  // The language is the locale name's two lower-case letters before its
  // territory, code set or modifier; none for any other name.
  const struct {
    const char* All; // null: unset
    const char* Messages;
    const char* Lang;
    const char* Language;
  } Cases[] = {
      {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ja"},
      {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja"},
      {nullptr, "C", "ja_JP.UTF-8", ""},
      {"", "", "ja_JP.eucJP", "ja"},
      {"", nullptr, "en_GB", "en"},
      {nullptr, nullptr, "ja", "ja"},
      {nullptr, nullptr, "j", ""},
      {nullptr, nullptr, nullptr, ""},
      {"de_DE@euro", "en_US.UTF-8", "ja_JP.UTF-8", "de"},
      {"sr@latin", "", "", "sr"},
      {"fr.UTF-8", "", "", "fr"},
      {"C.UTF-8", "", "", ""},
      {"POSIX", "", "", ""},
      {"fil_PH.UTF-8", "", "", ""},
      {"JA_JP", "", "", ""},
  };
  for (const auto& Case : Cases) {
    const TPinnedVariable All("LC_ALL", Case.All), Messages("LC_MESSAGES", Case.Messages),
        Lang("LANG", Case.Lang);
    const std::string Shown = std::string(Case.All ? Case.All : "unset") + " " +
                              (Case.Messages ? Case.Messages : "unset") + " " +
                              (Case.Lang ? Case.Lang : "unset");
    EXPECT_EQ(TSystemPlatform().UserLanguage(), Case.Language) << Shown;
    EXPECT_EQ(TSystemPlatform().UserLanguageIsJapanese(), std::string(Case.Language) == "ja")
        << Shown;
  }
}

TEST(PosixPlatform, TraceIsOneLineOfUtf8)
{
  const std::u16string Long(1023, u'a');
  const struct {
    std::u16string Text;
    std::string Line;
  } Cases[] = {
      {u"東京 駅", "東京 駅\n"},
      {u"\U00010000 \U0001F600", "\xF0\x90\x80\x80 \xF0\x9F\x98\x80\n"},
      // Lone halves of either kind, at the ends and inside.
      {u"\xDC00"
       u"a\xD800\xD800\xDC00"
       u"b\xD800",
       "\uFFFDa\uFFFD\U00010000b\uFFFD\n"},
      // Cut after 1,024 units: a pair cut in two leaves a lone half.
      {Long + u"bc", std::string(1023, 'a') + "b\n"},
      {Long + u"\U00010000", std::string(1023, 'a') + "\uFFFD\n"},
  };
  for (const auto& Case : Cases) {
    testing::internal::CaptureStderr();
    TraceToDebugger(Case.Text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Case.Line);
  }
}
