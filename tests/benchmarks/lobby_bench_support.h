// What the benches of a whole lobby share: the folder of the built programs, a median, a
// serving loop for their untimed steps, a main window that stays quiet and one that starts
// its wait screen as the program's does, and a program folder as a shown lobby finds it, with
// the run command's configuration or the least one.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "lobby/main_window/lobby_dlg.h"
#include "platform/ui/message_queue.h"
#include "platform/web/helper_program.h"
#include "tests/benchmarks/bench_folders.h"
#include "tests/lobby/quiet_lobby_dlg.h"

namespace lobby_bench {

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

// The main window as the program builds it, wait screen and all; only the end of the
// process is left to the bench.
class ShownLobbyDlg : public lobby::CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;

 protected:
  void EndProcess(int) override {}
};

// While this lives, the web views start the build's browser program ("webview-helper"), as the
// lobby finds it beside itself; a bench's own folder has none.
class BuildBrowserProgram {
 public:
  BuildBrowserProgram() { platform::web::SetHelperProgramFolder(ProgramsFolder().string() + "/"); }
  ~BuildBrowserProgram() { platform::web::SetHelperProgramFolder({}); }
  BuildBrowserProgram(const BuildBrowserProgram&) = delete;
  BuildBrowserProgram& operator=(const BuildBrowserProgram&) = delete;
};

// Whether a child of this process named `name` runs (an ended one not yet reaped does not).
inline bool ChildRunning(const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line))
      continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
      continue;
    if (line.compare(open + 1, close - open - 1, name) != 0)
      continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 2, "%c %ld", &state, &parent) == 2 &&
        parent == long(getpid()) && state != 'Z')
      return true;
  }
  return false;
}

inline size_t LineCount(const std::filesystem::path& file) {
  std::ifstream in(file);
  size_t n = 0;
  for (std::string line; std::getline(in, line);)
    ++n;
  return n;
}

// Links the build's skins, games, heads' and the wheel's pictures into `folder`, as an
// installed lobby has them.
inline void LinkProgramFolders(const std::filesystem::path& folder) {
  for (const char* name : {"resource", "otherres", "head", "games", "bigwheel"})
    std::filesystem::create_directory_symlink(ProgramsFolder() / name, folder / name);
}

// Puts the build's wait screen into `folder` as the lobby starts it (named "Splashy"), through
// a script that notes each start in `starts` and then becomes the program.
inline void PutWaitScreen(const std::filesystem::path& folder,
                          const std::filesystem::path& starts) {
  const std::filesystem::path splashy = folder / "Splashy";
  std::ofstream(splashy) << "#!/bin/sh\necho \"$1\" >> '" << starts.string() << "'\nexec '"
                         << (ProgramsFolder() / "Splashy").string() << "' \"$@\"\n";
  std::filesystem::permissions(splashy, std::filesystem::perms::owner_all);
}

// The config.ini a lobby of the run command starts with (scripts/lobby-start-config.ini, which
// scripts/run-lobby.sh writes into the program folder) for the centre whose web service is at
// `webBase` ("http://127.0.0.1:<port>"): the web login, the lucky wheel on, the login panel's
// advertisement and registration links. Empty when the file cannot be read.
inline std::string RunCommandConfig(const std::string& webBase) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/scripts/lobby-start-config.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string host = "http://127.0.0.1:";
  const std::string port = webBase.rfind(host, 0) == 0 ? webBase.substr(host.size()) : "";
  if (text.empty() || port.empty())
    return {};
  const std::string placeholder = "${webport}";
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + port.size()))
    text.replace(at, placeholder.size(), port);
  return text;
}

// The least config.ini that signs in: the network values and the web login `link`.
inline std::string WebLoginConfig(const std::string& link) {
  return "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nlinknum=1\nlink0=" + link + "\n";
}

// A program folder as the lobby finds it: the build's skins, games and pictures
// (LinkProgramFolders), an installed lobby of the centre's version, the given config.ini; the
// runtime folder of the process is one of its own.
class ProgramFolder {
 public:
  // The build's wait screen is put in as well (PutWaitScreen; a quiet main window never starts
  // it).
  ProgramFolder(const std::filesystem::path& root, const std::string& configIni) : root_(root) {
    namespace fs = std::filesystem;
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog" / "config");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(root_ / "prog" / "config" / "versions.dat") << "[VERSIONS]\r\nlobby=1.0.0.1\r\n";
    LinkProgramFolders(root_ / "prog");
    std::ofstream(root_ / "prog" / "config.ini") << configIni;
    PutWaitScreen(root_ / "prog", Starts());
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  std::string Program() const { return (root_ / "prog").string() + "/"; }
  // One line for every start of the wait screen.
  std::filesystem::path Starts() const { return root_ / "starts.txt"; }

 private:
  std::filesystem::path root_;
};

}  // namespace lobby_bench
