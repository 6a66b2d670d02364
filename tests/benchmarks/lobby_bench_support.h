// What the benches of a whole lobby share: the folder of the built programs, a median, a
// serving loop for their untimed steps, a main window that stays quiet, and a program folder
// as a shown lobby finds it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lobby/main_window/lobby_dlg.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/quiet_lobby_dlg.h"

namespace lobby_bench {

// The folder of this program.
inline std::filesystem::path BinFolder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return std::filesystem::path(std::string(buf, n > 0 ? size_t(n) : 0)).parent_path();
}

// The build's program folder, with the skins and the games: bin/ beside tests/ for a bench
// built into tests/bin, else the bench's own folder.
inline std::filesystem::path ProgramsFolder() {
  const std::filesystem::path own = BinFolder();
  if (own.filename() == "bin" && own.parent_path().filename() == "tests")
    return own.parent_path().parent_path() / "bin";
  return own;
}

// How many runs of each kind: the number in the environment variable `variable` when it is
// set to one above 0 (1 for a profile of one run), else `runs`.
inline int RunsOr(const char* variable, int runs) {
  const char* set = std::getenv(variable);
  const int n = set ? std::atoi(set) : 0;
  return n > 0 ? n : runs;
}

// -1 for no values.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

// Serves the user-interface thread's messages until `done` holds (a minute at most); for the
// untimed steps.
template <class P>
bool ServeUntil(P done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    platform::MessageQueue::Current().PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

using lobby_test::QuietLobbyDlg;

// A program folder as the lobby finds it: the built skins and games, an installed lobby of
// the centre's version, config.ini with the web-login link; the runtime folder of the
// process is one of its own.
class ProgramFolder {
 public:
  ProgramFolder(const std::filesystem::path& root, const std::string& link) : root_(root) {
    namespace fs = std::filesystem;
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog" / "config");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(root_ / "prog" / "config" / "versions.dat") << "[VERSIONS]\r\nlobby=1.0.0.1\r\n";
    for (const char* folder : {"resource", "otherres", "head", "games"})
      fs::create_directory_symlink(ProgramsFolder() / folder, root_ / "prog" / folder);
    std::ofstream(root_ / "prog" / "config.ini")
        << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nlinknum=1\nlink0=" << link
        << "\n";
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  std::string Program() const { return (root_ / "prog").string() + "/"; }

 private:
  std::filesystem::path root_;
};

}  // namespace lobby_bench
