#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/encoding.h"

namespace {

namespace fs = std::filesystem;

// Plain literals are compiled to GBK; names on disk are UTF-8, written with u8"".
std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// A scratch folder on disk, removed afterwards. Paths handed to the layer are GBK; the
// disk names are UTF-8.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/files_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    root_ += '/';
  }
  void TearDown() override { fs::remove_all(root_); }
  void MakeDiskFile(const std::string& utf8Relative, const std::string& contents = "x") {
    fs::path p = root_ + utf8Relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << contents;
  }
  std::string root_;  // ASCII, so it is the same in GBK and UTF-8
};

TEST(BackslashTest, SeparatorsBecomeSlashesButGbkTrailBytesStay) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"games\\\x81\x5C\\x", "games/\x81\x5C/x"},   // 乗: trail byte 0x5C kept
      {"\xD5\x5C\\\xD5\x5C", "\xD5\x5C/\xD5\x5C"},  // 誠\誠
      {"\xB1\xED\\", "\xB1\xED/"},                  // 表 then a real separator
      {"end\x81", "end\x81"},                       // a lone lead byte at the end
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::BackslashesToSlashes(c.in), c.out) << c.in;
}

TEST_F(FilesTest, ResolvesMixedCaseAndGbkNamesComponentByComponent) {
  MakeDiskFile("UserConfig/Player.ini");
  MakeDiskFile(U8(u8"游戏/Games/中文.lua"));
  struct Case {
    std::string gbkPath;
    std::string disk;
  } cases[] = {
      {root_ + "UserConfig/Player.ini", root_ + "UserConfig/Player.ini"},
      {root_ + "userconfig/player.INI", root_ + "UserConfig/Player.ini"},
      {root_ + "USERCONFIG\\player.ini", root_ + "UserConfig/Player.ini"},
      {root_ + "\xD3\xCE\xCF\xB7/games/\xD6\xD0\xCE\xC4.LUA", root_ + U8(u8"游戏/Games/中文.lua")},
      // Missing parts keep the caller's spelling below the existing folder's.
      {root_ + "userconfig/New/File.ini", root_ + "UserConfig/New/File.ini"},
      {root_ + "nothing/here", root_ + "nothing/here"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ResolvePath(c.gbkPath), c.disk) << c.gbkPath;
}

TEST_F(FilesTest, ExactNameWinsOverACaseInsensitiveMatch) {
  MakeDiskFile("Data/a.txt", "upper");
  MakeDiskFile("data/a.txt", "lower");
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(root_ + "data/a.txt", &text));
  EXPECT_EQ(text, "lower");
  ASSERT_TRUE(platform::ReadWholeFile(root_ + "Data/a.txt", &text));
  EXPECT_EQ(text, "upper");
  // Neither spelling matches exactly: the smallest name is chosen, every time.
  ASSERT_TRUE(platform::ReadWholeFile(root_ + "DATA/a.txt", &text));
  EXPECT_EQ(text, "upper");
}

TEST_F(FilesTest, CreatingReusesTheExistingFolderSpellingAndGbkNamesLandAsUtf8) {
  fs::create_directories(root_ + "UserConfig");
  ASSERT_TRUE(platform::WriteWholeFile(root_ + "userconfig/\xD3\xC3\xBB\xA7.ini", "[a]\n"));
  EXPECT_TRUE(fs::exists(root_ + U8(u8"UserConfig/用户.ini")));
  EXPECT_FALSE(fs::exists(root_ + "userconfig"));
  ASSERT_TRUE(platform::MakeDirectory(root_ + "USERCONFIG/\x81\x5C"));
  EXPECT_TRUE(fs::is_directory(root_ + U8(u8"UserConfig/乗")));
  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(platform::ListDirectory(root_ + "userconfig", &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "\x81\x5C");  // names come back as GBK, sorted
  EXPECT_TRUE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "\xD3\xC3\xBB\xA7.ini");
  EXPECT_TRUE(entries[1].isRegular);
}

TEST_F(FilesTest, WriteWholeFileReplacesContentsAndKeepsNoTemporaryFiles) {
  std::string path = root_ + "f.txt";
  ASSERT_TRUE(platform::WriteWholeFile(path, "first"));
  ASSERT_TRUE(platform::WriteWholeFile(path, "second"));
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(path, &text));
  EXPECT_EQ(text, "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
  EXPECT_FALSE(platform::WriteWholeFile(root_ + "missing/f.txt", "x"));
}

TEST(WildcardTest, MatchesLikeTheOriginalPlatform) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.tmp", "*.tmp", true}, {"A.TMP", "*.tmp", true}, {"a.tmp.bak", "*.tmp", false},
      {"noext", "*.*", true},   {"x.txt", "?.txt", true}, {"xy.txt", "?.txt", false},
      {"abc", "a*c", true},     {"abcd", "a*c", false},   {"", "*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(ProgramFolderTest, IsTheTestExecutablesFolder) {
  std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder, std::string(TEST_BINARY_DIR) + "/bin/");
  EXPECT_EQ(platform::ModuleFolder(nullptr), folder);
}

}  // namespace
