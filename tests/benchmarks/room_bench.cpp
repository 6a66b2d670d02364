// Room entry: from the click on a room's icon to the room's tables seen on the screen, for
// the main window as the program builds it (it starts its wait screen, the build's Splashy,
// as the program does) in this process, signed in against the local game centre
// (tests/peers/gamecentre/centre.py) and shown on an Xvfb display of the bench's own; the
// baseline is the minimal client of the same exchange (room_minimal.py: connect, room login,
// the player and table lists received) against the same centre, whose game server sends
// without delay. The two take turns, seven entries each, in two rooms: the sample game's demo
// room (20 tables, 7 seated demo players) and the same room crowded by the centre to 100
// tables with 300 seated players. Before the first timed entry the lobby is brought onto its
// display (its main window created and presented, the input method open), as a player's
// lobby is long before a room is clicked; otherwise the first entry would count that too. The
// program folder is set up as the run command's (scripts/run-lobby.sh): its config.ini
// (scripts/lobby-start-config.ini) and the build's browser program for the web views.
// BM_RoomEntry gives the medians of the entries in one process; BM_FirstRoomEntry the first
// entry after the sign-in of each of ROOM_BENCH_FIRSTS (5) new processes (the room window, the
// table view and their pictures made in that process), as a player's first entry is: the same
// counters, the median of the processes and their range (_min, _max).
//   build/tests/bin/room_bench (from any folder: the minimal client is found in the sources)
// The click is the player's: a button press through the X server's test extension, which the
// lobby reads from the server. The stop point is what the player's eye meets: the table
// view's rectangle of the screen, read back by a connection of the bench's own whenever the
// server draws (screen_watch.h), first showing the picture it ends with once the entry is
// over (the tables drawn, the user-interface thread free again, the wait screen gone, and a
// further 300 ms in which whatever changes more than once moves by itself and is left out of
// the comparison). SCREEN_WATCH_FRAMES=1 prints every reading.
// Counters, medians in milliseconds: lobby_ms (click -> the tables seen), minimal_ms, ratio
// (lobby_ms / minimal_ms), painted_ms (click -> the table view's own paint of the room
// complete, before its way to the screen), settled_ms (click -> the user-interface thread free
// again: the first task after that paint), read_ms (one reading of the rectangle: how finely the
// moment it changed is placed) and wait_screens (wait screens started per entry).
// ROOM_BENCH_RUNS=1 makes one entry of each kind (for a profile of one entry: the lobby's
// timed part is Bench::Enter, e.g. valgrind --tool=callgrind --toggle-collect='*Bench::Enter*').
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_wnd.h"
#include "net/client_pool.h"
#include "platform/ui/frame_hook.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "tests/benchmarks/fresh_processes.h"
#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/signin_centre.h"
#include "tests/platform/x11_test_support.h"

// Xlib last (its macros).
#include "lobby/network/lobby_network.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/benchmarks/screen_watch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lobby_bench::Median;
using lobby_bench::ProgramFolder;
using lobby_bench::ServeUntil;
using lobby_bench::ShownLobbyDlg;

// The entries of each kind: 7, or ROOM_BENCH_RUNS.
int Runs() {
  return lobby_bench::RunsOr("ROOM_BENCH_RUNS", 7);
}

constexpr int32_t kRoom = 101;  // the sample game's first room: 20 tables of 3 seats
constexpr auto kDeadline = std::chrono::minutes(1);

// Sees the table view's paints: the first paint that shows the room complete (its tables
// listed, as many of them as the minimal client got, and every seated player in them), and
// when the queue has served what that paint left behind (the room's game, which starts
// right after that paint: its window built hidden, its module loaded).
class EntryWatch : public platform::FrameHook, public std::enable_shared_from_this<EntryWatch> {
 public:
  explicit EntryWatch(const lobby::CRoomWnd2D& view) : view_(view) {}
  void Expect(size_t tables, int seated) {
    tables_ = tables;
    seated_ = seated;
    painted_ = settled_ = false;
  }
  bool Painted() const { return painted_; }
  bool Settled() const { return settled_; }
  Clock::time_point PaintedAt() const { return paintedAt_; }
  Clock::time_point SettledAt() const { return settledAt_; }

