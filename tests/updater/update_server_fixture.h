// A game update served by the test centre's update server: the files of `src_` built into
// the server's "Update/Game/" folder, a scratch program folder and a task manager on it.
#pragma once

#include <gtest/gtest.h>

#include "tests/updater/updater_test_support.h"
#include "updater/updater_log.h"

namespace updatertest {

class UpdateServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLogging(program_ / "novate.log");
    SetLogThreshold(0);
  }
  void TearDown() override { InitLogging(""); }

  // Builds the update and starts `count` servers on it.
  void Serve(const std::string& options = {}, int count = 1, const std::string& key = "Game") {
    built_ = BuildUpdate(src_.Path(), root_ / ("Update/" + key), key, options);
    ASSERT_TRUE(built_.ok);
    servers_.clear();
    for (int i = 0; i < count; ++i) {
      servers_.push_back(std::make_unique<UpdateServer>());
      ASSERT_TRUE(servers_.back()->Start(root_.Path()));
    }
  }
  UpdateServer& Server(int i = 0) { return *servers_[size_t(i)]; }
  // The chooser tries host names before addresses: the first server goes by "localhost",
  // so that it is always tried first; the others by address.
  void RegisterAll() {
    for (size_t i = 0; i < servers_.size(); ++i) {
      std::string base = servers_[i]->Base();
      if (i == 0)
        base = "http://localhost:" + std::to_string(servers_[i]->Port()) + "/";
      manager_.AddServer("", base, 0, 0);
    }
  }
  std::shared_ptr<CUpdateTask> NewTask(int mode = kModeAll) {
    return manager_.GetTask(GameTask::Add(manager_, mode));
  }
  std::string Installed(const std::string& rel) { return program_ / (GameTask::kLocal + rel); }
  std::string Log() { return ReadFile(program_ / "novate.log"); }
  // Runs the task on this thread and returns its statuses.
  std::vector<TaskStatus> RunTask(CUpdateTask& task, int* result = nullptr) {
    int got = task.Run();
    if (result)
      *result = got;
    return Drain(task);
  }
  // The files of `src_` are installed byte for byte.
  void ExpectInstalled(const std::vector<std::string>& rels) {
    for (const std::string& rel : rels)
      EXPECT_TRUE(ReadFile(Installed(rel)) == ReadFile(src_ / rel)) << rel << " differs";
  }

  ScratchFolder src_, root_, program_;
  CTaskManager manager_{program_.Path()};
  std::vector<std::unique_ptr<UpdateServer>> servers_;
  BuiltUpdate built_;
};

}  // namespace updatertest
