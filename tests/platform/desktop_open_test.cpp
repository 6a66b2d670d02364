/*
 * Checks how files and web addresses are handed to the desktop, without starting a real one. For
 * files the fixture installs a function that records the paths it is given; for addresses a test
 * names its own program, a script or a missing path. Both settings outlast a test, so each setter
 * returns the old value and the tests put it back.
 */
#include "platform/desktop_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DesktopOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/desktop_open_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The function captures the fixture, so TearDown has to take it out before the fixture is
    // destroyed.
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
  // Asked for in another case and in GBK, CD BC for the disk's E5 9B BE; the opener must get the
  // disk's spelling.
  EXPECT_TRUE(platform::OpenWithDesktop(root_ + "/CUT/-dash/\xCD\xBC.PNG"));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], root_ + "/cut/-dash/\xE5\x9B\xBE.png");
  for (const std::string& refused :
       {root_ + "/cut/link.png", root_ + "/cut", root_ + "/cut/missing.png", std::string()})
    EXPECT_FALSE(platform::OpenWithDesktop(refused)) << refused;
  EXPECT_EQ(opened_.size(), 1u);
}

// The opener of web addresses as a program of the test's own: it gets the address as its
// one argument, and its exit status reaches the caller from the thread that reaps it.
TEST_F(DesktopOpenTest, AWebAddressGoesToTheOpenerAsOneArgumentAndItsExitStatusComesBack) {
  const std::string opener = root_ + "/xdg-open";
  const std::string arguments = root_ + "/arguments";
  // The quote, the $() and the semicolon mean something only to a shell, which would run touch and
  // leave the file that is looked for below.
  const std::string address = "https://example.test/a?b=1&c='$(touch " + root_ + "/ran)';d";
  struct Case {
    const char* name;
    const char* end;  // the script's last line
    int status;
  } cases[] = {
      {"the desktop took it on", "exit 0", 0},
      {"no browser", "exit 3", 3},
      {"the browser failed", "exit 4", 4},
      {"killed", "kill -KILL $$", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(arguments);
    {
      // The block closes the file before it is run: that writes it out, and Linux refuses to
      // execute a file still open for writing.
      std::ofstream script(opener);
      // The output is renamed into place before the script's last line, so even the killed script
      // leaves it whole.
      script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << arguments << ".tmp'\nmv '"
             << arguments << ".tmp' '" << arguments << "'\n"
             << c.end << "\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    const std::string before = platform::SetDesktopOpenerProgram(opener);
    // Shared with the callback, which may still run after a failed ASSERT has left this scope.
    auto ended = std::make_shared<std::promise<int>>();
    std::future<int> status = ended->get_future();
    EXPECT_TRUE(
        platform::OpenUrlWithDesktop(address, [ended](int code) { ended->set_value(code); }));
    platform::SetDesktopOpenerProgram(before);
    ASSERT_EQ(status.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(status.get(), c.status);
    std::ifstream in(arguments);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists(root_ + "/ran")) << "the address went through a shell";
  }
}

TEST_F(DesktopOpenTest, NoOpenerToStartIsAFailureAtOnce) {
  const std::string before = platform::SetDesktopOpenerProgram(root_ + "/missing");
  auto told = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(
      platform::OpenUrlWithDesktop("https://example.test/", [told](int) { *told = true; }));
  platform::SetDesktopOpenerProgram(before);
  // A failed start is told by the return value alone; the callback stays uncalled.
  EXPECT_FALSE(*told);
}

}  // namespace
