// Wake-ups of a lobby at rest, signed in against the local game centre and shown on an Xvfb
// display of the bench's own: in the lobby, then in a room of the sample game (its tables
// drawn, nobody playing), each twice: with the ticker shown, as the player has it (it always
// has the health slogan to run, a step every 25 ms), and with the ticker hidden. A wake-up is
// a voluntary context switch of one of the lobby's threads (a thread that slept and ran
// again), counted from /proc over each period: a count that the machine's load does not
// change. The ticker's own steps are counted over the same periods (its move timer's turns),
// so that what wakes apart from the ticker's scroll can be told. The baseline in the same run
// is `xmessage`, an X client at rest under the same server. The lobby's resident memory after
// each rest is given too (the bench's own share of it is small: the game centre runs in a
// process of its own), and the memory of the lobby's tree: the lobby, its web views' browser
// program and WebKit's processes under it (scripts/tree-memory.py: the PSS alone and as the
// kernel gives it beside what else runs, USS, private dirty and RSS).
//   build/tests/bin/idle_bench
// With IDLE_BENCH_CLOSE_BAG=1 the day's gift bag is closed after the sign-in, as a player
// closes it, instead of left open.
// The threads that woke are printed to the standard error stream, most first.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "controls/ticker.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "platform/process.h"
#include "platform/ui/frame_hook.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/signin_centre.h"
#include "tests/platform/x11_test_support.h"
#include "utility/draw/picture_cache.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lobby_bench::ProgramFolder;
using lobby_bench::QuietLobbyDlg;
// Only for the set-up, whose own waking does not count.
using lobby_bench::ServeUntil;

constexpr double kSettleSeconds = 3;
constexpr double kMeasureSeconds = 10;

// The voluntary context switches and the name of every thread of a process.
struct ThreadCount {
  std::string name;
  uint64_t switches = 0;
};
std::map<pid_t, ThreadCount> CountSwitches(pid_t pid) {
  std::map<pid_t, ThreadCount> threads;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tasks, ec)) {
    const pid_t tid = std::stoi(entry.path().filename().string());
    ThreadCount t;
    std::ifstream(entry.path() / "comm") >> t.name;
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        t.switches = std::stoull(line.substr(24));
    threads[tid] = t;
  }
  return threads;
}

// Switches per second of each thread between two counts (a thread that came meanwhile counts
// from 0), the excluded threads left out.
std::map<std::string, double> PerThread(const std::map<pid_t, ThreadCount>& before,
                                        const std::map<pid_t, ThreadCount>& after,
                                        const std::set<pid_t>& excluded, double seconds) {
  std::map<std::string, double> rates;
  for (const auto& [tid, t] : after) {
    if (excluded.count(tid))
      continue;
    auto it = before.find(tid);
    const uint64_t from = it == before.end() ? 0 : it->second.switches;
    rates[t.name + "/" + std::to_string(tid)] += double(t.switches - from) / seconds;
  }
  return rates;
}

// The resident set of this process in megabytes (VmRSS).
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stod(line.substr(6)) / 1024;
  return 0;
}

// The memory of the lobby's tree: the lobby (this process), its web views' browser programs
// and all their descendants (WebKit's processes), in MiB, as scripts/tree-memory.py reads it
// (the bench's other children, the game centre and xmessage, are not in it): the kernel's
// PSS, which falls while other programs map the same pages (`others`, the other browsers and
// displays running at the reading), the PSS alone (the tree beside its X server only, the
// same whatever else runs) and without the other browsers and displays (both -1 without
// root), USS, private dirty and RSS, with the number of browser programs and of WebKit
// processes. All -1 when the script gives nothing.
struct TreeMemory {
  double pssMb = -1;
  double pssAloneMb = -1;
  double pssBesideMb = -1;
  double ussMb = -1;
  double rssMb = -1;
  double dirtyMb = -1;
  double lobbyPssMb = -1;
  double helpers = -1;
  double webkit = -1;
  double others = -1;
};

