#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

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
  std::string ReadDisk(const std::string& utf8Relative) {
    std::ifstream in(root_ + utf8Relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

TEST_F(FilesTest, StatusOfNamesFoundInTheirFolderWhateverTheCase) {
  MakeDiskFile("Folder/File.txt", "12345");
  fs::create_directories(root_ + "Folder/Sub");
  fs::create_directory_symlink(root_ + "Folder/Sub", root_ + "Folder/LinkToSub");
  struct Case {
    std::string path;
    bool exists, directory, regular, symlink;
    uint64_t size;
  } cases[] = {
      {"Folder/File.txt", true, false, true, false, 5},
      {"Folder/FILE.TXT", true, false, true, false, 5},
      {"folder/file.txt", true, false, true, false, 5},
      {"Folder/sub", true, true, false, false, 0},
      {"FOLDER/SUB/", true, true, false, false, 0},
      // A link is reported as one; whether it is a folder follows it.
      {"Folder/linktosub", true, true, false, true, 0},
      {"Folder/Missing.txt", false, false, false, false, 0},
      {"Folder/File.txt/x", false, false, false, false, 0},  // a file where a folder should be
      {"Nothing/File.txt", false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    const std::string path = root_ + c.path;
    const platform::FileStatus status = platform::StatPath(path);
    EXPECT_EQ(platform::PathExists(path), c.exists) << c.path;
    EXPECT_EQ(status.exists, c.exists) << c.path;
    EXPECT_EQ(platform::IsDirectory(path), c.directory) << c.path;
    EXPECT_EQ(platform::IsRegularFile(path), c.regular) << c.path;
    EXPECT_EQ(status.isSymlink, c.symlink) << c.path;
    if (c.regular) {
      EXPECT_EQ(status.size, c.size) << c.path;
    }
  }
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

// A deep path whose every folder exists in another case resolves to the disk's spelling,
// one step per folder; below a missing folder the caller's spelling is kept.
// A whole-file read keeps to its bound: a file larger than asked for is refused without
// being read (and without a piece of it kept); one at the bound is read whole.
TEST_F(FilesTest, WholeFileReadsKeepToTheirBound) {
  MakeDiskFile("ten.txt", "0123456789");
  const struct {
    size_t bound;
    bool read;
  } cases[] = {{100, true}, {10, true}, {9, false}, {0, false}};
  for (const auto& c : cases) {
    std::string text = "old";
    EXPECT_EQ(platform::ReadWholeFile(root_ + "ten.txt", &text, c.bound), c.read) << c.bound;
    EXPECT_EQ(text, c.read ? "0123456789" : "") << c.bound;
  }
  MakeDiskFile("big.bin");
  fs::resize_file(root_ + "big.bin", platform::kMaxWholeFileBytes + 1);
  std::string text;
  EXPECT_FALSE(platform::ReadWholeFile(root_ + "big.bin", &text));
  EXPECT_TRUE(text.empty());
  MakeDiskFile("empty.txt", "");
  EXPECT_TRUE(platform::ReadWholeFile(root_ + "empty.txt", &text, 0));
}

// Syncing reaches files, folders and their file system; a missing path fails.
TEST_F(FilesTest, SyncToDiskTakesFilesAndFolders) {
  MakeDiskFile("Dir/a.txt");
  EXPECT_TRUE(platform::SyncToDisk(root_ + "dir/A.txt"));  // found as every path is
  EXPECT_TRUE(platform::SyncToDisk(root_ + "Dir"));
  EXPECT_TRUE(platform::SyncToDisk(root_));
  EXPECT_FALSE(platform::SyncToDisk(root_ + "missing"));
  EXPECT_TRUE(platform::SyncFileSystemOf(root_ + "dir"));
  EXPECT_FALSE(platform::SyncFileSystemOf(root_ + "missing"));
}

TEST_F(FilesTest, DeepPathsResolveFolderByFolder) {
  std::string disk, asked;
  for (int i = 0; i < 1000; ++i) {
    disk += "d/";
    asked += (i % 2 ? "D/" : "d/");
  }
  fs::create_directories(root_ + disk);
  MakeDiskFile(disk + "Leaf.txt", "deep");
  const struct {
    std::string path;
    std::string resolved;
  } cases[] = {
      {root_ + asked + "LEAF.TXT", root_ + disk + "Leaf.txt"},
      {root_ + asked + "./leaf.txt", root_ + disk + "./Leaf.txt"},
      {root_ + asked + "Leaf.txt/x", root_ + disk + "Leaf.txt/x"},
      {root_ + asked + "New/Sub/F.txt", root_ + disk + "New/Sub/F.txt"},
      {root_ + asked + "../d/LEAF.TXT", root_ + disk + "../d/Leaf.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ResolvePath(c.path), c.resolved) << c.path.substr(c.path.size() - 20);
  std::string text;
  EXPECT_TRUE(platform::ReadWholeFile(root_ + asked + "leaf.TXT", &text));
  EXPECT_EQ(text, "deep");
}

// Runs `open` on another thread and waits up to a minute for it. A reader stuck on a FIFO
// is released by a writer that opens and closes it, so a failing test still ends.
template <typename F>
bool ReturnsPromptly(const std::string& fifo, F open) {
  auto done = std::async(std::launch::async, open);
  if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready)
    return true;
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0)
    ::close(writer);
  done.wait();
  return false;
}

// Files the programs open must be regular files reached without following a link: a FIFO
// would block the opening thread for good, a device or a folder is no file of ours.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndNothingBlocks) {
  MakeDiskFile("real.txt", "real");
  const std::string fifo = root_ + "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(root_ + "real.txt", root_ + "link.txt");
  fs::create_directories(root_ + "folder");
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {
      {root_ + "real.txt", true}, {fifo, false},        {root_ + "link.txt", false},
      {root_ + "folder", false},  {"/dev/null", false}, {root_ + "FIFO", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* mode : {"rb", "r+b", "a+b", "ab"}) {
      SCOPED_TRACE(mode);
      bool opened = false;
      EXPECT_TRUE(ReturnsPromptly(fifo, [&] {
        FILE* file = platform::OpenFile(c.path, mode);
        opened = file != nullptr;
        if (file)
          std::fclose(file);
      }));
      EXPECT_EQ(opened, c.opens);
    }
    std::string text = "stale";
    bool read = false;
    EXPECT_TRUE(ReturnsPromptly(fifo, [&] { read = platform::ReadWholeFile(c.path, &text); }));
    EXPECT_EQ(read, c.opens);
    EXPECT_EQ(text, c.opens ? "real" : "");
    bool copied = false;
    EXPECT_TRUE(ReturnsPromptly(
        fifo, [&] { copied = platform::CopyFileContents(c.path, root_ + "copy.txt"); }));
    EXPECT_EQ(copied, c.opens);
  }
  // A FIFO or a link in the way of a file being written is not written through either.
  for (const char* mode : {"wb", "w+b"}) {
    bool opened = true;
    EXPECT_TRUE(ReturnsPromptly(fifo, [&] {
      FILE* file = platform::OpenFile(fifo, mode);
      opened = file != nullptr;
      if (file)
        std::fclose(file);
    }));
    EXPECT_FALSE(opened) << mode;
    EXPECT_EQ(platform::OpenFile(root_ + "link.txt", mode), nullptr) << mode;
  }
  EXPECT_EQ(ReadDisk("real.txt"), "real");
  // Creating and replacing regular files works as before.
  FILE* made = platform::OpenFile(root_ + "new.txt", "wb");
  ASSERT_NE(made, nullptr);
  std::fputs("new", made);
  std::fclose(made);
  FILE* again = platform::OpenFile(root_ + "new.txt", "wb");
  ASSERT_NE(again, nullptr);
  std::fclose(again);
  EXPECT_EQ(ReadDisk("new.txt"), "");
  FILE* appended = platform::OpenFile(root_ + "new.txt", "ab");
  ASSERT_NE(appended, nullptr);
  std::fputs("12", appended);
  std::fclose(appended);
  EXPECT_EQ(ReadDisk("new.txt"), "12");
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
