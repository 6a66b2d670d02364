// Screenshots: the dated path table, two captures in one second, the watermark, the
// clipboard's picture, and the folder the cut path falls back to; a window's PNG picture of
// itself, only inside its folder and never over a file that is there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"
#include "tests/support/dated_files.h"
#include "utility/screen_shot.h"

namespace Utility {
namespace {

// The colour channels of a decoded JPEG pixel within a JPEG's tolerance.
bool Near(uint32_t argb, uint32_t expected) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int((argb >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
    if (std::abs(a - b) > 12)
      return false;
  }
  return true;
}

class ScreenShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    root_ = scratch_.Path();
    // A white, opaque 10 x 10 logo in the image folder.
    ASSERT_TRUE(platform::MakeDirectory(root_ + "/image"));
    ASSERT_TRUE(platform::MakeDirectory(root_ + "/image/common"));
    platform::Surface logo(10, 10);
    logo.Fill(0xFFFFFFFF);
    ASSERT_TRUE(platform::WritePngFile(root_ + "/image/common/logo.png", logo));
    window_ = platform::Surface(200, 100);
    window_.Fill(0xFF204060);
  }

  platform::Surface Read(const std::string& gbkPath) {
    platform::DecodedPicture picture;
    EXPECT_TRUE(platform::ReadPictureFile(platform::ResolvePath(gbkPath), &picture)) << gbkPath;
    return picture.pixels;
  }

  testsupport::ScratchFolder scratch_{"screenshot"};
  std::string root_;
  platform::Surface window_;
};

