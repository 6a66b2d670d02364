// A task that downloads and installs unpacks and checks each file while the next zips are
// still coming, yet the player sees the steps in their order (every transfer report before
// the first file installed) and nothing is replaced before the last transfer is in.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/updater/update_server_fixture.h"

namespace {

using namespace updatertest;

using InstallBesideTransfersTest = UpdateServerTest;

bool IsTransferState(int state) {
  return state == kTaskProgress || state == kTaskSpeed || state == kTaskFileStep;
}

// The last zip of the list is held back by the server. Meanwhile the files before it are
// unpacked and checked beside their targets, but no old file is replaced and none is
// reported installed; when the transfer then fails or the task is cancelled, the old files
// stay and nothing of the unpacking is left, not even the folder it made.
TEST_F(InstallBesideTransfersTest, NothingIsReplacedOrReportedBeforeTheLastTransfer) {
  WriteFile(src_ / "a.txt", "new a");
  WriteFile(src_ / "fresh/c.txt", "new c");
  WriteFile(src_ / "zz/last.bin", Noise(200000, 3));  // listed last: its folder sorts last
  struct Ending {
    const char* name;
    bool cancel;
    int finalState;
  } endings[] = {
      {"the last transfer fails", false, kTaskFailed},
      {"the task is cancelled", true, kTaskStopped},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    fs::remove_all(program_ / "games");
    fs::remove_all(program_ / "Update");
    WriteFile(Installed("a.txt"), "old a");
    Serve();
    ASSERT_TRUE(Server().Rule("stall /Update/Game/zz/last.bin.zip"));
    RegisterAll();
    auto task = NewTask();
    std::vector<TaskStatus> statuses;
    auto collect = [&] {
      TaskStatus status;
      while (task->PopStatus(&status))
        statuses.push_back(status);
    };
    ASSERT_TRUE(task->StartThread());
    // Both files before the held-back zip are unpacked and checked beside their targets.
    EXPECT_TRUE(WaitUntil([&] {
      return fs::exists(Installed("a.txt.novate-new")) &&
             fs::exists(Installed("fresh/c.txt.novate-new"));
    }));
    collect();
    EXPECT_EQ(ReadFile(Installed("a.txt")), "old a");
    EXPECT_FALSE(fs::exists(Installed("fresh/c.txt")));
    EXPECT_EQ(CountState(statuses, kTaskInstalled), 0);

    if (ending.cancel)
      task->StopThread();
    else
      ASSERT_TRUE(Server().Rule("release"));
    ASSERT_TRUE(WaitUntil([&] {
      collect();
      return !statuses.empty() && IsFinalTaskState(Last(statuses).state);
    }));
    task->StopThread();
    EXPECT_EQ(Last(statuses).state, ending.finalState) << Last(statuses).text;
    EXPECT_EQ(CountState(statuses, kTaskInstalled), 0);
    EXPECT_EQ(ReadFile(Installed("a.txt")), "old a");
    EXPECT_FALSE(fs::exists(Installed("a.txt.novate-new")));
    EXPECT_FALSE(fs::exists(Installed("fresh"))) << "the folder made for c.txt goes again";
    if (!ending.cancel) {
      // A failed transfer keeps what was fetched for the next run.
      EXPECT_TRUE(fs::exists(program_ / "Update/Game/a.txt.zip"));
      EXPECT_TRUE(fs::exists(program_ / "Update/Game/fresh/c.txt.zip"));
    }
  }
}

// However far the unpacking runs ahead, the reports keep the steps' order: every transfer
// report (6, 4, 5) comes before the first file installed (7), and each file is reported
// installed once, in list order. (Enough files that the fetched zips are then removed by
// several threads, and all of them go.)
TEST_F(InstallBesideTransfersTest, EveryInstallReportFollowsTheLastTransferReport) {
  std::vector<std::string> names;
  for (int i = 0; i < 70; ++i) {
    std::string name = "f" + std::to_string(100 + i) + ".bin";
    WriteFile(src_ / name, Noise(4000, i));
    WriteFile(Installed(name), "old");
    names.push_back(name);
  }
  Serve();
  RegisterAll();
  auto task = NewTask();
  std::vector<TaskStatus> statuses = RunTask(*task);
  ASSERT_EQ(Last(statuses).state, kTaskFinished) << Last(statuses).text;
  ExpectInstalled(names);
  size_t lastTransfer = 0;
  size_t firstInstalled = statuses.size();
  std::vector<std::string> installed;
  for (size_t i = 0; i < statuses.size(); ++i) {
    if (IsTransferState(statuses[i].state))
      lastTransfer = i;
    if (statuses[i].state == kTaskInstalled) {
      firstInstalled = std::min(firstInstalled, i);
      installed.push_back(statuses[i].text);
    }
  }
  EXPECT_LT(lastTransfer, firstInstalled);
  EXPECT_EQ(installed, names);
  EXPECT_FALSE(fs::exists(program_ / "Update/Game")) << "the temporary folder goes";
}

}  // namespace