TreeMemory LobbyTree(const std::string& display) {
  const std::string command = "python3 '" + std::string(TEST_SOURCE_DIR) +
                              "/scripts/tree-memory.py' " + std::to_string(getpid()) +
                              " --display '" + display + "' --values";
  std::map<std::string, double*> wanted;
  TreeMemory tree;
  wanted["pss"] = &tree.pssMb;
  wanted["pss_alone"] = &tree.pssAloneMb;
  wanted["pss_no_other_browser"] = &tree.pssBesideMb;
  wanted["uss"] = &tree.ussMb;
  wanted["rss"] = &tree.rssMb;
  wanted["dirty"] = &tree.dirtyMb;
  wanted["lobby_pss"] = &tree.lobbyPssMb;
  wanted["helpers"] = &tree.helpers;
  wanted["webkit"] = &tree.webkit;
  wanted["others"] = &tree.others;
  FILE* out = popen(command.c_str(), "r");
  if (!out)
    return tree;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    std::istringstream fields(line);
    std::string name, value;
    fields >> name >> value;
    auto it = wanted.find(name);
    if (it != wanted.end() && value != "-")
      *it->second = std::stod(value);
  }
  pclose(out);
  return tree;
}

// With IDLE_BENCH_MAPS=<prefix>, the process's memory map and malloc's own account of its
// arenas are copied to <prefix>.<when>.smaps and <prefix>.<when>.malloc, and the decoded
// pictures held listed in <prefix>.<when>.pictures (bytes, size, path), to see where the
// resident memory lies (scripts or by hand); nothing is written otherwise.
void SaveMemoryMap(const char* when) {
  const char* prefix = std::getenv("IDLE_BENCH_MAPS");
  if (!prefix || !*prefix)
    return;
  const std::string base = std::string(prefix) + "." + when;
  std::ifstream maps("/proc/self/smaps");
  std::ofstream(base + ".smaps") << maps.rdbuf();
  if (FILE* out = std::fopen((base + ".malloc").c_str(), "w")) {
    malloc_info(0, out);
    std::fclose(out);
  }
  std::ofstream pictures(base + ".pictures");
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    pictures << size_t(p.width) * size_t(p.height) * 4 << ' ' << p.width << 'x' << p.height << ' '
             << p.path << '\n';
}

double Sum(const std::map<std::string, double>& rates) {
  double total = 0;
  for (const auto& [name, rate] : rates)
    total += rate;
  return total;
}

void Report(const char* what, const std::map<std::string, double>& rates) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, rate] : rates)
    if (rate > 0)
      sorted.push_back({rate, name});
  std::sort(sorted.rbegin(), sorted.rend());
  std::fprintf(stderr, "%s: %.1f wake-ups/s\n", what, Sum(rates));
  for (const auto& [rate, name] : sorted)
    std::fprintf(stderr, "  %-28s %7.1f/s\n", name.c_str(), rate);
}

// Runs the user-interface thread's own loop (it sleeps as the program's does) for `seconds`
// and counts the wake-ups of this process's threads meanwhile, `excluded` left out, and of
// `other` (a process of the baseline).
struct Period {
  std::map<std::string, double> lobby;
  double other = 0;
  double tickerSteps = 0;  // a second
};

// Counts the turns of the ticker's move timer (its scroll steps); the ticker goes on as before.
class TickerSteps : public platform::FrameHook {
 public:
  bool OnFrameTimer(platform::Window&, uint32_t id) override {
    steps_ += id == controls::CDisplayedWnd::kMoveTimer;
    return false;
  }
  uint64_t Steps() const { return steps_; }

 private:
  uint64_t steps_ = 0;
};

Period RunAndCount(double seconds, std::set<pid_t> excluded, pid_t other,
                   const TickerSteps& ticker) {
  const uint64_t stepsBefore = ticker.Steps();
  std::atomic<pid_t> samplerTid{0};
  std::map<pid_t, ThreadCount> before = CountSwitches(getpid()), after;
  std::map<pid_t, ThreadCount> otherBefore = CountSwitches(other), otherAfter;
  platform::MessageQueue& queue = platform::MessageQueue::Current();
  std::thread sampler([&] {
    samplerTid = pid_t(syscall(SYS_gettid));
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    after = CountSwitches(getpid());
    otherAfter = CountSwitches(other);
    queue.PostQuit(0);
  });
  queue.Run();
  sampler.join();
  queue.ClearQuit();
  excluded.insert(samplerTid.load());
  Period p;
  p.lobby = PerThread(before, after, excluded, seconds);
  p.other = Sum(PerThread(otherBefore, otherAfter, {}, seconds));
  p.tickerSteps = double(ticker.Steps() - stepsBefore) / seconds;
  return p;
}

std::set<pid_t> ThreadsNow() {
  std::set<pid_t> tids;
  for (const auto& [tid, t] : CountSwitches(getpid()))
    tids.insert(tid);
  return tids;
}