  void OnFramePaint(platform::Window&, platform::DeviceContext&) override {
    if (painted_ || view_.RoomId() != kRoom || !view_.Model().Ready() ||
        view_.Model().Tables().size() != tables_)
      return;
    int seated = 0;
    for (const lobby::TableCell& table : view_.Model().Tables())
      seated += table.OccupiedSeats();
    if (seated != seated_)
      return;
    painted_ = true;
    paintedAt_ = Clock::now();
    platform::MessageQueue::Current().PostTask([self = shared_from_this()] {
      self->settled_ = true;
      self->settledAt_ = Clock::now();
    });
  }

 private:
  const lobby::CRoomWnd2D& view_;
  size_t tables_ = 0;
  int seated_ = 0;
  bool painted_ = false, settled_ = false;
  Clock::time_point paintedAt_, settledAt_;
};

// How long the screen is read on once the entry is over: what still changes meanwhile moves
// by itself and is left out of the comparison.
constexpr auto kStillTime = std::chrono::milliseconds(300);

// What one entry of the lobby took, in milliseconds from the click.
struct Entry {
  double seen = 0, painted = 0, settled = 0;
};

// The lobby, signed in and at the sample game's room list, on its own display, with the
// centre and the minimal client beside it.
class Bench {
 public:
  // Empty when everything is ready, else what failed.
  std::string Start(bool crowd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!xvfb_.Start())
      return "Xvfb did not start";
    if (!centre_.Start())
      return "the game centre did not start";
    if (crowd && !centre_.Order("crowd 101 100 300"))
      return "the centre did not crowd the room";
    root_ = fs::temp_directory_path() / ("room_bench_" + std::to_string(getpid()));
    const std::string config = lobby_bench::RunCommandConfig(centre_.WebBase());
    if (config.empty())
      return "no scripts/lobby-start-config.ini";
    folder_ = std::make_unique<ProgramFolder>(root_, config);
    Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
    display_ = platform::x11::Display::Connect(xvfb_.Name());
    if (!display_ || !player_.Open(xvfb_.Name()))
      return "no display, or no test extension on it";
    // The minimal client signs in as another player, untimed.
    centre_.Command("session player2");
    std::istringstream session(centre_.WaitFor("SESSION "));
    std::string tag, uid, token, digest;
    if (!(session >> tag >> uid >> token >> digest))
      return "no session for the minimal client";
    if (!minimal_.Start("tests/benchmarks/room_minimal.py",
                        {"--port", std::to_string(centre_.Port("game")), "--room",
                         std::to_string(kRoom), "--uid", uid, "--token", token, "--digest", digest},
                        false) ||
        minimal_.WaitFor("READY").empty())
      return "the minimal client did not start";

    platform::MessageQueue::Current().ClearQuit();
    dlg_ = std::make_unique<ShownLobbyDlg>(folder_->Program());
    if (!dlg_->CreateDialog())
      return "no main window";
    signintest::TypeLogin(*dlg_->LoginDlg(), "player1", "123456");
    if (!ServeUntil([&] { return dlg_->SignIn().Entered(); }))
      return "the lobby did not sign in";
    me_ = std::to_string(dlg_->Session().userId);
    dlg_->Show(platform::ShowMode::kShow);
    // A fresh centre makes the sign-in the day's first: its gift bag pops up over the rooms.
    if (!ServeUntil([&] {
          controls::CSkinWnd* bag = dlg_->SubWnd(lobby::SubWindow::kGiftBag);
          return bag && bag->IsVisible();
        }))
      return "no gift bag";
    dlg_->SubWnd(lobby::SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
    if (crowd) {
      // The game list of the lobby tells the room's table count.
      lobby::RoomInfo room = dlg_->Core().store.GetRoomInfo(kRoom);
      room.tablenum = 100;
      dlg_->Core().store.UpdateRoomInfo(kRoom, room);
    }
    lobby::CRoomWnd* rooms = dlg_->RoomWnd();
    if (!rooms)
      return "no room window";
    platform::PostMessage(rooms->Handle(), lobby::WM_GAME_CLICK, 1, 0);
    if (!ServeUntil([&] { return rooms->ViewMode() == 1; }))
      return "no room list";
    // The untimed steps only pump messages; the program's loop also presents its windows
    // when it runs out of work. A player sees the lobby on the screen and has its keyboard
    // focus (the input method opened) long before clicking a room, so the bench brings the
    // main window onto the display first: the X window, its first full picture and the
    // input method are not the room entry's.
    if (!ServeUntil([&] {
          display_->SyncNow();
          return display_->InputMethodOpened();
        }))
      return "the lobby did not reach the display";
    return {};
  }

