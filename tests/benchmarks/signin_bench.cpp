// Sign-in time: from the login button (Return in the login panel) to the lobby server's
// answer to the lobby login, for a headless lobby in this process and for the minimal client
// of the same chain (signin_minimal.py), both against one local game centre
// (tests/peers/gamecentre/centre.py), alternately in the same run. Each lobby run gets a
// fresh program folder, as a new start of the lobby would; its wait screen is a stand-in
// that notes every start, so the run also tells how many wait screens one sign-in starts.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/lobby/signin_centre.h"
#include "tests/support/dated_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lobby_bench::BinFolder;
using lobby_bench::Median;

// The sign-ins of each kind: 15, or SIGNIN_BENCH_RUNS (1 for a profile of one sign-in).
int Runs() {
  return lobby_bench::RunsOr("SIGNIN_BENCH_RUNS", 15);
}

size_t LineCount(const fs::path& file) {
  std::ifstream in(file);
  size_t n = 0;
  for (std::string line; std::getline(in, line);)
    ++n;
  return n;
}

// A program folder as a fresh start of the lobby finds it: the built skins, an installed
// lobby of the centre's version, config.ini with the web-login link, a stand-in wait screen.
class ProgramFolder {
 public:
  ProgramFolder(const fs::path& root, const std::string& link) : root_(root) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog" / "config");
    std::ofstream(root_ / "prog" / "config" / "versions.dat") << "[VERSIONS]\r\nlobby=1.0.0.1\r\n";
    for (const char* skin : {"resource", "otherres", "head"})
      fs::create_directory_symlink(BinFolder() / skin, root_ / "prog" / skin);
    std::ofstream(root_ / "prog" / "config.ini")
        << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nrefreshspace=30\n"
        << "linknum=1\nlink0=" << link << "\n";
    const fs::path splashy = root_ / "prog" / "Splashy";
    std::ofstream(splashy) << "#!/bin/sh\necho \"$1\" >> '" << Starts().string()
                           << "'\nexec sleep 60\n";
    fs::permissions(splashy, fs::perms::owner_all);
  }
  ~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Program() const { return (root_ / "prog").string() + "/"; }
  fs::path Starts() const { return root_ / "starts.txt"; }

 private:
  fs::path root_;
};

// Serves the window's messages until `done` holds (a minute at most).
template <class P>
bool ServeUntil(P done) {
  const auto end = Clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (Clock::now() > end)
      return false;
    platform::MessageQueue::Current().PumpPending();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// Processor time of this process (every thread of the lobby), in milliseconds.
double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// One sign-in of a new lobby: milliseconds from the login button to the lobby login's
// success (-1 when it did not come), the processor time it took over the same span (which
// load stretches far less), and the wait screens it started.
double LobbySignIn(const fs::path& root, const std::string& link, double* cpuMs,
                   size_t* waitScreens) {
  ProgramFolder folder(root, link);
  platform::MessageQueue::Current().ClearQuit();
  auto dlg = std::make_unique<lobby::CLobbyDlg>(folder.Program());
  if (!dlg->CreateDialog())
    return -1;
  lobby::CLoginDlg* login = dlg->LoginDlg();
  login->AccountCombo()->Edit().SetText("player1");
  login->PasswordEdit()->SetText("123456");
  const auto start = Clock::now();
  const double cpuStart = ProcessorMs();
  login->OnBtnClick(lobby::kLoginBtnLogin);
  const bool entered = ServeUntil([&] { return dlg->SignIn().Entered(); });
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  *cpuMs = ProcessorMs() - cpuStart;
  // The player's data ends the wait screen; then every start it made has been noted.
  ServeUntil([&] { return dlg->Session().bankTransfer.value6 != 0; });
  *waitScreens = LineCount(folder.Starts());
  dlg->Destroy();
  dlg.reset();
  platform::MessageQueue::Current().PumpPending();
  return entered ? ms : -1;
}

void BM_SignIn(benchmark::State& state) {
  platform::SetScreen({1280, 1024}, platform::Rect{0, 0, 1280, 984});
  // The bench's folder goes however the bench ends, after the centre and the minimal client.
  const testsupport::ScratchFolder folder("signin_bench_");
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path root = folder.Path();
  fs::create_directories(root / "run");
  fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);

  signintest::GameCentre centre;
  if (!centre.Start()) {
    state.SkipWithError("the game centre did not start");
    return;
  }
  const std::string link = centre.WebBase() + "/weblogin?t=";
  fs::create_directories(root / "minimal");
  testsupport::PythonPeer minimal;
  if (!minimal.Start("tests/benchmarks/signin_minimal.py",
                     {"--link", link, "--folder", (root / "minimal").string()}, false) ||
      minimal.WaitFor("READY").empty()) {
    state.SkipWithError("the minimal client did not start");
    return;
  }

  std::vector<double> lobby, lobbyCpu, baseline;
  size_t waitScreens = 0;
  for (auto _ : state) {
    for (int i = 0, runs = Runs(); i < runs; ++i) {
      minimal.Command("go");
      const std::string done = minimal.WaitFor("DONE");
      if (done.empty()) {
        state.SkipWithError("the minimal client did not sign in");
        return;
      }
      baseline.push_back(std::stod(done.substr(5)) / 1000);
      size_t started = 0;
      double cpuMs = 0;
      const double ms = LobbySignIn(root / ("lobby" + std::to_string(i)), link, &cpuMs, &started);
      if (ms < 0) {
        state.SkipWithError("the lobby did not sign in");
        return;
      }
      lobby.push_back(ms);
      lobbyCpu.push_back(cpuMs);
      waitScreens += started;
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["lobby_cpu_ms"] = Median(lobbyCpu);
  state.counters["minimal_ms"] = Median(baseline);
  state.counters["ratio"] = Median(lobby) / Median(baseline);
  state.counters["wait_screens"] = double(waitScreens) / double(lobby.size());
}
BENCHMARK(BM_SignIn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
