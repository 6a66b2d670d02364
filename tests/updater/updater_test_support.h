// What the updater's tests share: a scratch program folder, updates built by the test
// centre's builder, the centre's update server, and a task run to its final state.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tests/support/command_output.h"
#include "tests/support/python_peer.h"
#include "tests/support/wait_until.h"
#include "updater/task_manager.h"
#include "updater/update_task.h"

namespace updatertest {

namespace fs = std::filesystem;

inline std::string UpdateServerScript() {
  return std::string(TEST_SOURCE_DIR) + "/tests/peers/gamecentre/updateserver.py";
}

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "novate-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = mkdtemp(name.data()) ? std::string(name.data()) + "/" : std::string();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty())
      fs::remove_all(path_, ignored);
  }
  // With a trailing '/'.
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + relative; }

 private:
  std::string path_;
};

// Paths are GBK, as the programs hold them; on disk the names are UTF-8.
inline void WriteFile(const std::string& path, const std::string& data) {
  std::string disk = platform::ResolvePath(path);
  fs::create_directories(fs::path(disk).parent_path());
  std::ofstream(disk, std::ios::binary) << data;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bytes that do not compress, so that their zip is as large as they are.
inline std::string Noise(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    data[i] = char(seed >> 16);
  }
  return data;
}

// What the builder printed: the list's checksum and every zip with its size and MD5.
struct BuiltUpdate {
  bool ok = false;
  std::string listMd5;
  std::map<std::string, std::pair<int64_t, std::string>> zips;
};

// Builds the update of the files under `src` into `out` with the test centre's builder;
// `options` are further command-line words.
inline BuiltUpdate BuildUpdate(const std::string& src, const std::string& out,
                               const std::string& key, const std::string& options = {}) {
  int status = -1;
  std::string text =
      testsupport::CommandOutput("python3 " + UpdateServerScript() + " build --src '" + src +
                                     "' --out '" + out + "' --key " + key + " " + options,
                                 {}, &status);
  BuiltUpdate built;
  std::istringstream lines(text);
  std::string word;
  while (lines >> word) {
    if (word == "LIST") {
      lines >> built.listMd5;
    } else if (word == "ZIP") {
      std::string rel, md5;
      int64_t size = 0;
      lines >> rel >> size >> md5;
      built.zips[rel] = {size, md5};
    }
  }
  built.ok = status == 0 && built.listMd5.size() == 32;
  return built;
}

using testsupport::WaitUntil;

// The centre's update server on a folder.
class UpdateServer : public testsupport::PythonPeer {
 public:
  // With `quiet` the server prints no line per request (for callers that never read them).
  bool Start(const std::string& root, bool quiet = false) {
    std::vector<std::string> args = {"serve", "--root", root};
    if (quiet)
      args.push_back("--quiet");
    return PythonPeer::Start("tests/peers/gamecentre/updateserver.py", args, true);
  }
  // A rule ("fail /", "trickle /Game 4096 50", ...), in force once this returns.
  bool Rule(const std::string& line) {
    Command(line);
    return !WaitFor("OK").empty();
  }
  // Reads the server's event lines until `count` of them begin with `prefix`.
  bool WaitCount(const std::string& prefix, int count);
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
};

inline bool UpdateServer::WaitCount(const std::string& prefix, int count) {
  return WaitUntil([&] {
    Drain(std::chrono::milliseconds(20));
    return CountSeen(prefix) >= count;
  });
}

// Every status a task posted, in order.
inline std::vector<TaskStatus> Drain(CUpdateTask& task) {
  std::vector<TaskStatus> statuses;
  TaskStatus status;
  while (task.PopStatus(&status))
    statuses.push_back(status);
  return statuses;
}

inline std::vector<int> States(const std::vector<TaskStatus>& statuses) {
  std::vector<int> states;
  for (const TaskStatus& status : statuses)
    states.push_back(status.state);
  return states;
}

inline int CountState(const std::vector<TaskStatus>& statuses, int state) {
  int count = 0;
  for (const TaskStatus& status : statuses)
    count += status.state == state ? 1 : 0;
  return count;
}

// The last status, the final one of a task that ended.
inline TaskStatus Last(const std::vector<TaskStatus>& statuses) {
  return statuses.empty() ? TaskStatus() : statuses.back();
}

// A game update task in a scratch program folder: key "Game", list at "Update/Game/",
// installed into "games/Game/", temporary folder "Update/Game/".
struct GameTask {
  static constexpr const char* kLocal = "games/Game/";
  static constexpr const char* kTemp = "Update/Game/";
  static int Add(CTaskManager& manager, int mode = kModeAll) {
    return manager.AddTask("Game", "游戏更新", 0, "Update/Game/Game.xml.zip", "Update/Game/",
                           "games\\Game\\", "Update\\Game\\", mode);
  }
};

}  // namespace updatertest
