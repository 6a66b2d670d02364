// The process-wide caches (created once per key, failures kept, freed on request) and the
// level tables, each checked row by row at its bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lobby/core/caches.h"
#include "platform/gfx/picture_file.h"
#include "utility/draw/picture.h"

namespace {

namespace fs = std::filesystem;
using namespace lobby;

// The font cache outlives a single test, so it is emptied first; without that, the size checks
// would also count specs asked for by earlier tests. The size counts distinct specs, failed ones
// included, which is why asking twice for the two-field spec leaves it at 1.
TEST(Caches, FontsAreCachedBySpecAndAFailedSpecIsNotRetried) {
  FreeFonts();
  EXPECT_TRUE(GetFont("宋体,14").IsNull()) << "two fields make no font";
  EXPECT_EQ(FontCacheSize(), 1u) << "the null result is kept";
  EXPECT_TRUE(GetFont("宋体,14").IsNull());
  EXPECT_EQ(FontCacheSize(), 1u);
  const platform::Font a = GetFont("宋体,14,0");
  ASSERT_FALSE(a.IsNull());
  EXPECT_TRUE(GetFont("宋体,14,0") == a) << "the same font handed out again";
  EXPECT_FALSE(GetFont("宋体,14,1") == a);
  FreeFonts();
  EXPECT_EQ(FontCacheSize(), 0u);
}

// The argument is in tenths of a point: 120 is 12 points, and 12 * 96 / 72 gives 16 pixels; 90 is
// 9 points and gives 12. The height is negative because that form measures the character height
// rather than the line cell.
TEST(Caches, PointFontsAreTheFaceAtTheirSizeAndCached) {
  FreePointFonts();
  const platform::Font twelve = GetPointFont(120);
  ASSERT_FALSE(twelve.IsNull());
  EXPECT_EQ(twelve.Face(), "微软雅黑");
  EXPECT_EQ(twelve.Height(), -16) << "12 points at 96 pixels per inch";
  EXPECT_TRUE(GetPointFont(120) == twelve);
  EXPECT_EQ(GetPointFont(90).Height(), -12);
  FreePointFonts();
}

TEST(Caches, PicturesAndModulesAreLoadedOnceAndMissingOnesStayNull) {
  const fs::path root = fs::path(TEST_BINARY_DIR) / "caches_test";
  fs::remove_all(root);
  fs::create_directories(root / "head");
  fs::create_directories(root / "prop");
  ASSERT_TRUE(platform::WritePngFile((root / "head/3.png").string(), platform::Surface(6, 6)));
  ASSERT_TRUE(platform::WritePngFile((root / "prop/3.png").string(), platform::Surface(9, 1)));
  // The folder is set before the caches are emptied and before the first lookup, so nothing found
  // or missed under an earlier folder can answer for this one.
  SetCacheProgramFolder(root.string() + "/");
  FreeHeadImages();
  FreePropImages();
  FreeGameDlls();

  // Both folders hold a 3.png, 9 pixels wide in prop/ and 6 in head/, so the width alone tells
  // which one was read.
  const Utility::Picture* prop = GetPropImage(3);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->Width(), 9) << "props come from prop/, not head/";
  EXPECT_EQ(GetPropImage(3), prop);
  // The pictures lie beside the program, the same for every skin: a skin's own prop/ folder
  // is not where they are looked for.
  for (const char* skin : {"resource", "res"}) {
    for (const char* kind : {"prop", "head"}) {
      fs::create_directories(root / skin / kind);
      ASSERT_TRUE(
          platform::WritePngFile((root / skin / kind / "5.png").string(), platform::Surface(4, 4)));
    }
  }
  // Number 5 exists only under the two skin folders, so a picture here would mean that one of them
  // had been searched.
  EXPECT_EQ(GetPropImage(5), nullptr);
  FreePropImages();
  const Utility::Picture* head = GetHeadImage(3);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Width(), 6);
  EXPECT_EQ(GetHeadImage(3), head);
  EXPECT_EQ(GetHeadImage(4), nullptr);
  // Written after the failed lookup: the kept failure is not retried until freed.
  ASSERT_TRUE(platform::WritePngFile((root / "head/4.png").string(), platform::Surface(2, 2)));
  EXPECT_EQ(GetHeadImage(4), nullptr);
  // The two entries are the loaded 3 and the failed 4; number 5 has not been asked for yet.
  EXPECT_EQ(HeadImageCacheSize(), 2u);
  FreeHeadImages();
  EXPECT_NE(GetHeadImage(4), nullptr);
  EXPECT_EQ(GetHeadImage(5), nullptr) << "nor the avatars from a skin's head/";

  EXPECT_EQ(GetGameDll("nomodule"), nullptr);
  EXPECT_EQ(GetGameDll("../head"), nullptr) << "a key that leaves games/ loads nothing";
  // Both failures take an entry, the refused key as well as the module that does not exist.
  EXPECT_EQ(GameDllCacheSize(), 2u);
  FreeGameDlls();
  FreeHeadImages();
  // The folder setting is process-wide too, so it is reset before the directory it names is
  // deleted.
  SetCacheProgramFolder("");
  fs::remove_all(root);
}

TEST(Caches, ChatColoursDefaultToWhite) {
  ClearChatColors();
  EXPECT_EQ(GetChatColor(5), platform::ColorRef(0xFFFFFF));
  SetChatColor(5, 0x123456);
  EXPECT_EQ(GetChatColor(5), platform::ColorRef(0x123456));
  EXPECT_EQ(GetChatColor(6), platform::ColorRef(0xFFFFFF));
  ClearChatColors();
}

