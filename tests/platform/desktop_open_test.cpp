#include "platform/desktop_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DesktopOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/desktop_open_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = platform::SetDesktopOpener([this](const std::string& disk) {
      opened_.push_back(disk);
      return true;
    });
  }
  void TearDown() override {
    platform::SetDesktopOpener(std::move(previous_));
    fs::remove_all(root_);
  }
  std::string root_;
  std::vector<std::string> opened_;
  platform::DesktopOpener previous_;
};

TEST_F(DesktopOpenTest, HandsOnlyRegularFilesOnByTheirAbsoluteDiskPath) {
  fs::create_directories(root_ + "/cut/-dash");
  std::ofstream(root_ + "/cut/-dash/\xE5\x9B\xBE.png") << "png";  // 图.png on disk
  fs::create_symlink(root_ + "/cut/-dash/\xE5\x9B\xBE.png", root_ + "/cut/link.png");
  EXPECT_TRUE(platform::OpenWithDesktop(root_ + "/CUT/-dash/\xCD\xBC.PNG"));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], root_ + "/cut/-dash/\xE5\x9B\xBE.png");
  for (const std::string& refused :
       {root_ + "/cut/link.png", root_ + "/cut", root_ + "/cut/missing.png", std::string()})
    EXPECT_FALSE(platform::OpenWithDesktop(refused)) << refused;
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
