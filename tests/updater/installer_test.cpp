#include "updater/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/small_disk.h"
#include "tests/updater/update_server_fixture.h"
#include "updater/install_files.h"

namespace {

using namespace updatertest;

using InstallerTest = UpdateServerTest;

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The file operations of a file system that refuses some of them, set for its lifetime:
// every link fails with `linkError` when that is set (FAT has no hard links), a rename
// from a path ending with `refusedRenameFrom` fails, and a copy from a path ending with
// `refusedCopyFrom` stops half way (as on a full disk), leaving what it wrote.
class RefusingFiles : public InstallFiles {
 public:
  RefusingFiles() { InstallFiles::SetCurrent(this); }
  ~RefusingFiles() override { InstallFiles::SetCurrent(nullptr); }

  int Link(const std::string& from, const std::string& to) override {
    return linkError != 0 ? linkError : InstallFiles::Link(from, to);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (!refusedRenameFrom.empty() && from.ends_with(refusedRenameFrom))
      return EIO;
    return InstallFiles::Rename(from, to);
  }
  bool Copy(const std::string& from, const std::string& to) override {
    if (refusedCopyFrom.empty() || !from.ends_with(refusedCopyFrom))
      return InstallFiles::Copy(from, to);
    WriteFile(to, "ol");
    return false;
  }

