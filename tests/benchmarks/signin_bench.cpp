// Sign-in time: from Return in the login panel to the lobby's main window on the screen, for
// the main window as the program builds it (it starts its wait screen, the build's Splashy,
// as the program does) in this process, shown on an Xvfb display of the bench's own, and for
// the minimal client of the same chain (signin_minimal.py) to the lobby login's answer, both
// against one local game centre (tests/peers/gamecentre/centre.py), alternately in the same
// run. Each lobby run gets a fresh program folder and a new main window, as a new start of the
// lobby would, set up as the run command's (scripts/run-lobby.sh): its config.ini
// (scripts/lobby-start-config.ini: the lucky wheel on, the login panel's advertisement and
// registration links) and the build's browser program for the web views; its login panel is on the
// screen with the account and password typed before the clock starts. Return is the player's: a key
// press through the X server's test extension, which the lobby reads from the server. The stop
// point is what the player's eye meets: the screen, read back from the server by a connection of
// the bench's own whenever something is drawn, first showing the picture it ends with once the
// sign-in is over (the lobby login answered, the player's data in, the wait screen gone, and a
// further 300 ms in which whatever still moves, such as the ticker, is left out of the comparison;
// so is the place of the day's gift bag, which pops up half a second after the player's data).
//   build/tests/bin/signin_bench (from any folder: the skins are the build's)
// Counters, medians in milliseconds: lobby_ms (Return -> the lobby seen), minimal_ms, ratio
// (lobby_ms / minimal_ms), login_ms (Return -> the lobby login's success as the lobby sees
// it), lobby_cpu_ms (the processor time of this process, the screen reader's left out, from
// Return to the sign-in over, which load stretches far less), read_ms (one reading of the
// screen) and wait_screens (wait screens started per sign-in). SIGNIN_BENCH_RUNS=1 makes one
// sign-in of each kind. BM_SignIn gives the medians of the sign-ins in one process;
// BM_FirstSignIn the first sign-in of each of SIGNIN_BENCH_FIRSTS (5) new processes, as a
// player's is: the same counters, the median of the processes and their range (_min, _max).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "platform/ui/frame_hook.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "tests/benchmarks/fresh_processes.h"
#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/lobby/signin_centre.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/dated_files.h"

// Xlib last (its macros).
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/benchmarks/screen_watch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lobby_bench::Median;
using lobby_bench::ProgramFolder;
using lobby_bench::ShownLobbyDlg;

// The sign-ins of each kind: 15, or SIGNIN_BENCH_RUNS (1 for a profile of one sign-in).
int Runs() {
  return lobby_bench::RunsOr("SIGNIN_BENCH_RUNS", 15);
}

// How long the screen is read on once the sign-in is over: what still changes meanwhile moves
// by itself and is left out of the comparison.
constexpr auto kStillTime = std::chrono::milliseconds(500);
constexpr auto kDeadline = std::chrono::minutes(1);