void BM_WakeUpsAtRest(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // the same sound device on every machine
  x11_test::Xvfb xvfb;
  if (!xvfb.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const fs::path root = fs::temp_directory_path() / ("idle_bench_" + std::to_string(getpid()));
  signintest::GameCentre centre;
  if (!centre.Start()) {
    state.SkipWithError("the game centre did not start");
    return;
  }
  ProgramFolder folder(root, lobby_bench::WebLoginConfig(centre.WebBase() + "/weblogin?t="));
  // The web views' browser program is the build's, beside the lobby, as the program finds
  // it in its own folder (the bench runs from the tests' folder, which has none).
  const lobby_bench::BuildBrowserProgram browser;
  Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
  // The bench's own threads (the centre's readers) are not the lobby's; this one is.
  std::set<pid_t> bench = ThreadsNow();
  bench.erase(getpid());

  const pid_t xmessage =
      platform::StartProcess("/usr/bin/xmessage", {"-display", xvfb.Name(), "-center", "Idle"});
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::Connect(xvfb.Name());
  if (!display || xmessage <= 0) {
    state.SkipWithError("no display");
    return;
  }
  auto dlg = std::make_unique<QuietLobbyDlg>(folder.Program());
  if (!dlg->CreateDialog()) {
    state.SkipWithError("no main window");
    return;
  }
  lobby::CLoginDlg* login = dlg->LoginDlg();
  login->AccountCombo()->Edit().SetText("player1");
  login->PasswordEdit()->SetText("123456");
  login->OnBtnClick(lobby::kLoginBtnLogin);
  if (!ServeUntil([&] { return dlg->SignIn().Entered(); })) {
    state.SkipWithError("the lobby did not sign in");
    return;
  }
  dlg->Show(platform::ShowMode::kShow);
  // With IDLE_BENCH_CLOSE_BAG set, the player closes the day's gift bag when it pops up, as
  // most do: no page of the bag then stays on the screen (left open, its page runs the
  // browser in a room whatever the other views do).
  if (const char* close = std::getenv("IDLE_BENCH_CLOSE_BAG"); close && *close) {
    controls::CSkinWnd* bag = nullptr;
    if (!ServeUntil([&] {
          bag = dlg->SubWnd(lobby::SubWindow::kGiftBag);
          return bag && bag->IsVisible();
        })) {
      state.SkipWithError("the gift bag did not pop up");
      return;
    }
    bag->Show(platform::ShowMode::kHide);
  }
  controls::CDisplayedWnd* ticker = dlg->ChatWindows() ? dlg->ChatWindows()->Ticker() : nullptr;
  if (!ticker) {
    state.SkipWithError("no ticker");
    return;
  }
  // The ticker has no hook of its own (no frame scroll bars) that this one would take over.
  if (ticker->GetFrameHook()) {
    state.SkipWithError("the ticker has a frame hook");
    return;
  }
  TickerSteps steps;
  ticker->SetFrameHook(&steps);

  Period lobbyTicker, lobbyRest, roomRest, roomTicker;
  double lobbyMb = 0, roomMb = 0;
  TreeMemory lobbyTree, roomTree;
  for (auto _ : state) {
    // The ticker as the sign-in leaves it: shown.
    RunAndCount(kSettleSeconds, bench, xmessage, steps);
    lobbyTicker = RunAndCount(kMeasureSeconds, bench, xmessage, steps);
    ticker->Show(platform::ShowMode::kHide);
    RunAndCount(kSettleSeconds, bench, xmessage, steps);
    lobbyRest = RunAndCount(kMeasureSeconds, bench, xmessage, steps);
    lobbyMb = ResidentMb();
    lobbyTree = LobbyTree(xvfb.Name());
    SaveMemoryMap("lobby");

    // Into room 101 of the sample game, as the player goes: its class, then its room icon.
    lobby::CRoomWnd* rooms = dlg->RoomWnd();
    platform::PostMessage(rooms->Handle(), lobby::WM_GAME_CLICK, 1, 0);
    if (!ServeUntil([&] { return rooms->ViewMode() == 1; })) {
      state.SkipWithError("no room list");
      return;
    }
    lobby::CRoomShowWnd* list = rooms->RoomList();
    const platform::Rect icon = list->Buttons()->GetBtnRect(lobby::CRoomShowWnd::kBtnFirstRoom);
    platform::Input::Click(list->ClientToScreen(
        platform::Point{icon.left + icon.Width() / 2, icon.top + icon.Height() / 2}));
    const lobby::CTableModel& model = rooms->Tables()->View2D()->Model();
    if (!ServeUntil([&] { return rooms->ViewMode() == 3 && model.Ready(); })) {
      state.SkipWithError("the room did not open");
      return;
    }
    RunAndCount(kSettleSeconds, bench, xmessage, steps);
    roomRest = RunAndCount(kMeasureSeconds, bench, xmessage, steps);
    roomMb = ResidentMb();
    roomTree = LobbyTree(xvfb.Name());
    SaveMemoryMap("room");
    ticker->Show(platform::ShowMode::kShowNoActivate);
    RunAndCount(kSettleSeconds, bench, xmessage, steps);
    roomTicker = RunAndCount(kMeasureSeconds, bench, xmessage, steps);
  }
  ticker->SetFrameHook(nullptr);
  Report("lobby, the ticker running", lobbyTicker.lobby);
  Report("lobby, at rest (the ticker hidden)", lobbyRest.lobby);
  Report("room, at rest (the ticker hidden)", roomRest.lobby);
  Report("room, the ticker running", roomTicker.lobby);
  // Ticker shown and hidden side by side, with the ticker's own steps over the shown periods
  // and what woke apart from them (each step is at least one wake-up of the user-interface
  // thread).
  state.counters["lobby_ticker_per_s"] = Sum(lobbyTicker.lobby);
  state.counters["lobby_ticker_steps_per_s"] = lobbyTicker.tickerSteps;
  state.counters["lobby_apart_per_s"] = Sum(lobbyTicker.lobby) - lobbyTicker.tickerSteps;
  state.counters["lobby_per_s"] = Sum(lobbyRest.lobby);
  state.counters["room_per_s"] = Sum(roomRest.lobby);
  state.counters["ticker_per_s"] = Sum(roomTicker.lobby);
  state.counters["ticker_steps_per_s"] = roomTicker.tickerSteps;
  state.counters["room_apart_per_s"] = Sum(roomTicker.lobby) - roomTicker.tickerSteps;
  state.counters["hidden_steps_per_s"] = lobbyRest.tickerSteps + roomRest.tickerSteps;
  state.counters["xmessage_per_s"] = roomRest.other;
  state.counters["lobby_rss_mb"] = lobbyMb;
  state.counters["room_rss_mb"] = roomMb;
  state.counters["lobby_tree_pss_mb"] = lobbyTree.pssMb;
  state.counters["room_tree_pss_mb"] = roomTree.pssMb;
  state.counters["lobby_tree_pss_alone_mb"] = lobbyTree.pssAloneMb;
  state.counters["room_tree_pss_alone_mb"] = roomTree.pssAloneMb;
  state.counters["lobby_tree_pss_no_other_browser_mb"] = lobbyTree.pssBesideMb;
  state.counters["room_tree_pss_no_other_browser_mb"] = roomTree.pssBesideMb;
  state.counters["lobby_tree_uss_mb"] = lobbyTree.ussMb;
  state.counters["room_tree_uss_mb"] = roomTree.ussMb;
  state.counters["lobby_tree_rss_mb"] = lobbyTree.rssMb;
  state.counters["room_tree_rss_mb"] = roomTree.rssMb;
  state.counters["lobby_tree_dirty_mb"] = lobbyTree.dirtyMb;
  state.counters["room_tree_dirty_mb"] = roomTree.dirtyMb;
  state.counters["room_lobby_pss_mb"] = roomTree.lobbyPssMb;
  state.counters["lobby_helpers"] = lobbyTree.helpers;
  state.counters["room_helpers"] = roomTree.helpers;
  state.counters["lobby_webkit"] = lobbyTree.webkit;
  state.counters["room_webkit"] = roomTree.webkit;
  state.counters["lobby_others"] = lobbyTree.others;
  state.counters["room_others"] = roomTree.others;
  state.counters["pictures_held"] = double(Utility::SharedPictureCount());

  dlg->Destroy();
  dlg.reset();
  platform::MessageQueue::Current().PumpPending();
  display.reset();
  kill(xmessage, SIGTERM);
  platform::WaitProcess(xmessage, 5000);
  Novate::SetNovateProxyFactory({});
}
BENCHMARK(BM_WakeUpsAtRest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
