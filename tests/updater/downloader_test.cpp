#include "updater/downloader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/small_disk.h"
#include "tests/updater/update_server_fixture.h"
#include "utility/web/http.h"

namespace {

using namespace updatertest;

using DownloaderTest = UpdateServerTest;

TEST_F(DownloaderTest, GameUpdateIsFetchedCheckedAndInstalled) {
  WriteFile(src_ / "game.bin", Noise(300000, 1));
  WriteFile(src_ / "res/名字.txt", "中文名字的文件");
  WriteFile(src_ / "res/deep/a.txt", "a");
  WriteFile(src_ / "pk/one.txt", "one");
  WriteFile(src_ / "pk/two.txt", "two");
  WriteFile(Installed("game.bin"), "old version");
  Serve("--package bundle=pk/one.txt,pk/two.txt");
  RegisterAll();
  auto task = NewTask();
  int result = 0;
  std::vector<TaskStatus> statuses = RunTask(*task, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
  ExpectInstalled({"game.bin", "res/名字.txt", "res/deep/a.txt", "pk/one.txt", "pk/two.txt"});
  EXPECT_EQ(ReadFile(Installed("version.check")), built_.listMd5);
  EXPECT_FALSE(fs::exists(program_ / "Update/Game")) << "the temporary folder goes";
  EXPECT_EQ(task->GetListChecksum(), built_.listMd5);

  // The steps in their order: tests, then transfers, then installs, then the end.
  std::vector<int> states = States(statuses);
  auto first = [&](int state) { return std::find(states.begin(), states.end(), state); };
  EXPECT_LT(first(kTaskTesting), first(kTaskFileStep));
  EXPECT_LT(first(kTaskFileStep), first(kTaskInstalled));
  EXPECT_EQ(CountState(statuses, kTaskTesting), 5);
  EXPECT_EQ(CountState(statuses, kTaskInstalled), 5);
  // Transfers: three own zips and one package, each with a closing state 6.
  int64_t toFetch = 0;
  for (auto& zip : built_.zips)
    toFetch += zip.second.first;
  const TaskStatus* lastStep = nullptr;
  for (const TaskStatus& status : statuses)
    if (status.state == kTaskFileStep)
      lastStep = &status;
  ASSERT_TRUE(lastStep);
  EXPECT_EQ(lastStep->done, toFetch);
  EXPECT_EQ(lastStep->total, toFetch);
  EXPECT_TRUE(Server().WaitCount("GET /Update/Game/", 5));
  EXPECT_EQ(Server().CountSeen("GET /Update/Game/"), 5) << "list, three zips, one package";
}

TEST_F(DownloaderTest, FailingServerGivesWayToTheNext) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  GetDownloadLimits().stallSeconds = 2;
  const char* rules[] = {"fail /", "drop /", "stall /", "fail /Update/Game/b.txt.zip"};
  for (const char* rule : rules) {
    SCOPED_TRACE(rule);
    fs::remove_all(program_ / "games");
    Serve({}, 2);
    ASSERT_TRUE(Server(0).Rule(rule));
    RegisterAll();
    auto task = NewTask();
    std::vector<TaskStatus> statuses = RunTask(*task);
    EXPECT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
    ExpectInstalled({"a.txt", "b.txt"});
    EXPECT_NE(Log().find("libCurl 下载出错:"), std::string::npos);
    // Once a server failed, the rest of the task comes from the next one.
    EXPECT_TRUE(Server(1).WaitCount("GET /Update/Game/b.txt.zip 200", 1));
    ASSERT_TRUE(Server(0).Rule("clear"));
  }
  GetDownloadLimits() = DownloadLimits();
}

// A server that trickles its answer never stalls, but a transfer past its grace time must
// keep up the slowest rate allowed: the task gives up on it at once (not after the hours
// its bytes would take) and takes the rest from the next server.
TEST_F(DownloaderTest, ATricklingServerLosesTheTransferAfterItsGraceTime) {
  WriteFile(src_ / "a.txt", "a");
  GetDownloadLimits().totalBaseSeconds = 2;
  Serve({}, 2);
  ASSERT_TRUE(Server(0).Rule("trickle / 2 1000"));  // two bytes a second
  RegisterAll();
  auto task = NewTask();
  const auto start = std::chrono::steady_clock::now();
  std::vector<TaskStatus> statuses = RunTask(*task);
  GetDownloadLimits() = DownloadLimits();
  EXPECT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
  ExpectInstalled({"a.txt"});
  EXPECT_NE(Log().find("下载太慢"), std::string::npos);
  EXPECT_EQ(Log().find("任务被强制取消"), std::string::npos) << "not taken for a cancel";
  EXPECT_TRUE(Server(1).WaitCount("GET /Update/Game/a.txt.zip 200", 1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// A big package on a slow line (here about 12 KB/s, a 100 kbit/s line) takes longer than
// the grace time and longer than it would at a fast line's rate, yet it is never cut.
TEST_F(DownloaderTest, ASlowLineIsNeverCut) {
  WriteFile(src_ / "big.bin", Noise(64 << 10, 5));
  GetDownloadLimits().totalBaseSeconds = 1;
  Serve();
  ASSERT_TRUE(Server().Rule("trickle /Update/Game/big.bin.zip 256 20"));
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  GetDownloadLimits() = DownloadLimits();
  EXPECT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
  ExpectInstalled({"big.bin"});
  EXPECT_EQ(Log().find("libCurl 下载出错:"), std::string::npos);
}

TEST_F(DownloaderTest, NoUsableServerFailsAtOnce) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  struct Case {
    std::vector<std::string> hosts;
  } cases[] = {
      {{}},
      {{"file:///etc/"}},
      {{"gopher://127.0.0.1/", "ftp://127.0.0.1:1/"}},  // ftp is allowed, but nobody listens
  };
  for (const Case& c : cases) {
    CTaskManager manager(program_.Path());
    for (const std::string& host : c.hosts)
      manager.AddServer("", host, 0, 0);
    auto task = manager.GetTask(GameTask::Add(manager));
    int result = -1;
    std::vector<TaskStatus> statuses = RunTask(*task, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Last(statuses).state, kTaskFailed);
    EXPECT_EQ(Last(statuses).text, "更新服务器连接出错! \n()");
  }
  EXPECT_FALSE(fs::exists(program_ / "etc"));
}

TEST_F(DownloaderTest, CancelMidTransferStopsTheTask) {
  WriteFile(src_ / "big.bin", Noise(4 << 20, 7));
  Serve();
  ASSERT_TRUE(Server().Rule("trickle /Update/Game/big.bin.zip 16384 20"));
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses;
  ASSERT_TRUE(task->StartThread());
  // Wait for bytes of the file to arrive, then cancel.
  ASSERT_TRUE(WaitUntil([&] {
    TaskStatus status;
    while (task->PopStatus(&status))
      statuses.push_back(status);
    return CountState(statuses, kTaskProgress) > 0;
  }));
  auto start = std::chrono::steady_clock::now();
  task->StopThread();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  std::vector<TaskStatus> rest = Drain(*task);
  statuses.insert(statuses.end(), rest.begin(), rest.end());
  EXPECT_EQ(Last(statuses).state, kTaskStopped);
  EXPECT_EQ(Last(statuses).text, "任务被终止!");
  EXPECT_FALSE(fs::exists(Installed("big.bin")));
  EXPECT_NE(Log().find("任务被强制取消"), std::string::npos);
  // Progress reports carry the file's name, the bytes so far and its zip size.
  for (const TaskStatus& status : statuses) {
    if (status.state != kTaskProgress)
      continue;
    EXPECT_EQ(status.text, "big.bin");
    EXPECT_GT(status.bytes, 0);
    EXPECT_EQ(status.size, built_.zips["big.bin.zip"].first);
  }
}

TEST_F(DownloaderTest, WrongDigestFailsTheTaskAndInstallsNothing) {
  WriteFile(src_ / "a.txt", "first file");
  WriteFile(src_ / "b.txt", "second file");
  WriteFile(Installed("b.txt"), "kept as it was");
  Serve();
  ASSERT_TRUE(Server().Rule("corrupt /Update/Game/b.txt.zip"));
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  EXPECT_EQ(Last(statuses).state, kTaskFailed);
  EXPECT_EQ(Last(statuses).text, "下载文件校验出错!(b.txt)");
  EXPECT_FALSE(fs::exists(Installed("a.txt")));
  EXPECT_EQ(ReadFile(Installed("b.txt")), "kept as it was");
  EXPECT_EQ(CountState(statuses, kTaskInstalled), 0);
}

TEST_F(DownloaderTest, OversizedListIsRefused) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  RegisterAll();
  GetDownloadLimits().maxListBytes = 16;
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  GetDownloadLimits() = DownloadLimits();
  EXPECT_EQ(Last(statuses).state, kTaskFailed);
  EXPECT_EQ(Last(statuses).text, "更新服务器连接出错! \n()");
}

TEST_F(DownloaderTest, ValidCopiesInTheTemporaryFolderAreNotFetchedAgain) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  Serve();
  fs::create_directories(program_ / "Update/Game");
  fs::copy_file(root_ / "Update/Game/a.txt.zip", program_ / "Update/Game/a.txt.zip");
  RegisterAll();
  auto task = NewTask();
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFinished);
  ExpectInstalled({"a.txt", "b.txt"});
  EXPECT_TRUE(Server().WaitCount("GET /Update/Game/b.txt.zip", 1));
  EXPECT_EQ(Server().CountSeen("GET /Update/Game/a.txt.zip"), 0);
}

