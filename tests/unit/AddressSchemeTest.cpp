// Which addresses of a search the shell is given: those with a scheme,
// never a file, a program or a path.
#include <gtest/gtest.h>

#include "search/AddressScheme.h"

using namespace kestrova;

TEST(AddressScheme, OnlyAnAddressWithASchemeOtherThanFileOrShellOpens)
{
  const struct {
    const char* Start;
    bool Opens;
  } Cases[] = {
      {"https://www.google.co.jp/search?q=", true},
      {"HTTP://example.test/?q=", true},
      {"goldendict://", true},
      {"eijiro:", true},
      {"x-my-app:", true},
      {"a1+b.c-d:x", true},
      // Two characters are the shortest scheme; one letter is a drive.
      {"ab:", true},
      {"C:", false},
      {"C:\\Tools\\x.exe ", false},
      {"c:/Tools/x.exe", false},
      {"\\\\host\\share\\x.exe", false},
      {"//host/share/x.exe", false},
      {"x.exe", false},
      {"tools\\x.exe?q=", false},
      {"", false},
      // The shell's own schemes for files and its folders, in any case.
      {"file:///C:/x.exe", false},
      {"FiLe://host/share/x.exe", false},
      {"shell:startup", false},
      {"SHELL:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false},
      // Longer schemes that only start like them are other schemes.
      {"files:", true},
      {"shell-x:", true},
      // A scheme starts with a letter and holds no other mark.
      {"1ab:", false},
      {"+ab:", false},
      {"a_b:", false},
      {"a b:", false},
      {"\xE3\x81\x82\xE3\x81\x84:", false},
      // No ":" at all, or one after a mark a scheme cannot hold.
      {"https", false},
      {"www.example.test/?q=a:b", false},
      {"/x:", false},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(OpensAsAddress(Case.Start), Case.Opens) << Case.Start;
}
