/*
 * Checks the export table from EnumHidemaruFilter and the version number: two filled records, then
 * one all-zero record that ends the table, each filled record sized as the struct with its names,
 * letter and three zero bytes of fill.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plugin/HmFilter.h"

TEST(FilterTable, DescribesTheSearchAndTheMenuOfSites)
{
  const THmFilterEntry* Table = EnumHidemaruFilter();
  // ASSERT stops the test if a second call yields a different pointer, because every check below
  // reads through this one.
  ASSERT_EQ(Table, EnumHidemaruFilter());
  EXPECT_EQ(Table[0].RecordSize, sizeof(THmFilterEntry));
  EXPECT_STREQ(Table[0].FunctionName, "Kestrova");
  // Compares pointers, not text: the English name must be the very same string as the function
  // name.
  EXPECT_EQ(Table[0].EnglishName, Table[0].FunctionName);
  EXPECT_STREQ(Table[0].JapaneseName, "\x83\x50\x83\x58\x83\x67\x83\x8D\x83\x6F"); // ケストロバ
  EXPECT_EQ(Table[0].Letter, 'W');
  EXPECT_EQ(std::memcmp(Table[0].ZeroFill, "\0\0\0", 3), 0);
  // ケストロバ (サイトを選ぶ), in code page 932.
  EXPECT_EQ(Table[1].RecordSize, sizeof(THmFilterEntry));
  EXPECT_STREQ(Table[1].FunctionName, "KestrovaMenu");
  EXPECT_STREQ(Table[1].JapaneseName, "\x83\x50\x83\x58\x83\x67\x83\x8D\x83\x6F (\x83\x54\x83\x43"
                                      "\x83\x67\x82\xF0\x91\x49\x82\xD4)");
  EXPECT_STREQ(Table[1].EnglishName, "Kestrova (choose a site)");
  EXPECT_EQ(Table[1].Letter, 'S');
  EXPECT_EQ(std::memcmp(Table[1].ZeroFill, "\0\0\0", 3), 0);
  const unsigned char Zero[sizeof(THmFilterEntry)] = {};
  // Comparing the whole third record byte by byte, padding included, shows it is entirely zero.
  EXPECT_EQ(std::memcmp(&Table[2], Zero, sizeof Zero), 0);
  EXPECT_EQ(HidemaruFilterGetVersion(), 0x00010001u);
}