  int linkError = 0;
  std::string refusedRenameFrom;
  std::string refusedCopyFrom;
};

TEST_F(InstallerTest, PackageFilesInstallFromOneZip) {
  WriteFile(src_ / "p/one.txt", "one");
  WriteFile(src_ / "p/two.txt", "two");
  Serve("--package pk=p/one.txt,p/two.txt");
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  EXPECT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
  ExpectInstalled({"p/one.txt", "p/two.txt"});
  EXPECT_EQ(CountState(statuses, kTaskInstalled), 2);
  EXPECT_TRUE(Server().WaitCount("GET /Update/Game/pk.zip", 1));
  EXPECT_EQ(Server().CountSeen("GET /Update/Game/pk.zip"), 1);
}

TEST_F(InstallerTest, ReplacedFileKeepsItsModeAndLeavesNoTemporaryFile) {
  WriteFile(src_ / "bin/tool", "#!/bin/sh\necho new\n");
  WriteFile(Installed("bin/tool"), "#!/bin/sh\necho old\n");
  ASSERT_EQ(chmod(Installed("bin/tool").c_str(), 0755), 0);
  Serve();
  RegisterAll();
  auto task = NewTask();
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFinished);
  ExpectInstalled({"bin/tool"});
  struct stat info {};
  ASSERT_EQ(stat(Installed("bin/tool").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(program_ / "games/Game/bin"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tool"});
}

// Everything the installer refuses leaves the program folder's outside untouched.
TEST_F(InstallerTest, LinkInTheTargetPathIsNotFollowed) {
  ScratchFolder outside;
  WriteFile(src_ / "sub/a.txt", "a");
  fs::create_directories(program_ / GameTask::kLocal);
  fs::create_directory_symlink(outside.Path(), program_ / "games/Game/sub");
  Serve();
  RegisterAll();
  auto task = NewTask();
  TaskStatus last = Last(RunTask(*task));
  EXPECT_EQ(last.state, kTaskFailed);
  EXPECT_EQ(last.text, "安装文件出错!(" + Installed("sub/a.txt") + ")");
  EXPECT_TRUE(fs::is_empty(outside.Path()));
}

TEST_F(InstallerTest, LinkedTargetFolderOfTheTaskIsNotFollowed) {
  ScratchFolder outside;
  WriteFile(src_ / "a.txt", "a");
  fs::create_directories(program_ / "games");
  fs::create_directory_symlink(outside.Path(), program_ / "games/Game");
  Serve();
  RegisterAll();
  auto task = NewTask();
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFailed);
  EXPECT_TRUE(fs::is_empty(outside.Path()));
}

TEST_F(InstallerTest, OwnZipWithoutTheListedEntryFails) {
  const char* entries[] = {"../evil.txt", "other.txt", "/tmp/evil.txt"};
  WriteFile(src_ / "a.txt", "a");
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    Serve(std::string("--hostile-entry a.txt '") + entry + "'");
    RegisterAll();
    auto task = NewTask();
    TaskStatus last = Last(RunTask(*task));
    EXPECT_EQ(last.state, kTaskFailed);
    EXPECT_EQ(last.text, "安装文件出错!(" + (program_ / "Update/Game/a.txt.zip") + ")");
    EXPECT_FALSE(fs::exists(Installed("a.txt")));
    EXPECT_FALSE(fs::exists(program_ / "games/evil.txt"));
    EXPECT_FALSE(fs::exists(program_ / "Update/Game/evil.txt"));
  }
}

// A file that cannot be put in place (a folder stands at its path) fails its step: a
// file's own zip is reported by the zip and logged as an unpacking failure, a packaged
// file by its target.
TEST_F(InstallerTest, FileThatCannotBePutInPlaceNamesItsZipOrItsTarget) {
  struct Case {
    const char* options;
    const char* zip;  // relative to the program folder
    bool reportsZip;
  } cases[] = {
      {"", "Update/Game/a.txt.zip", true},
      {"--package pk=a.txt", "Update/Game/pk.zip", false},
  };
  WriteFile(src_ / "a.txt", "a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    fs::remove_all(program_ / "games");
    fs::create_directories(Installed("a.txt/blocker"));
    Serve(c.options);
    RegisterAll();
    auto task = NewTask();
    TaskStatus last = Last(RunTask(*task));
    const std::string zip = program_ / c.zip;
    EXPECT_EQ(last.state, kTaskFailed);
    EXPECT_EQ(last.text, "安装文件出错!(" + (c.reportsZip ? zip : Installed("a.txt")) + ")");
    const std::string unpackLog =
        "无法解压文件(" + zip + ")到目录(" + program_ / GameTask::kLocal + ")";
    EXPECT_EQ(Log().find(unpackLog) != std::string::npos, c.reportsZip) << Log();
    EXPECT_TRUE(fs::exists(Installed("a.txt/blocker")));
  }
}

TEST_F(InstallerTest, OwnZipWithoutItsEntryIsLoggedAsAnUnpackingFailure) {
  WriteFile(src_ / "a.txt", "a");
  Serve("--hostile-entry a.txt other.txt");
  RegisterAll();
  auto task = NewTask();
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFailed);
  const std::string zip = program_ / "Update/Game/a.txt.zip";
  EXPECT_NE(Log().find("无法解压文件(" + zip + ")到目录(" + program_ / GameTask::kLocal + ")"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("没有找到("), std::string::npos) << Log();
}

// A module is installed whole or not at all: the file of another digest fails the
// install, and the file checked before it is not put in place either.
TEST_F(InstallerTest, FileOfAnotherDigestThanListedIsNotInstalled) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  WriteFile(Installed("a.txt"), "old a");
  WriteFile(Installed("b.txt"), "old b");
  Serve("--wrong-md5 b.txt");
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  EXPECT_EQ(Last(statuses).state, kTaskFailed);
  EXPECT_EQ(Last(statuses).text, "文件校验出错!(" + Installed("b.txt") + ")");
  EXPECT_EQ(ReadFile(Installed("a.txt")), "old a");
  EXPECT_EQ(ReadFile(Installed("b.txt")), "old b");
  EXPECT_EQ(FolderNames(program_ / GameTask::kLocal),
            (std::vector<std::string>{"a.txt", "b.txt"}));  // no temporary file stays
}

// A disk that fills up while the files are unpacked into the program folder is said as the
// download says it, with the folder, and logged; nothing new is put in place and no
// temporary file stays. Whether the file comes in its own zip or in a package.
TEST_F(InstallerTest, AFullDiskWhileUnpackingIsToldAsSuch) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "big.bin", Noise(300000, 5));
  for (const char* options : {"", "--package pk=a.txt,big.bin"}) {
    SCOPED_TRACE(options);
    fs::remove_all(program_ / "games");
    fs::remove_all(program_ / "Update");
    WriteFile(Installed("big.bin"), "old version");
    Serve(options);
    RegisterAll();
    // Room for the old file and a little more, not for the new one beside it.
    platform::SetSmallDiskForTesting(program_ / "games/Game", 64 << 10);
    auto task = NewTask();
    std::vector<TaskStatus> statuses = RunTask(*task);
    platform::ClearSmallDiskForTesting();
    EXPECT_EQ(Last(statuses).state, kTaskFailed);
    EXPECT_EQ(Last(statuses).text, "磁盘空间不足!(" + (program_ / GameTask::kLocal) + ")");
    EXPECT_NE(Log().find("磁盘空间不足, 无法写入本地文件" + Installed("big.bin")),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("无法解压文件("), std::string::npos) << Log();
    EXPECT_EQ(ReadFile(Installed("big.bin")), "old version");
    EXPECT_FALSE(fs::exists(Installed("a.txt")));
    EXPECT_EQ(FolderNames(program_ / GameTask::kLocal), (std::vector<std::string>{"big.bin"}));
  }
}