// A list may give its sums in upper case. Such a file never counts as current, so it is
// fetched and installed on every run, and the check of what was fetched and unpacked
// accepts it all the same.
TEST_F(DownloaderTest, SumsGivenInUpperCaseStillInstall) {
  const char* options[] = {"--upper-md5 a.txt", "--upper-zip-md5 a.txt",
                           "--upper-md5 a.txt --upper-zip-md5 a.txt"};
  WriteFile(src_ / "a.txt", "a");
  for (const char* option : options) {
    SCOPED_TRACE(option);
    fs::remove_all(program_ / "games");
    Serve(option);
    RegisterAll();
    auto task = NewTask();
    TaskStatus last = Last(RunTask(*task));
    EXPECT_EQ(last.state, kTaskFinished) << last.text;
    ExpectInstalled({"a.txt"});
  }
}

TEST_F(DownloaderTest, DownloadOnlyTaskKeepsTheZipsAndWritesNoVersionCheck) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  RegisterAll();
  auto task = NewTask(kModeDownload);
  EXPECT_EQ(Last(RunTask(*task)).state, kTaskFinished);
  EXPECT_FALSE(fs::exists(Installed("a.txt")));
  EXPECT_FALSE(fs::exists(Installed("version.check")));
  EXPECT_TRUE(fs::exists(program_ / "Update/Game/a.txt.zip"));

  // The install phase then works from what the download left, without a server.
  CTaskManager offline(program_.Path());
  auto install = offline.GetTask(GameTask::Add(offline, kModeInstall));
  EXPECT_EQ(Last(RunTask(*install)).state, kTaskFinished);
  ExpectInstalled({"a.txt"});
  EXPECT_EQ(ReadFile(Installed("version.check")), built_.listMd5);
}

