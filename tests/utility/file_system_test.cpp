/*
 * Runs the file and folder helpers on a real tree under /tmp and checks the outcome mostly with
 * std::filesystem and system calls, not with the helpers themselves. The fixture gives each test
 * its own root, which Make fills and Exists inspects by exact name. Several cases pass
 * backslashes, other letter case or trailing blanks, which the helpers resolve to the names on
 * disk. The helpers that walk a tree take an event pointer: null lets them run through, while a
 * set event makes deleting and sizing give up.
 */
#include "utility/files/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;

class FileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char pattern[] = "/tmp/file_system_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = std::string(pattern) + "/";
  }
  void TearDown() override { fs::remove_all(root_); }
  // Parent folders come first, since ofstream does not create them. The unnamed stream closes at
  // the end of its statement, so the contents are written before the path is returned.
  std::string Make(const std::string& relative, const std::string& contents = "x") {
    fs::path p = root_ + relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << contents;
    return p.string();
  }
  bool Exists(const std::string& relative) { return fs::exists(root_ + relative); }
  std::string root_;
};

TEST_F(FileSystemTest, ExistenceAndProperties) {
  Make("dir/file.txt", "12345");
  // FileExists also accepts folders, so it can't tell the two apart; DirectoryExists can. Only the
  // latter trims trailing blanks, which is why the fourth path passes just one of them.
  struct Case {
    std::string path;
    bool fileExists, dirExists;
  } cases[] = {
      {root_ + "dir", true, true},
      {root_ + "dir/", true, true},
      {root_ + "dir\\", true, true},
      {root_ + "DIR/  ", false, true},  // blanks and one separator removed; case ignored
      {root_ + "dir/file.txt", true, false},
      {root_ + "Dir\\File.TXT", true, false},
      {root_ + "missing", false, false},
      {"/", true, false},  // the bare root is not reported, as a drive root was not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.fileExists) << c.path;
    EXPECT_EQ(DirectoryExists(c.path), c.dirExists) << c.path;
  }
  EXPECT_EQ(GetFileSizeOf(root_ + "dir/file.txt"), 5.0);
  EXPECT_EQ(GetFileSizeOf(root_ + "dir"), 0.0);
  EXPECT_EQ(GetFileSizeOf(root_ + "missing"), 0.0);

  // Access and modification times differ by 123 seconds, so the result shows which one was read.
  struct timespec times[2] = {{1700000000, 0}, {1700000123, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "dir/file.txt").c_str(), times, 0), 0);
  EXPECT_EQ(GetFileModifyTime(root_ + "dir/file.txt"), 1700000123);
  EXPECT_EQ(GetFileModifyTime(root_ + "dir"), 0);
  EXPECT_EQ(GetFileModifyTime(root_ + "missing"), 0);
  std::tm tm;
  ASSERT_TRUE(GetFileWriteTime(root_ + "dir/file.txt", &tm, false));
  EXPECT_EQ(tm.tm_year + 1900, 2023);
  EXPECT_EQ(tm.tm_hour, 22);  // 2023-11-14 22:15:23 UTC
  EXPECT_EQ(tm.tm_min, 15);
  // A failed call clears the structure: the year field still held 123 from the call before.
  EXPECT_FALSE(GetFileWriteTime(root_ + "missing", &tm, true));
  EXPECT_EQ(tm.tm_year, 0);
}

