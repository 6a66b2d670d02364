// The main window's small helpers: wait-screen parameter, level icon, shop link, Windows
// version names.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "lobby/main_window/player_level.h"
#include "lobby/main_window/process_helpers.h"
#include "lobby/shop/shop_link.h"
#include "lobby_test_support.h"

using namespace lobby;

namespace {

// The parameter is the number, a fixed 60 and the text, joined by '#'. An empty text still leaves
// the second '#', so the number of separators stays the same.
TEST(WaitScreen, ParameterFormat) {
  EXPECT_EQ(WaitScreenParameter(0, "正在进入房间"), "0#60#正在进入房间");
  EXPECT_EQ(WaitScreenParameter(1, ""), "1#60#");
}

// Level 2 starts at 120 hours and each further level at twice the hours: level 8 at 120 * 64 =
// 7680, level 12 at 120 * 1024 = 122880. The rows sit on both sides of such bounds; negative hours
// give level 1.
TEST(LevelIcon, RankLevelFromOnlineTime) {
  struct Case {
    int hours;
    int level;
  } cases[] = {{0, 1},    {119, 1},    {120, 2},     {239, 2},     {240, 3},     {7679, 7},
               {7680, 8}, {61440, 11}, {122879, 11}, {122880, 12}, {130000, 12}, {-5, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(RankLevelOfHours(c.hours), c.level) << c.hours;
  // The path function takes minutes: 7200 / 60 is 120 hours and level 2, while 7199 is cut down to
  // 119 hours and stays at level 1.
  EXPECT_EQ(LevelIconPath("/g/resource/", 7200), "/g/resource/lobby/lv/2.png");
  EXPECT_EQ(LevelIconPath("/g/resource/", 0), "/g/resource/lobby/lv/1.png");
  EXPECT_EQ(LevelIconPath("/g/resource/", 7199), "/g/resource/lobby/lv/1.png");
}

TEST(ShopLink, TimeTextDropsTheLastFiveDigits) {
  EXPECT_EQ(ShopTimeText(1700000012345, 0), "17000000");
  // The offset is a signed 32-bit value added to the 64-bit time.
  EXPECT_EQ(ShopTimeText(1700000012345, 100000), "17000001");
  // 1700000012345 - 12346 is 1699999999999, just below the step, so the text falls to the previous
  // value. A time of five digits or fewer leaves nothing.
  EXPECT_EQ(ShopTimeText(1700000012345, -12346), "16999999");
  EXPECT_EQ(ShopTimeText(12345, 0), "");
  EXPECT_EQ(ShopTimeText(123456, 0), "1");
}

TEST(ShopLink, TokenIsTheCutDigestOfHashAndTime) {
  const std::string hash = "E10ADC3949BA59ABBE56E057F20F883E";
  std::string link = BuildShopLink("http://shop.example/buy", "player01", hash, 1700000012345, 0);
  // The expected digest is computed by Python, independently of the code under test; the token is
  // its first 20 upper-case digits.
  std::string token = lobby_test::PythonMd5Upper(hash + "@17000000").substr(0, 20);
  ASSERT_EQ(token.size(), 20u);
  EXPECT_EQ(link, "http://shop.example/buy?username=player01&token=" + token);

  // An account is one query value: its GBK bytes and its separators are encoded, as
  // Python's quote does it.
  const std::string account = "玩家 a&b=c";
  std::string hex;
  // The bytes are read as unsigned, since a negative char would be widened and print as ffffffxx,
  // which the three-byte buffer would cut to "ff".
  for (unsigned char c : account) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  // Passed as hex, the account's spaces and '&' mean nothing to the shell. The empty `safe` makes
  // quote encode '/' too, and the empty `end` keeps a newline out of the result.
  const std::string quoted = testsupport::CommandOutput(
      "python3 -c \"import urllib.parse;print(urllib.parse.quote(bytes.fromhex('" + hex +
      "'), safe=''), end='')\"");
  // The same token as above: the account is not part of the digest.
  EXPECT_EQ(BuildShopLink("http://s/b", account, hash, 1700000012345, 0),
            "http://s/b?username=" + quoted + "&token=" + token);

  // Within the same 100 seconds the token stays; the next window changes it.
  EXPECT_EQ(BuildShopLink("l", "a", hash, 1700000099999, 0),
            BuildShopLink("l", "a", hash, 1700000000000, 0));
  EXPECT_NE(BuildShopLink("l", "a", hash, 1700000100000, 0),
            BuildShopLink("l", "a", hash, 1700000000000, 0));

  // "<hash>@<time>" longer than 63 bytes is cut before hashing.
  std::string longHash(70, 'A');
  // Seventy letters already fill the 63 bytes, so the cut text holds no part of the time. A
  // 32-digit hash with '@' and eight digits takes 41 bytes and is not cut.
  std::string cut = (longHash + "@17000000").substr(0, 63);
  EXPECT_EQ(BuildShopLink("l", "a", longHash, 1700000012345, 0),
            "l?username=a&token=" + lobby_test::PythonMd5Upper(cut).substr(0, 20));
}

TEST(WindowsVersion, NameTable) {
  // Fields a row leaves out take their defaults. The fourth value separates names with equal
  // numbers: 6.1 is Windows 7 with 1 and a server with 2. Names are compared exactly, including
  // the trailing space of "Windows Server 2012 ".
  struct Case {
    WindowsVersion v;
    const char* name;
  } cases[] = {
      {{2, 3, 51, 1}, "Windows NT 3.51"},
      {{2, 4, 0, 1}, "Windows NT 4.0"},
      {{2, 5, 0, 1}, "Windows 2000"},
      {{2, 5, 1, 1, 0x40}, "Windows XP Embedded"},
      {{2, 5, 1, 1, 0}, "Windows XP"},
      {{2, 5, 2, 1, 0, 9}, "Windows XP Pro x64 Edition"},
      {{2, 5, 2, 3, 0, 9, false}, "Windows Server 2003"},
      {{2, 5, 2, 1, 0, 0, true}, "Windows Server 2003 R2"},
      {{2, 6, 0, 1}, "Windows Vista"},
      {{2, 6, 0, 3}, "Windows Server 2008"},
      {{2, 6, 1, 1}, "Windows 7"},
      {{2, 6, 1, 2}, "Windows Server 2008 R2"},
      {{2, 6, 2, 1}, "Windows 8"},
      {{2, 6, 2, 3}, "Windows Server 2012 "},
      {{2, 6, 3, 1}, "Windows 8.1"},
      {{2, 6, 3, 3}, "Windows Server 2012 r2"},
      {{2, 10, 0, 1}, "Windows 10"},  // Windows 11 reports the same
      {{2, 10, 0, 3}, "UNKNOWN"},     // Windows Server 2016
      {{2, 6, 4, 1}, "UNKNOWN"},
      {{1, 4, 0}, "Windows 95"},
      {{1, 4, 10}, "Windows 98"},
      {{1, 4, 90}, "Windows Me"},
      {{1, 4, 5}, "UNKNOWN"},
      {{0, 10, 0, 1}, "UNKNOWN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsVersionName(c.v), c.name)
        << c.v.platformId << " " << c.v.major << "." << c.v.minor << " " << c.v.productType;
  }
}

TEST(WindowsVersion, OldWindows) {
  for (const char* modern : {"Windows 8", "Windows 8.1", "Windows 10"}) {
    EXPECT_FALSE(IsOldWindowsName(modern)) << modern;
  }
  // Only the exact names above count as current. Every other text is old, even "Windows 10 " with
  // its trailing space and the empty string.
  for (const char* old : {"Windows 7", "UNKNOWN", "Windows 10 ", "", "Windows Server 2012 "}) {
    EXPECT_TRUE(IsOldWindowsName(old)) << old;
  }
  // No version can be read here: the name stays untouched and the system counts as current.
  std::string name = "unchanged";
  EXPECT_FALSE(GetWindowsVersionName(name));
  EXPECT_EQ(name, "unchanged");
  // An unread version is decided before the name rule, which would have called "UNKNOWN" old.
  EXPECT_FALSE(IsOldWindows());
}

}  // namespace