// A file that cannot be put in place once every file was checked puts back the ones moved
// before it: the replaced file has its old content, the new file is gone.
TEST_F(InstallerTest, AFailedMoveLeavesTheModulesOldFiles) {
  for (const char* options : {"", "--package pk=a.txt,b.txt,c.txt"}) {
    SCOPED_TRACE(options);
    fs::remove_all(program_ / "games");
    WriteFile(src_ / "a.txt", "a");
    WriteFile(src_ / "b.txt", "b");
    WriteFile(src_ / "c.txt", "c");
    WriteFile(Installed("b.txt"), "old b");
    fs::create_directories(Installed("c.txt/blocker"));
    Serve(options);
    RegisterAll();
    auto task = NewTask();
    EXPECT_EQ(Last(RunTask(*task)).state, kTaskFailed);
    EXPECT_EQ(ReadFile(Installed("b.txt")), "old b");
    EXPECT_EQ(FolderNames(program_ / GameTask::kLocal),
              (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_TRUE(fs::exists(Installed("c.txt/blocker")));
  }
}

// Where the file system has no hard links, the old files are kept aside by copy: the
// update is installed as anywhere else and leaves no second name behind.
TEST_F(InstallerTest, WithoutHardLinksTheOldFilesAreKeptAsideByCopy) {
  for (int error : {EPERM, EXDEV, ENOTSUP, EMLINK}) {
    SCOPED_TRACE(error);
    RefusingFiles files;
    files.linkError = error;
    fs::remove_all(program_ / "games");
    WriteFile(src_ / "a.txt", "a");
    WriteFile(src_ / "b.txt", "b");
    WriteFile(Installed("b.txt"), "old b");
    Serve();
    RegisterAll();
    auto task = NewTask();
    TaskStatus last = Last(RunTask(*task));
    EXPECT_EQ(last.state, kTaskFinished) << last.text;
    ExpectInstalled({"a.txt", "b.txt"});
    EXPECT_EQ(FolderNames(program_ / GameTask::kLocal),
              (std::vector<std::string>{"a.txt", "b.txt", "version.check"}));
  }
}

// The copy puts the old file back whole, its permission bits too, when a later file cannot
// be put in place.
TEST_F(InstallerTest, WithoutHardLinksAFailedMoveStillLeavesTheModulesOldFiles) {
  RefusingFiles files;
  files.linkError = EPERM;
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  WriteFile(src_ / "c.txt", "c");
  WriteFile(Installed("b.txt"), "old b");
  ASSERT_EQ(chmod(Installed("b.txt").c_str(), 0640), 0);
  fs::create_directories(Installed("c.txt/blocker"));
  Serve();
  RegisterAll();
  auto task = NewTask();
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFailed);
  EXPECT_EQ(ReadFile(Installed("b.txt")), "old b");
  struct stat info {};
  ASSERT_EQ(stat(Installed("b.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderNames(program_ / GameTask::kLocal), (std::vector<std::string>{"b.txt", "c.txt"}));
}

// Without hard links, an old file that cannot be copied aside stops the install before any
// new file is put in place: it fails, every old file stays as it was, and neither the
// half-made copy nor the other files' copies are left behind.
TEST_F(InstallerTest, WithoutHardLinksAnOldFileThatCannotBeCopiedAsideFailsTheInstall) {
  RefusingFiles files;
  files.linkError = EPERM;
  files.refusedCopyFrom = "b.txt";
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  WriteFile(Installed("a.txt"), "old a");
  WriteFile(Installed("b.txt"), "old b");
  Serve();
  RegisterAll();
  auto task = NewTask();
  TaskStatus last = Last(RunTask(*task));
  EXPECT_EQ(last.state, kTaskFailed);
  EXPECT_EQ(last.text, "安装文件出错!(" + (program_ / "Update/Game/b.txt.zip") + ")");
  EXPECT_EQ(ReadFile(Installed("a.txt")), "old a");
  EXPECT_EQ(ReadFile(Installed("b.txt")), "old b");
  EXPECT_EQ(FolderNames(program_ / GameTask::kLocal), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// An old file that cannot be put back after a later failure keeps its second name (the
// only copy of it left), and the log says where it is.
TEST_F(InstallerTest, AnOldFileThatCannotBePutBackIsKeptUnderItsSecondName) {
  RefusingFiles files;
  files.refusedRenameFrom = "b.txt.novate-old";
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  WriteFile(src_ / "c.txt", "c");
  WriteFile(Installed("a.txt"), "old a");
  WriteFile(Installed("b.txt"), "old b");
  fs::create_directories(Installed("c.txt/blocker"));
  Serve();
  RegisterAll();
  auto task = NewTask();
  TaskStatus last = Last(RunTask(*task));
  EXPECT_EQ(last.state, kTaskFailed);
  EXPECT_EQ(last.text, "安装文件出错!(" + (program_ / "Update/Game/c.txt.zip") + ")");
  EXPECT_EQ(ReadFile(Installed("a.txt")), "old a");  // put back as usual
  EXPECT_EQ(ReadFile(Installed("b.txt.novate-old")), "old b");
  EXPECT_EQ(FolderNames(program_ / GameTask::kLocal),
            (std::vector<std::string>{"a.txt", "b.txt", "b.txt.novate-old", "c.txt"}));
  EXPECT_NE(Log().find("无法恢复文件(" + Installed("b.txt") + "),原文件保留为(" +
                       Installed("b.txt") + ".novate-old)"),
            std::string::npos)
      << Log();
}

TEST_F(InstallerTest, InstallPhaseWithoutAListFailsWithoutDownloading) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  RegisterAll();
  auto task = NewTask(kModeInstall);
  TaskStatus last = Last(RunTask(*task));
  EXPECT_EQ(last.state, kTaskFailed);
  EXPECT_EQ(last.text, "无法加载列表文件!");
  Server().Command("ping");
  EXPECT_FALSE(Server().WaitFor("PONG").empty());
  EXPECT_EQ(Server().CountSeen("GET"), 0);
}

TEST_F(InstallerTest, RequestPathsOutsideTheProgramFolderAreRefused) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  RegisterAll();
  struct Case {
    const char* local;
    const char* temp;
  } cases[] = {
      {"..\\outside\\", "Update\\Game\\"},
      {"/tmp/", "Update\\Game\\"},
      {"games\\Game\\", "..\\..\\tmp\\"},
      {"games\\Game\\", ""},
  };
  for (const Case& c : cases) {
    int id = manager_.AddTask("Game", "游戏更新", 0, "Update/Game/Game.xml.zip", "Update/Game/",
                              c.local, c.temp, kModeAll);
    TaskStatus last = Last(RunTask(*manager_.GetTask(id)));
    EXPECT_EQ(last.state, kTaskFailed) << c.local << " " << c.temp;
    EXPECT_EQ(last.text.rfind("更新路径无效!(", 0), 0u) << last.text;
  }
  EXPECT_EQ(Server().CountSeen("GET"), 0);
}

}  // namespace

namespace {

using namespace updatertest;

TEST_F(InstallerTest, LinkedTemporaryFolderIsNeitherWrittenNorDeleted) {
  ScratchFolder outside;
  WriteFile(outside / "precious.txt", "keep");
  WriteFile(src_ / "a.txt", "a");
  fs::create_directories(program_ / "Update");
  fs::create_directory_symlink(outside.Path(), program_ / "Update/Game");
  Serve();
  RegisterAll();
  auto task = NewTask();
  TaskStatus last = Last(RunTask(*task));
  EXPECT_EQ(last.state, kTaskFailed);
  EXPECT_EQ(last.text.rfind("更新路径无效!(", 0), 0u) << last.text;
  EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep");
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(outside.Path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"precious.txt"});
}

}  // namespace