TEST_F(FileSystemTest, CreateDirectoryTree) {
  fs::create_directories(root_ + "a");
  EXPECT_TRUE(CreateDirectoryTree(root_ + "a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(root_ + "a/b/c"));
  // An existing folder is matched without regard to case, but a new one keeps the case it was
  // asked for, here "D" with its trailing blanks dropped.
  EXPECT_TRUE(CreateDirectoryTree(root_ + "A/b/D  "));  // reuses "a" and "b"
  EXPECT_TRUE(fs::is_directory(root_ + "a/b/D"));
  EXPECT_FALSE(Exists("A"));
  Make("file");
  EXPECT_FALSE(CreateDirectoryTree(root_ + "file/sub"));
  EXPECT_TRUE(CreateDirectoryTree(root_ + "a/b/c"));  // everything there already
}

// The pattern ignores case and selects files only. Folders are entered whether or not they match,
// so v.tmp goes although neither "sub" nor "deeper" fits "*.tmp".
TEST_F(FileSystemTest, DeleteFolderContentsWithAPatternKeepsFoldersAndOtherFiles) {
  Make("t/x.tmp");
  Make("t/y.txt");
  Make("t/sub/z.TMP");
  Make("t/sub/w.txt");
  Make("t/sub/deeper/v.tmp");
  Make("t/keep.tmp/inner.txt");  // a folder whose name matches is not deleted
  EXPECT_TRUE(DeleteFolderContents(root_ + "t", "*.tmp", nullptr, false));
  EXPECT_FALSE(Exists("t/x.tmp"));
  EXPECT_FALSE(Exists("t/sub/z.TMP"));
  EXPECT_FALSE(Exists("t/sub/deeper/v.tmp"));
  EXPECT_TRUE(Exists("t/y.txt"));
  EXPECT_TRUE(Exists("t/sub/w.txt"));
  EXPECT_TRUE(Exists("t/sub/deeper"));
  EXPECT_TRUE(Exists("t/keep.tmp/inner.txt"));
}

TEST_F(FileSystemTest, DeleteFolderRemovesTheTree) {
  // A missing folder counts as deleted here, whereas DeleteFolderContents reports failure for one.
  EXPECT_TRUE(DeleteFolder(root_ + "missing", nullptr, false));
  Make("t/a/b/c.txt");
  Make("t/d.txt");
  EXPECT_FALSE(DeleteFolderContents(root_ + "missing", "", nullptr, false));
  EXPECT_TRUE(DeleteFolderContents(root_ + "t/a", "", nullptr, false));
  EXPECT_TRUE(Exists("t/a"));  // emptied, kept
  EXPECT_TRUE(fs::is_empty(root_ + "t/a"));
  Make("t/a/b/c.txt");
  EXPECT_TRUE(DeleteFolder(root_ + "T/", nullptr, false));
  EXPECT_FALSE(Exists("t"));

  Make("u/f.txt");
  // The event starts out set, so the deletion gives up before it touches f.txt.
  Base::CEvent cancel(true);
  EXPECT_FALSE(DeleteFolder(root_ + "u", &cancel, false));
  EXPECT_TRUE(Exists("u/f.txt"));
}

// Names that begin with a dot are files and folders like any other: left behind, they
// would keep their folder from ever being removed (a package's staging folder, say).
TEST_F(FileSystemTest, DeleteFolderRemovesDotNamesToo) {
  Make("s/.hidden");
  Make("s/.dir/inner.txt");
  Make("s/sub/.x");
  Make("s/plain.ini");
  EXPECT_TRUE(DeleteFolder(root_ + "s", nullptr, false));
  EXPECT_FALSE(Exists("s"));
  // With a pattern, a matching dot name goes too; the folders stay.
  Make("p/.a.tmp");
  Make("p/q/.b.tmp");
  Make("p/keep.txt");
  EXPECT_TRUE(DeleteFolderContents(root_ + "p", "*.tmp", nullptr, false));
  EXPECT_FALSE(Exists("p/.a.tmp"));
  EXPECT_FALSE(Exists("p/q/.b.tmp"));
  EXPECT_TRUE(Exists("p/keep.txt"));
  EXPECT_TRUE(Exists("p/q"));
}

TEST_F(FileSystemTest, DeletingDoesNotFollowLinksOutOfTheTree) {
  Make("outside/precious.txt");
  Make("t/f.txt");
  // The link must be removed as an entry of its own; entering it would delete precious.txt.
  fs::create_directory_symlink(root_ + "outside", root_ + "t/link");
  EXPECT_TRUE(DeleteFolder(root_ + "t", nullptr, false));
  EXPECT_FALSE(Exists("t"));
  EXPECT_TRUE(Exists("outside/precious.txt"));
}

TEST_F(FileSystemTest, CopyFolderStopsAtTheFirstFailureAndKeepsWhatWasCopied) {
  Make("src/a.txt", "A");
  Make("src/b.txt", "B");
  Make("src/c.txt", "C");
  Make("src/sub/d.txt", "D");
  fs::create_directories(root_ + "dst/b.txt");  // a folder in the way of b.txt
  // The folder named b.txt blocks the second copy. That a.txt arrives and c.txt does not shows
  // that files are taken in name order and nothing is rolled back.
  EXPECT_FALSE(CopyFolder(root_ + "src", root_ + "dst", nullptr, false));
  EXPECT_TRUE(Exists("dst/a.txt"));
  EXPECT_FALSE(Exists("dst/c.txt"));

  // The missing parent "new" is created along the way.
  EXPECT_TRUE(CopyFolder(root_ + "src", root_ + "new/deep", nullptr, false));
  std::ifstream d(root_ + "new/deep/sub/d.txt");
  std::string text;
  d >> text;
  EXPECT_EQ(text, "D");
  EXPECT_FALSE(CopyFolder(root_ + "missing", root_ + "x", nullptr, false));
}

TEST_F(FileSystemTest, MoveFolderEmptiesButKeepsTheSource) {
  Make("src/a.txt");
  Make("src/sub/b.txt");
  EXPECT_TRUE(MoveFolder(root_ + "src", root_ + "dst", nullptr, false));
  EXPECT_TRUE(Exists("dst/a.txt"));
  EXPECT_TRUE(Exists("dst/sub/b.txt"));
  // Unlike a rename, the move leaves the source folder itself in place, empty.
  EXPECT_TRUE(Exists("src"));
  EXPECT_TRUE(fs::is_empty(root_ + "src"));
}

TEST_F(FileSystemTest, FolderSizeCountsMatchingFilesAndHonoursCancel) {
  Make("t/a.dat", "12345");
  Make("t/b.txt", "123");
  Make("t/sub/c.dat", "1234567");
  // 5 + 3 + 7 bytes. With a pattern, folders must match too, unlike in DeleteFolderContents: "sub"
  // does not fit "*.dat", so the seven bytes of c.dat are left out.
  EXPECT_EQ(GetFolderSize(root_ + "t", "", nullptr, false), 15.0);
  EXPECT_EQ(GetFolderSize(root_ + "t", "*.dat", nullptr, false), 5.0);  // "sub" not matched
  EXPECT_EQ(GetFolderSize(root_ + "t/a.dat", "", nullptr, false), 0.0);
  Base::CEvent cancel(true);
  // A negative size marks a cancelled count, as 0.0 is already the answer for a path that is no
  // folder.
  EXPECT_EQ(GetFolderSize(root_ + "t", "", &cancel, false), -1.0);
}

// Dot names, read-only files and links are all left out. The names come sorted, although b.rp was
// made first, and go after what the caller's vector already holds.
TEST_F(FileSystemTest, ListFolderKeepsPlainFilesAndFoldersOnly) {
  Make("t/b.rp");
  Make("t/a.rp");
  Make("t/.hidden");
  std::string readOnly = Make("t/ro.rp");
  chmod(readOnly.c_str(), 0444);
  fs::create_directories(root_ + "t/folder");
  fs::create_symlink(root_ + "t/a.rp", root_ + "t/link.rp");
  std::vector<std::string> files{"kept"}, folders;
  ListFolder(root_ + "t", files, folders);
  EXPECT_EQ(files, (std::vector<std::string>{"kept", "a.rp", "b.rp"}));  // appended
  EXPECT_EQ(folders, (std::vector<std::string>{"folder"}));
}

TEST_F(FileSystemTest, TouchMakesWritableAndSetsTimes) {
  std::string f = Make("f.txt");
  chmod(f.c_str(), 0444);
  struct timespec old[2] = {{1000, 0}, {1000, 0}};
  utimensat(AT_FDCWD, f.c_str(), old, 0);
  EXPECT_TRUE(TouchFile(f));
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_GT(st.st_mtime, 1700000000);
  EXPECT_FALSE(TouchFile(root_ + "missing"));
  // Zero means success for SetFileTimeNow and RenameFile, the reverse of TouchFile's true.
  EXPECT_NE(SetFileTimeNow(root_ + "missing"), 0);
  EXPECT_EQ(RenameFile(f, root_ + "g.txt"), 0);
  EXPECT_TRUE(Exists("g.txt"));
  EXPECT_NE(RenameFile(f, root_ + "h.txt"), 0);
}

TEST_F(FileSystemTest, EnsureFolderAndProgramPaths) {
  EXPECT_TRUE(EnsureFolder(root_ + "one"));
  EXPECT_TRUE(EnsureFolder(root_ + "one"));
  EXPECT_FALSE(EnsureFolder(root_ + "two/three"));  // one level only
  std::string dir = GetModuleDirectory();
  EXPECT_EQ(dir, std::string(TEST_BINARY_DIR) + "/bin/");
  // The relative name is appended as given; its backslash is not converted.
  EXPECT_EQ(GetModuleFilePath("config\\versions.dat"), dir + "config\\versions.dat");
  EXPECT_EQ(GetTempDir().back(), '/');
}

}  // namespace