TEST_F(ScreenShotTest, CapturesLieInTheGameMonthAndDayFoldersNamedByTheTime) {
  CScreenShot shot;
  shot.Init(root_ + "/image/", root_ + "/cut", 80);
  struct Case {
    std::tm when;
    const char* relative;
  };
  const Case cases[] = {
      {testsupport::LocalMoment(2024, 3, 5, 15, 30, 12), "/cut/样例游戏/2024年3月/5号/153012.jpg"},
      {testsupport::LocalMoment(2024, 4, 1, 0, 0, 9), "/cut/样例游戏/2024年4月/1号/000009.jpg"},
      {testsupport::LocalMoment(2025, 12, 31, 23, 59, 59),
       "/cut/样例游戏/2025年12月/31号/235959.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shot.Capture("样例游戏", 0, 0, window_, {}, c.when), root_ + c.relative);
  for (const char* sub : {"..", "a/b", "../x"})
    EXPECT_EQ(shot.Capture(sub, 0, 0, window_, {}, cases[0].when), "") << sub;
}

TEST_F(ScreenShotTest, TheCaptureCarriesTheWatermarkAndGoesToTheClipboard) {
  CScreenShot shot;
  shot.Init(root_ + "/image/", root_ + "/cut", 255);
  ASSERT_NE(shot.Watermark(), nullptr);
  const std::tm when = testsupport::LocalMoment(2024, 3, 5, 15, 30, 12);
  const std::string path = shot.Capture("game", 20, 10, window_, {50, 20, 150, 70}, when);
  ASSERT_FALSE(path.empty());
  const platform::Surface first = Read(path);
  ASSERT_EQ(first.Width(), 100);
  ASSERT_EQ(first.Height(), 50);
  EXPECT_TRUE(Near(first.PixelAt(2, 2), 0xFF204060));
  EXPECT_TRUE(Near(first.PixelAt(25, 15), 0xFFFFFFFF));  // under the watermark
  platform::Surface clipboard;
  ASSERT_TRUE(platform::GetClipboardPicture(&clipboard));
  EXPECT_EQ(clipboard.Width(), 100);
  EXPECT_EQ(clipboard.PixelAt(25, 15), 0xFFFFFFFFu);
  EXPECT_EQ(clipboard.PixelAt(2, 2), 0xFF204060u);

  // A second capture in the same second replaces the first.
  window_.Fill(0xFF00C000);
  EXPECT_EQ(shot.Capture("game", 20, 10, window_, {50, 20, 150, 70}, when), path);
  EXPECT_TRUE(Near(Read(path).PixelAt(2, 2), 0xFF00C000));
}

TEST_F(ScreenShotTest, ACutPathThatIsNotAFolderFallsBackToTheProgramFolder) {
  ASSERT_TRUE(platform::WriteWholeFile(root_ + "/afile", "x"));
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/pictures"));
  struct Case {
    std::string cutPath, folder;
  };
  const Case cases[] = {
      {"", "/prog/screenshot"},
      {root_ + "/afile", "/prog/screenshot"},
      {root_ + "/pictures", root_ + "/pictures"},
      {root_ + "/new", root_ + "/new"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenShotFolder(c.cutPath, "/prog/"), c.folder) << c.cutPath;
}

TEST_F(ScreenShotTest, APngPictureIsTheWindowAsItIsNamedByTheTimeInTheSaveFolder) {
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/cut"));
  for (int y = 0; y < 10; ++y)  // premultiplied, half transparent
    for (int x = 0; x < 10; ++x)
      window_.SetPixel(x, y, 0x80402010);
  CScreenShot shot;
  struct Case {
    std::string folder;
    const char* file;
  };
  const Case cases[] = {{root_ + "/cut", "/cut/153012.png"}, {root_ + "/cut/", "/cut/090503.png"}};
  const std::tm moments[] = {testsupport::LocalMoment(2024, 3, 5, 15, 30, 12),
                             testsupport::LocalMoment(2024, 3, 6, 9, 5, 3)};
  for (size_t i = 0; i < std::size(cases); ++i) {
    shot.SetSaveFolder(cases[i].folder);
    EXPECT_EQ(shot.SavePng(window_, {}, moments[i]), root_ + cases[i].file);
    const platform::Surface saved = Read(root_ + cases[i].file);
    ASSERT_EQ(saved.GetSize(), window_.GetSize());
    EXPECT_EQ(saved.PixelAt(50, 50), 0xFF204060u);
    EXPECT_EQ(saved.PixelAt(3, 3) >> 24, 0x80u) << "PNG keeps the alpha";
  }
  platform::Surface clipboard;
  ASSERT_TRUE(platform::GetClipboardPicture(&clipboard));
  EXPECT_EQ(clipboard.GetSize(), window_.GetSize());
}

TEST_F(ScreenShotTest, APngPictureOfTheSameSecondReplacesTheFirstAndStaysInsideAnExistingFolder) {
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/cut"));
  ASSERT_TRUE(platform::WriteWholeFile(root_ + "/elsewhere.png", "keep"));
  const std::tm when = testsupport::LocalMoment(2024, 3, 5, 15, 30, 12);
  CScreenShot shot;
  shot.SetSaveFolder(root_ + "/cut");
  ASSERT_EQ(shot.SavePng(window_, {0, 0, 20, 20}, when), root_ + "/cut/153012.png");
  // The same second again: the second picture replaces the first, and the path comes back.
  window_.Fill(0xFF00C000);
  EXPECT_EQ(shot.SavePng(window_, {}, when), root_ + "/cut/153012.png");
  EXPECT_EQ(Read(root_ + "/cut/153012.png").Width(), window_.Width());
  EXPECT_FALSE(platform::PathExists(root_ + "/cut/153012.png.part"));
  // A link in the file's place is replaced by the picture, not written through.
  ASSERT_EQ(symlink((root_ + "/elsewhere.png").c_str(), (root_ + "/cut/153013.png").c_str()), 0);
  EXPECT_EQ(shot.SavePng(window_, {}, testsupport::LocalMoment(2024, 3, 5, 15, 30, 13)),
            root_ + "/cut/153013.png");
  EXPECT_FALSE(platform::StatPath(root_ + "/cut/153013.png").isSymlink);
  std::string kept;
  ASSERT_TRUE(platform::ReadWholeFile(root_ + "/elsewhere.png", &kept));
  EXPECT_EQ(kept, "keep");
  // No folder is made, and a folder that is not an absolute one is refused; the clipboard
  // still gets the picture.
  platform::ClearClipboard();
  for (const std::string& folder : {root_ + "/missing", std::string("cut"), std::string()}) {
    shot.SetSaveFolder(folder);
    EXPECT_EQ(shot.SavePng(window_, {}, when), "") << folder;
  }
  EXPECT_FALSE(platform::PathExists(root_ + "/missing"));
  platform::Surface clipboard;
  ASSERT_TRUE(platform::GetClipboardPicture(&clipboard));
  EXPECT_EQ(clipboard.PixelAt(5, 5), 0xFF00C000u);
}

}  // namespace
}  // namespace Utility