// A disk that fills up during a transfer is no server's fault: the task says the disk is
// full and where, asks no other server, leaves nothing of what it fetched (neither the
// part that fitted nor the zips before it), logs it, and installs nothing. Whether the
// list or a zip meets the full disk.
TEST_F(DownloaderTest, AFullDiskEndsTheTaskSayingSoAndLeavesNothingBehind) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "big.bin", Noise(300000, 7));
  struct Case {
    const char* name;
    int64_t room;  // what the disk under the temporary folder holds
  };
  // Too little for the list; enough for the list and the small zip, not the big one.
  const Case cases[] = {{"the list", 100}, {"the big zip", 64 << 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(program_ / "Update");
    fs::remove_all(program_ / "games");
    WriteFile(Installed("big.bin"), "old version");
    Serve({}, 2);
    RegisterAll();
    fs::create_directories(program_ / "Update");
    platform::SetSmallDiskForTesting(program_ / "Update", c.room);
    auto task = NewTask();
    int result = -1;
    std::vector<TaskStatus> statuses = RunTask(*task, &result);
    platform::ClearSmallDiskForTesting();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Last(statuses).state, kTaskFailed);
    EXPECT_EQ(Last(statuses).text, "磁盘空间不足!(" + (program_ / GameTask::kTemp) + ")");
    EXPECT_EQ(CountState(statuses, kTaskFailed), 1);
    EXPECT_NE(Log().find("磁盘空间不足, 无法写入本地文件" + (program_ / GameTask::kTemp)),
              std::string::npos)
        << Log();
    EXPECT_FALSE(fs::exists(program_ / GameTask::kTemp)) << "the task's fetched files stay";
    EXPECT_EQ(ReadFile(Installed("big.bin")), "old version");
    EXPECT_FALSE(fs::exists(Installed("a.txt")));
    EXPECT_EQ(CountState(statuses, kTaskInstalled), 0);
    // The first server answered; the full disk sent the task to no other.
    EXPECT_TRUE(Server(0).WaitCount("GET ", 1));
    // A request of the test's own after the task ended: the second server tells it after
    // any the task had made of it, so it is the only one told.
    EXPECT_TRUE(Utility::HttpGet(Server(1).Base() + "marker").ok);
    ASSERT_TRUE(Server(1).WaitCount("GET /marker", 1));
    EXPECT_EQ(Server(1).CountSeen("GET "), 1);
  }
}

}  // namespace
