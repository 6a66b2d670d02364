/*
 * Checks how platform::DesktopFolder() finds the desktop folder from HOME, XDG_CONFIG_HOME and the
 * XDG_DESKTOP_DIR line of user-dirs.dirs. The fixture points both variables at a fresh temporary
 * home, the tests write dirs files there and compare the returned path, and TearDown puts the
 * environment back. The environment belongs to the whole process, so these tests must not run in
 * parallel threads.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A home folder of its own for each test, with HOME and XDG_CONFIG_HOME pointing into it.
class DesktopFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/desktop_test_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and is copied
    // into home_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    Keep("HOME", home_);
    Keep("XDG_CONFIG_HOME", "");
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(home_);
  }
  // Remembers the old value before overwriting it; nullopt marks a variable that was unset, so
  // TearDown unsets it instead of leaving it empty. Tests may then call setenv or unsetenv
  // directly on names kept here.
  void Keep(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void WriteDirs(const std::string& folder, const std::string& text) {
    fs::create_directories(folder);
    // Opening truncates the file, so each case replaces the one before; the temporary stream
    // closes at the end of the statement, so the text is on disk before DesktopFolder() reads it.
    std::ofstream(folder + "/user-dirs.dirs") << text;
  }
  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopFolderTest, TakesTheUserDirsLineElseHomeDesktop) {
  struct Case {
    const char* text;
    std::string expected;  // after the home folder, unless absolute
  } cases[] = {
      {"", "/Desktop/"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/Schreibtisch/"},
      // UTF-8 on disk, GBK in the program: 桌面.
      {"XDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n", "/\xD7\xC0\xC3\xE6/"},
      {"  XDG_DESKTOP_DIR = \"$HOME/a\\\"b\"\n", "/a\"b/"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/"},
      {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk/"},
      // Not a form the desktop writes: the default stays.
      {"XDG_DESKTOP_DIR=\"relative/desk\"\n", "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOMEX/desk\"\n", "/Desktop/"},
      {"XDG_DESKTOP_DIR=$HOME/unquoted\n", "/Desktop/"},
      {"XDG_DESKTOP_DIR=\"$HOME/open\n", "/Desktop/"},
      // The last line that names it counts.
      {"XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "/two/"},
  };
  for (const Case& c : cases) {
    WriteDirs(home_ + "/.config", c.text);
    // "/Desktop/" becomes home_ + "/Desktop/", while "/srv/desk/" is compared as it stands.
    const std::string expected = c.expected.rfind("/srv", 0) == 0 ? c.expected : home_ + c.expected;
    EXPECT_EQ(platform::DesktopFolder(), expected) << c.text;
  }
}

TEST_F(DesktopFolderTest, ReadsTheConfigHomeWhenItIsAbsolute) {
  WriteDirs(home_ + "/.config", "XDG_DESKTOP_DIR=\"$HOME/from-dot-config\"\n");
  WriteDirs(home_ + "/elsewhere", "XDG_DESKTOP_DIR=\"$HOME/from-config-home\"\n");
  setenv("XDG_CONFIG_HOME", (home_ + "/elsewhere").c_str(), 1);
  EXPECT_EQ(platform::DesktopFolder(), home_ + "/from-config-home/");
  // A relative value is ignored and the file under .config counts again.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(platform::DesktopFolder(), home_ + "/from-dot-config/");
}

TEST_F(DesktopFolderTest, NoHomeGivesNoFolder) {
  unsetenv("HOME");
  EXPECT_EQ(platform::DesktopFolder(), "");
  setenv("HOME", "not/absolute", 1);
  EXPECT_EQ(platform::DesktopFolder(), "");
}

}  // namespace