// Runs the user-interface thread's own loop (it sleeps and presents as the program's does)
// until `over` holds, asked every 10 ms in a task of its own, and `still` longer (a minute at
// most when it never holds). False when it did not hold; `*overAt` is when it first did.
template <class P>
bool RunUntil(P over, Clock::duration still, Clock::time_point* overAt) {
  platform::MessageQueue& queue = platform::MessageQueue::Current();
  // Shared with the tasks, which may outlive the run (`over` may not: a task that comes
  // after the run asks nothing).
  auto held = std::make_shared<std::atomic<bool>>(false);
  auto at = std::make_shared<Clock::time_point>();
  auto running = std::make_shared<bool>(true);
  std::atomic<bool> stop{false};
  std::thread watcher([&queue, &stop, held, at, running, over, still] {
    const auto end = Clock::now() + kDeadline;
    while (!stop && !*held && Clock::now() < end) {
      queue.PostTask([held, at, running, over] {
        if (*running && !*held && over()) {
          *at = Clock::now();
          *held = true;
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (*held)
      std::this_thread::sleep_for(still);
    queue.PostQuit(0);
  });
  queue.Run();
  *running = false;
  stop = true;
  watcher.join();
  queue.ClearQuit();
  if (overAt)
    *overAt = *at;
  return *held;
}

// Processor time of this process (every thread of the lobby), in milliseconds.
double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// Notes the main window's paints.
class PaintWatch : public platform::FrameHook {
 public:
  void OnFramePaint(platform::Window&, platform::DeviceContext&) override { ++paints_; }
  int Paints() const { return paints_; }

 private:
  int paints_ = 0;
};

// What one sign-in of the lobby took.
struct SignIn {
  double seen = 0;   // Return -> the lobby seen, ms
  double login = 0;  // Return -> the lobby login's success, ms
  double cpu = 0;    // processor time, Return -> the sign-in over, ms
  size_t waitScreens = 0;
};

// The display with the player's hands and eyes on it.
struct Screen {
  x11_test::Xvfb xvfb;
  std::unique_ptr<platform::x11::Display> display;
  screen_watch::Player player;
  screen_watch::Recorder recorder;
  double readMs = 0;
};

// One sign-in of a new lobby; false when it failed (`*failed` says where).
bool LobbySignIn(Screen& screen, const fs::path& root, const std::string& config, SignIn* out,
                 std::string* failed) {
  ProgramFolder folder(root, config);
  platform::MessageQueue::Current().ClearQuit();
  auto dlg = std::make_unique<ShownLobbyDlg>(folder.Program());
  auto end = [&](const char* why) {
    *failed = why;
    dlg->Destroy();
    dlg.reset();
    platform::MessageQueue::Current().PumpPending();
    return false;
  };
  if (!dlg->CreateDialog())
    return end("no main window");
  // The program's loop (the main window's DoModal) shows the main window first.
  dlg->Show(platform::ShowMode::kShow);
  lobby::CLoginDlg* login = dlg->LoginDlg();
  login->AccountCombo()->Edit().SetText("player1");
  login->PasswordEdit()->SetText("123456");
  // The login panel on the screen, untimed, and the player's click into the password field,
  // which gives it the keyboard: Return goes there and, not taken by the field, to the panel.
  if (!RunUntil([&] { return login->IsVisible(); }, std::chrono::milliseconds(100), nullptr))
    return end("no login panel");
  const platform::Rect field = login->PasswordEdit()->WindowRect();
  screen.player.MoveTo(field.left + field.Width() / 2, field.top + field.Height() / 2);
  screen.player.Click();
  if (!RunUntil(
          [&] {
            return platform::GetActiveWindow() == login->Handle() &&
                   platform::GetFocus() != login->Handle() &&
                   platform::GetFocus() != platform::kNoWindow;
          },
          std::chrono::milliseconds(100), nullptr))
    return end("the login panel did not take the keyboard");
  const platform::Size size = platform::ScreenSize();
  const screen_watch::Area all{0, 0, size.width, size.height};
  if (!screen.recorder.Start(screen.xvfb.Name(), all))
    return end("the screen cannot be read");
  // The main window has no hook of its own that this one would take over.
  if (dlg->GetFrameHook())
    return end("the main window has a frame hook");
  PaintWatch paints;
  dlg->SetFrameHook(&paints);
  int paintsAtLogin = 0;
  // The lobby's processor time: the process's less the screen reader's.
  const double cpuStart = ProcessorMs() - screen.recorder.ProcessorMs();
  double cpuOver = 0;
  Clock::time_point loginAt, overAt;
  bool loggedIn = false;
  const Clock::time_point start = screen.player.PressReturn();
  const bool over = RunUntil(
      [&] {
        if (!loggedIn && dlg->SignIn().Entered()) {
          loggedIn = true;
          loginAt = Clock::now();
          paintsAtLogin = paints.Paints();
        }
        // The main window painted after the login (the lobby's picture, presented as soon as
        // the loop runs out of work), the player's data in (they end the wait screen) and the
        // wait screen gone.
        if (!loggedIn || paints.Paints() == paintsAtLogin ||
            dlg->Session().bankTransfer.value6 == 0 || lobby_bench::ChildRunning("Splashy"))
          return false;
        cpuOver = ProcessorMs() - screen.recorder.ProcessorMs();
        return true;
      },
      kStillTime, &overAt);
  screen.recorder.Stop();
  dlg->SetFrameHook(nullptr);
  if (!over)
    return end("the lobby did not sign in");
  std::vector<bool> leftOut = screen_watch::MovingTiles(screen.recorder.Frames(), overAt);
  controls::CSkinWnd* bag = dlg->BuiltSubWnd(lobby::SubWindow::kGiftBag);
  if (bag && bag->IsVisible()) {
    const platform::Rect r = bag->WindowRect();
    const std::vector<bool> place =
        screen_watch::TilesOf(all, {r.left, r.top, r.Width(), r.Height()});
    for (size_t t = 0; t < leftOut.size() && t < place.size(); ++t)
      leftOut[t] = leftOut[t] || place[t];
  }
  screen_watch::PrintFrames(screen.recorder.Frames(), start, all);
  // The screen ends with the lobby: most of the main window's place shows something else than
  // before Return (a lobby presented too late for the recording would leave it as it was).
  const platform::Rect main = dlg->WindowRect();
  const std::vector<bool> place =
      screen_watch::TilesOf(all, {main.left, main.top, main.Width(), main.Height()});
  const std::vector<screen_watch::Frame>& frames = screen.recorder.Frames();
  size_t changed = 0;
  for (size_t t = 0; t < place.size(); ++t)
    changed += place[t] && frames.front().tiles[t] != frames.back().tiles[t];
  const bool lobbyShown = 2 * changed > screen_watch::Count(place);
  out->seen = screen_watch::FirstSightOfTheEnd(screen.recorder.Frames(), start, leftOut);
  out->login = std::chrono::duration<double, std::milli>(loginAt - start).count();
  out->cpu = cpuOver - cpuStart;
  out->waitScreens = lobby_bench::LineCount(folder.Starts());
  screen.readMs = screen.recorder.ReadMs();
  dlg->Destroy();
  dlg.reset();
  platform::MessageQueue::Current().PumpPending();
  if (out->seen <= 0 || !lobbyShown) {
    *failed = "the lobby never showed on the screen";
    return false;
  }
  return true;
}

void BM_SignIn(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // the same sound device on every machine
  // The bench's folder goes however the bench ends, after the centre and the minimal client.
  const testsupport::ScratchFolder folder("signin_bench_");
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path root = folder.Path();
  const lobby_bench::BuildBrowserProgram browser;

  Screen screen;
  if (!screen.xvfb.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  screen.display = platform::x11::Display::Connect(screen.xvfb.Name());
  if (!screen.display || !screen.player.Open(screen.xvfb.Name())) {
    state.SkipWithError("no display, or no test extension on it");
    return;
  }
  signintest::GameCentre centre;
  if (!centre.Start()) {
    state.SkipWithError("the game centre did not start");
    return;
  }
  const std::string link = centre.WebBase() + "/weblogin?t=";
  const std::string config = lobby_bench::RunCommandConfig(centre.WebBase());
  if (config.empty()) {
    state.SkipWithError("no scripts/lobby-start-config.ini");
    return;
  }
  fs::create_directories(root / "minimal");
  testsupport::PythonPeer minimal;
  if (!minimal.Start("tests/benchmarks/signin_minimal.py",
                     {"--link", link, "--folder", (root / "minimal").string()}, false) ||
      minimal.WaitFor("READY").empty()) {
    state.SkipWithError("the minimal client did not start");
    return;
  }

  std::vector<double> lobby, login, lobbyCpu, baseline;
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
      SignIn one;
      std::string failed;
      if (!LobbySignIn(screen, root / ("lobby" + std::to_string(i)), config, &one, &failed)) {
        state.SkipWithError(failed.c_str());
        return;
      }
      lobby.push_back(one.seen);
      login.push_back(one.login);
      lobbyCpu.push_back(one.cpu);
      waitScreens += one.waitScreens;
      centre.Drain(std::chrono::milliseconds(20));
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["minimal_ms"] = Median(baseline);
  state.counters["ratio"] = Median(lobby) / Median(baseline);
  state.counters["login_ms"] = Median(login);
  state.counters["lobby_cpu_ms"] = Median(lobbyCpu);
  state.counters["read_ms"] = screen.readMs;
  state.counters["wait_screens"] = double(waitScreens) / double(lobby.size());
  if (lobby_bench::IsSampleProcess()) {
    // The minimal client's second turn, untimed by the lobby's counters: what its first costs
    // the interpreter once is not the sign-in's.
    minimal.Command("go");
    const std::string again = minimal.WaitFor("DONE");
    if (!again.empty())
      state.counters["minimal_again_ms"] = std::stod(again.substr(5)) / 1000;
  }
  lobby_bench::WriteSample(state.counters);
}
BENCHMARK(BM_SignIn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first sign-in of a process, as a player's always is: BM_SignIn with one sign-in of each
// kind, in SIGNIN_BENCH_FIRSTS new processes (5 when unset), each with its own centre,
// display and minimal client; the counters are the median of the processes and their range
// (`_min`, `_max`), the ratio each process's own.
void BM_FirstSignIn(benchmark::State& state) {
  std::vector<lobby_bench::Sample> samples;
  for (auto _ : state) {
    std::string failed;
    if (!lobby_bench::FirstOfProcesses("^BM_SignIn/", "SIGNIN_BENCH_RUNS",
                                       lobby_bench::RunsOr("SIGNIN_BENCH_FIRSTS", 5), &samples,
                                       &failed)) {
      state.SkipWithError(failed.c_str());
      return;
    }
    state.SetIterationTime(Median(lobby_bench::Values(samples, "lobby_ms")) / 1000);
  }
  lobby_bench::AddWarmRatios(&samples);
  for (const char* name : {"lobby_ms", "minimal_ms", "ratio", "minimal_again_ms", "warm_ratio",
                           "login_ms", "lobby_cpu_ms", "wait_screens"})
    lobby_bench::ReportSpread(state, samples, name);
  state.counters["processes"] = double(samples.size());
}
BENCHMARK(BM_FirstSignIn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