// Percent is the truncated share of the current row already served: at 119 hours 119 * 100 / 120
// gives 99, and at 92160 it is (92160 - 61440) * 100 / 61440 = 50. Hours left is the next bound
// minus the hours, except in the top row, which stays at 100 percent with 0 left although a next
// bound is still reported.
TEST(LevelTables, RankLevelAtTheBoundsOfEveryRow) {
  struct Case {
    int hours, level, percent, next, left;
    const char* title;
  };
  const Case cases[] = {
      {0, 1, 0, 120, 120, "百夫长"},
      {119, 1, 99, 120, 1, "百夫长"},
      {120, 2, 0, 240, 120, "千户"},
      {239, 2, 99, 240, 1, "千户"},
      {240, 3, 0, 480, 240, "参领"},
      {480, 4, 0, 960, 480, "佐领"},
      {960, 5, 0, 1920, 960, "参将"},
      {1920, 6, 0, 3840, 1920, "副将"},
      {3840, 7, 0, 7680, 3840, "总兵"},
      {7680, 8, 0, 15360, 7680, "将军"},
      {15360, 9, 0, 30720, 15360, "兵部侍郎"},
      {30720, 10, 0, 61440, 30720, "兵部尚书"},
      {61440, 11, 50 * 0, 122880, 61440, "元帅"},
      {92160, 11, 50, 122880, 30720, "元帅"},
      {122880, 12, 100, 245760, 0, "大元帅"},
      {130000, 12, 100, 245760, 0, "大元帅"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    const RankProgress r = GetRankLevel(c.hours);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.percent, c.percent);
    EXPECT_EQ(r.nextBound, c.next);
    EXPECT_EQ(r.hoursLeft, c.left);
    EXPECT_EQ(r.title, c.title);
  }
  // Level 0 lies below the first row and gets the top title, not the lowest one.
  EXPECT_EQ(GetRankTitle(0), "大元帅");
  EXPECT_EQ(GetRankTitle(12), "大元帅");
  EXPECT_EQ(GetRankTitle(11), "元帅");
}

// A bound belongs to the level it opens: 577 is still level 2 and 578 is level 3. Levels start at
// 2, even for negative experience, and the 18 bounds lead up to 20, where they stop.
TEST(LevelTables, ExperienceLevelsAtEveryBound) {
  const int64_t bounds[] = {578,     1740,    4850,    10642,   18057,   34300,
                            51200,   113130,  199526,  347324,  598597,  1023755,
                            1740499, 2945417, 4966700, 6291451, 7862538, 9708207};
  EXPECT_EQ(GetLevelByExp(0), 2);
  EXPECT_EQ(GetLevelByExp(-5), 2);
  int level = 2;
  for (int64_t bound : bounds) {
    SCOPED_TRACE(bound);
    EXPECT_EQ(GetLevelByExp(bound - 1), level);
    EXPECT_EQ(GetLevelByExp(bound), level + 1);
    ++level;
  }
  EXPECT_EQ(GetLevelByExp(2000000000), 20);
}

TEST(LevelTables, ScoreTitlesAtEveryBound) {
  struct Case {
    int64_t below;
    const char* title;
  };
  const Case cases[] = {
      {10, "初来乍到"},    {30, "勤学苦练"},     {70, "青年才俊"},    {150, "小有名气"},
      {310, "声名鹊起"},   {630, "初为人师"},    {1270, "桃李满园"},  {2550, "一方宗师"},
      {5110, "藏巧于拙"},  {10230, "大智若愚"},  {20470, "小隐于野"}, {40950, "大隐于市"},
      {81910, "化外高人"}, {163810, "万世师表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    EXPECT_EQ(GetScoreTitle(c.below - 1), c.title);
    // This only shows that the title changes at the bound; which title follows is checked by the
    // next row, just under its own bound, and for the last row by the line after the loop.
    EXPECT_NE(GetScoreTitle(c.below), c.title);
  }
  EXPECT_EQ(GetScoreTitle(163810), "千古一圣");
  EXPECT_EQ(GetScoreTitle(-100), "初来乍到");
}

// The word follows the percentage number / total, with upper limits 10, 20, 30 and 50 that still
// belong to the lower word. A zero or negative total counts as idle, so it must be caught before
// the division.
TEST(LevelTables, LoadWordsAndBusyStates) {
  struct Case {
    int32_t number, total;
    const char* word;
  };
  const Case cases[] = {{10, 100, "[空闲]"}, {11, 100, "[良好]"}, {20, 100, "[良好]"},
                        {21, 100, "[拥挤]"}, {30, 100, "[拥挤]"}, {31, 100, "[繁忙]"},
                        {50, 100, "[繁忙]"}, {51, 100, "[爆满]"}, {5, 0, "[空闲]"},
                        {5, -3, "[空闲]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(GetLoadText(c.number, c.total), c.word);
  }
  // Only 4, 6 and 11 count as busy; their neighbours 3, 5, 7 and 12 are included to show that the
  // busy states are not a range.
  for (int state : {0, 3, 4, 5, 6, 7, 11, 12}) {
    UserInfo user;
    user.gameInfo.value[PlayerGameInfo::kState] = state;
    EXPECT_EQ(IsUserBusy(user), state == 4 || state == 6 || state == 11) << state;
  }
}

}  // namespace