  ~Bench() {
    if (dlg_) {
      if (lobby::CRoomWnd* rooms = dlg_->RoomWnd())
        rooms->Tables()->View2D()->SetFrameHook(nullptr);
      dlg_->Destroy();
    }
    dlg_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
    display_.reset();
    Novate::SetNovateProxyFactory({});
    folder_.reset();
  }

  // One entry of the minimal client: its milliseconds and what it saw; false when it failed.
  bool Minimal(double* ms, size_t* tables, int* seated) {
    minimal_.Command("go");
    std::istringstream done(minimal_.WaitFor("DONE "));
    std::string tag;
    double micros = 0;
    if (!(done >> tag >> micros >> *tables >> *seated))
      return false;
    *ms = micros / 1000;
    return true;
  }

  // One entry of the lobby and the way out again (untimed); false when it failed.
  bool Lobby(size_t tables, int seated, Entry* entry) {
    return Enter(tables, seated, entry) && Leave();
  }
  double ReadMs() const { return recorder_.ReadMs(); }
  size_t WaitScreens() const { return lobby_bench::LineCount(folder_->Starts()); }

 private:
  // The timed part of Lobby.
  __attribute__((noinline)) bool Enter(size_t tables, int seated, Entry* entry) {
    lobby::CRoomWnd* rooms = dlg_->RoomWnd();
    lobby::CRoomWnd2D* view = rooms->Tables()->View2D();
    // The view has no hook of its own (no frame scroll bars) that this one would take over.
    if (view->GetFrameHook())
      return false;
    // Shared with the tasks below, which may outlive an entry that failed.
    auto watch = std::make_shared<EntryWatch>(*view);
    watch->Expect(tables, seated);
    view->SetFrameHook(watch.get());
    platform::MessageQueue& queue = platform::MessageQueue::Current();
    lobby::CRoomShowWnd* list = rooms->RoomList();
    const platform::Rect icon = list->Buttons()->GetBtnRect(lobby::CRoomShowWnd::kBtnFirstRoom);
    const platform::Point at = list->ClientToScreen(
        platform::Point{icon.left + icon.Width() / 2, icon.top + icon.Height() / 2});
    // The pointer comes over the icon first, untimed, as the player's hand does.
    player_.MoveTo(at.x, at.y);
    display_->SyncNow();
    platform::MessageQueue::Current().PumpPending();
    const platform::Rect area = view->WindowRect();
    if (area.IsEmpty() ||
        !recorder_.Start(xvfb_.Name(), {area.left, area.top, area.Width(), area.Height()}))
      return false;
    // The program's own loop runs (it sleeps and presents as the program's does). A watcher
    // asks it every 10 ms, in a task of its own, whether the entry is over (the tables drawn,
    // the queue free again, the wait screen gone), and ends the loop kStillTime after that;
    // a guard ends it when the entry never settles.
    // Shared with the tasks, which may outlive an entry that failed.
    auto over = std::make_shared<std::atomic<bool>>(false);
    auto overAt = std::make_shared<Clock::time_point>();
    std::atomic<bool> stop{false};
    std::thread watcher([&, over, watch] {
      const auto end = Clock::now() + kDeadline;
      while (!stop && !*over && Clock::now() < end) {
        queue.PostTask([over, watch, overAt] {
          if (!*over && watch->Painted() && watch->Settled() &&
              !lobby_bench::ChildRunning("Splashy")) {
            *overAt = Clock::now();
            *over = true;
          }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (*over)
        std::this_thread::sleep_for(kStillTime);
      queue.PostQuit(0);
    });
    const Clock::time_point start = player_.Click();
    queue.Run();
    stop = true;
    watcher.join();
    queue.ClearQuit();
    recorder_.Stop();
    view->SetFrameHook(nullptr);
    if (!*over)
      return false;
    entry->seen = screen_watch::FirstSightOfTheEnd(
        recorder_.Frames(), start, screen_watch::MovingTiles(recorder_.Frames(), *overAt));
    entry->painted = std::chrono::duration<double, std::milli>(watch->PaintedAt() - start).count();
    entry->settled = std::chrono::duration<double, std::milli>(watch->SettledAt() - start).count();
    screen_watch::PrintFrames(recorder_.Frames(), start,
                              {area.left, area.top, area.Width(), area.Height()});
    return entry->seen > 0;
  }

  // Out again by the table view's back button: the room list shows and the game link ends
  // (the centre lets the player go when it closes); the centre's lines meanwhile are read
  // off, so that its output never fills.
  bool Leave() {
    lobby::CRoomWnd* rooms = dlg_->RoomWnd();
    rooms->Tables()->OnBtnClick(lobby::kTableBtnBack);
    const bool left = ServeUntil([&] {
      return rooms->ViewMode() == 1 && dlg_->Network().Registry()->GetGameClient(kRoom) == nullptr;
    });
    centre_.Drain(std::chrono::milliseconds(50));
    return left;
  }

  x11_test::Xvfb xvfb_;
  const lobby_bench::BuildBrowserProgram browser_;
  signintest::GameCentre centre_;
  testsupport::PythonPeer minimal_;
  fs::path root_;
  std::unique_ptr<ProgramFolder> folder_;
  std::unique_ptr<platform::x11::Display> display_;
  screen_watch::Player player_;
  screen_watch::Recorder recorder_;
  std::unique_ptr<ShownLobbyDlg> dlg_;
  std::string me_;
};

void BM_RoomEntry(benchmark::State& state) {
  const bool crowd = state.range(0) != 0;
  Bench bench;
  if (const std::string failed = bench.Start(crowd); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  const size_t startsBefore = bench.WaitScreens();
  std::vector<double> lobby, painted, settled, minimal;
  size_t tables = 0;
  int seated = 0;
  for (auto _ : state) {
    for (int i = 0, runs = Runs(); i < runs; ++i) {
      double ms = 0;
      if (!bench.Minimal(&ms, &tables, &seated)) {
        state.SkipWithError("the minimal client did not enter");
        return;
      }
      minimal.push_back(ms);
      Entry entry;
      if (!bench.Lobby(tables, seated, &entry)) {
        state.SkipWithError("the lobby did not show the room");
        return;
      }
      lobby.push_back(entry.seen);
      painted.push_back(entry.painted);
      settled.push_back(entry.settled);
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["minimal_ms"] = Median(minimal);
  state.counters["ratio"] = Median(lobby) / Median(minimal);
  state.counters["painted_ms"] = Median(painted);
  state.counters["settled_ms"] = Median(settled);
  state.counters["read_ms"] = bench.ReadMs();
  state.counters["wait_screens"] =
      double(bench.WaitScreens() - startsBefore) / double(lobby.size());
  state.counters["tables"] = double(tables);
  state.counters["seated"] = seated;
  state.SetLabel(crowd ? "100 tables, 300 players" : "the demo room");
  if (lobby_bench::IsSampleProcess()) {
    // The minimal client's second entry: what its first costs the interpreter once is not the
    // entry's.
    double ms = 0;
    if (bench.Minimal(&ms, &tables, &seated))
      state.counters["minimal_again_ms"] = ms;
  }
  lobby_bench::WriteSample(state.counters);
}
BENCHMARK(BM_RoomEntry)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first entry of a process into the room, after its sign-in, as a player's first is (the
// room window, the table view and their pictures made in that process): BM_RoomEntry with
// one entry of each kind, in ROOM_BENCH_FIRSTS new processes (5 when unset), each with its
// own centre, display and minimal client; the counters are the median of the processes and
// their range (`_min`, `_max`), the ratio each process's own.
void BM_FirstRoomEntry(benchmark::State& state) {
  std::vector<lobby_bench::Sample> samples;
  for (auto _ : state) {
    std::string failed;
    if (!lobby_bench::FirstOfProcesses(
            "^BM_RoomEntry/" + std::to_string(state.range(0)) + "/", "ROOM_BENCH_RUNS",
            lobby_bench::RunsOr("ROOM_BENCH_FIRSTS", 5), &samples, &failed)) {
      state.SkipWithError(failed.c_str());
      return;
    }
    state.SetIterationTime(Median(lobby_bench::Values(samples, "lobby_ms")) / 1000);
  }
  lobby_bench::AddWarmRatios(&samples);
  for (const char* name : {"lobby_ms", "minimal_ms", "ratio", "minimal_again_ms", "warm_ratio",
                           "painted_ms", "settled_ms", "wait_screens", "tables", "seated"})
    lobby_bench::ReportSpread(state, samples, name);
  state.counters["processes"] = double(samples.size());
  state.SetLabel(state.range(0) ? "100 tables, 300 players" : "the demo room");
}
BENCHMARK(BM_FirstRoomEntry)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
