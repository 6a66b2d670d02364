/*
 * Checks the file that keeps a version and a checksum per key, in INI form with one section for
 * each. The tests write through SetVersion and look at the raw text, or write the raw file and
 * read it through GetVersion, in a scratch folder that the fixture creates and removes.
 */
#include "update/shared/versions_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class VersionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; anything left by an earlier process with
    // the same id is removed first.
    root_ = fs::temp_directory_path() /
            ("versions-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Folder() const { return root_.string() + "/"; }
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path root_;
};

TEST_F(VersionsFileTest, WritesBothSectionsAndCreatesTheFolder) {
  VersionsFile file(VersionsFilePath(Folder()));
  EXPECT_TRUE(fs::is_directory(root_ / "config"));
  file.SetLowerCaseKeys(true);
  ASSERT_TRUE(file.SetVersion("Base", "1.2", "abc"));
  EXPECT_EQ(Read(VersionsFilePath(Folder())),
            "[CHECKSUM]\r\nbase=abc\r\n[VERSIONS]\r\nbase=1.2\r\n");
  std::string version, checksum;
  EXPECT_TRUE(file.GetVersion("BASE", &version, &checksum));
  EXPECT_EQ(version, "1.2");
  EXPECT_EQ(checksum, "abc");
}

TEST_F(VersionsFileTest, MissingFileKeyOrValueReadsEmpty) {
  const std::string path = VersionsFilePath(Folder());
  VersionsFile file(path);
  // Non-empty starting values show that GetVersion clears its outputs instead of leaving them
  // untouched.
  std::string version = "x", checksum = "y";
  EXPECT_TRUE(file.GetVersion("lobby", &version, &checksum));  // no file
  EXPECT_EQ(version, "");
  EXPECT_EQ(checksum, "");
  // The file appears after the object was built and read once, so GetVersion must look at the disk
  // again. The temporary stream closes at the end of this statement, before the next read.
  std::ofstream(path) << "[VERSIONS]\r\nlobby=1.0.0.1b\r\n";
  EXPECT_TRUE(file.GetVersion("lobby", &version, &checksum));
  EXPECT_EQ(version, "1.0.0.1b");
  EXPECT_EQ(checksum, "");
  // Without the flag keys are used as given; the INI lookup ignores ASCII case anyway.
  EXPECT_TRUE(file.GetVersion("Lobby", &version, &checksum));
  EXPECT_EQ(version, "1.0.0.1b");
  // An unknown key also returns true, so only the empty version tells that nothing was found.
  EXPECT_TRUE(file.GetVersion("chess", &version, &checksum));
  EXPECT_EQ(version, "");
}

TEST_F(VersionsFileTest, LongValuesAreCutTo259Bytes) {
  const std::string path = VersionsFilePath(Folder());
  VersionsFile file(path);
  ASSERT_TRUE(file.SetVersion("k", std::string(259, 'v'), std::string(300, 'c')));
  std::string version, checksum;
  file.GetVersion("k", &version, &checksum);
  EXPECT_EQ(version, std::string(259, 'v'));
  EXPECT_EQ(checksum, std::string(259, 'c'));
}

// 0x5A is 'Z' and becomes 0x7A even between two high bytes, where a multi-byte encoding may use it
// as half of a character.
TEST_F(VersionsFileTest, LowerCasingWorksByteByByteAsBothProgramsDo) {
  EXPECT_EQ(LowerAscii("Res1.2-ABC"), "res1.2-abc");
  // Bytes above 0x7F stay; any byte from 'A' to 'Z' is lowered, wherever it stands.
  EXPECT_EQ(LowerAscii("\xC4\x5A\xB0"), "\xC4\x7A\xB0");
}

}  // namespace
