// The native stand-in's own rules, those that the Win32 side has no
// counterpart of (tests/support/PosixPlatform.cpp): where its roaming folder
// comes from, and its upper-casing at the ends of the alphabet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/SystemPlatform.h"

using namespace kestrova;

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
  for (const auto& c : Cases) {
    Set("XDG_CONFIG_HOME", c.XdgConfigHome);
    Set("HOME", c.Home);
    EXPECT_EQ(TSystemPlatform().RoamingDataDirectory(), c.Folder)
        << (c.XdgConfigHome ? c.XdgConfigHome : "unset");
  }
  Set("XDG_CONFIG_HOME", SavedXdg ? Xdg.c_str() : nullptr);
  Set("HOME", SavedHome ? Home.c_str() : nullptr);
}
