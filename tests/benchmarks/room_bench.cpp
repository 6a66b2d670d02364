// Room entry: from the click on a room's icon to every table of the room drawn, as the table
// view's own paint sees it (the room's tables listed and every seated player of the room in
// its tables when it paints), for a lobby of this process signed in against the local game
// centre (tests/peers/gamecentre/centre.py) and shown on an Xvfb display of the bench's own;
// the baseline is the minimal client of the same exchange (room_minimal.py: connect, room
// login, the player and table lists received) against the same centre, whose game server
// sends without delay. The two take turns, seven entries each, in two rooms: the sample
// game's demo room (20 tables, 7 seated demo players) and the same room crowded by the
// centre to 100 tables with 300 seated players.
//   build/bin/room_bench
// Counters: the medians in milliseconds and their ratio (lobby / minimal). ROOM_BENCH_RUNS=1
// makes one entry of each kind (for a profile of one entry: the lobby's timed part is
// Bench::Enter, e.g. valgrind --tool=callgrind --toggle-collect='*Bench::Enter*').
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/signin_centre.h"
#include "tests/platform/x11_test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lobby_bench::Median;
using lobby_bench::ProgramFolder;
using lobby_bench::QuietLobbyDlg;
using lobby_bench::ServeUntil;

// The entries of each kind: 7, or ROOM_BENCH_RUNS.
int Runs() {
  return lobby_bench::RunsOr("ROOM_BENCH_RUNS", 7);
}

constexpr int32_t kRoom = 101;  // the sample game's first room: 20 tables of 3 seats
constexpr auto kDeadline = std::chrono::minutes(1);

// Sees the table view's paints: the first one that shows the room complete (its tables
// listed, as many of them as the minimal client got, and every seated player in them) ends
// the timed loop.
class CompletePaint : public platform::FrameHook {
 public:
  explicit CompletePaint(const lobby::CRoomWnd2D& view) : view_(view) {}
  void Expect(size_t tables, int seated) {
    tables_ = tables;
    seated_ = seated;
    seen_ = false;
  }
  bool Seen() const { return seen_; }
  Clock::time_point At() const { return at_; }

  void OnFramePaint(platform::Window&, platform::DeviceContext&) override {
    if (seen_ || view_.RoomId() != kRoom || !view_.Model().Ready() ||
        view_.Model().Tables().size() != tables_)
      return;
    int seated = 0;
    for (const lobby::TableCell& table : view_.Model().Tables())
      seated += table.OccupiedSeats();
    if (seated != seated_)
      return;
    seen_ = true;
    at_ = Clock::now();
    platform::MessageQueue::Current().PostQuit(0);
  }

 private:
  const lobby::CRoomWnd2D& view_;
  size_t tables_ = 0;
  int seated_ = 0;
  bool seen_ = false;
  Clock::time_point at_;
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
    folder_ = std::make_unique<ProgramFolder>(root_, centre_.WebBase() + "/weblogin?t=");
    Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
    display_ = platform::x11::Display::Connect(xvfb_.Name());
    if (!display_)
      return "no display";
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
    dlg_ = std::make_unique<QuietLobbyDlg>(folder_->Program());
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

  // One entry of the lobby, from the click on the room's icon to the first paint of the table
  // view that shows the room complete, and the way out again (untimed); -1 when it failed.
  double Lobby(size_t tables, int seated) {
    const double ms = Enter(tables, seated);
    return ms >= 0 && Leave() ? ms : -1;
  }

 private:
  // The timed part of Lobby.
  __attribute__((noinline)) double Enter(size_t tables, int seated) {
    lobby::CRoomWnd* rooms = dlg_->RoomWnd();
    lobby::CRoomWnd2D* view = rooms->Tables()->View2D();
    // The view has no hook of its own (no frame scroll bars) that this one would take over.
    if (view->GetFrameHook())
      return -1;
    CompletePaint paint(*view);
    paint.Expect(tables, seated);
    view->SetFrameHook(&paint);
    lobby::CRoomShowWnd* list = rooms->RoomList();
    const platform::Rect icon = list->Buttons()->GetBtnRect(lobby::CRoomShowWnd::kBtnFirstRoom);
    platform::MessageQueue& queue = platform::MessageQueue::Current();
    // The program's own loop runs (it sleeps and presents as the program's does); a watch
    // ends it when the paint never comes.
    std::atomic<bool> over{false};
    std::thread watch([&] {
      const auto end = Clock::now() + kDeadline;
      while (!over && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      queue.PostQuit(1);
    });
    const auto start = Clock::now();
    platform::Input::Click(list->ClientToScreen(
        platform::Point{icon.left + icon.Width() / 2, icon.top + icon.Height() / 2}));
    queue.Run();
    over = true;
    watch.join();
    queue.ClearQuit();
    view->SetFrameHook(nullptr);
    if (!paint.Seen())
      return -1;
    return std::chrono::duration<double, std::milli>(paint.At() - start).count();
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
  signintest::GameCentre centre_;
  testsupport::PythonPeer minimal_;
  fs::path root_;
  std::unique_ptr<ProgramFolder> folder_;
  std::unique_ptr<platform::x11::Display> display_;
  std::unique_ptr<QuietLobbyDlg> dlg_;
  std::string me_;
};

void BM_RoomEntry(benchmark::State& state) {
  const bool crowd = state.range(0) != 0;
  Bench bench;
  if (const std::string failed = bench.Start(crowd); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  std::vector<double> lobby, minimal;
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
      ms = bench.Lobby(tables, seated);
      if (ms < 0) {
        state.SkipWithError("the lobby did not show the room");
        return;
      }
      lobby.push_back(ms);
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["minimal_ms"] = Median(minimal);
  state.counters["ratio"] = Median(lobby) / Median(minimal);
  state.counters["tables"] = double(tables);
  state.counters["seated"] = seated;
  state.SetLabel(crowd ? "100 tables, 300 players" : "the demo room");
}
BENCHMARK(BM_RoomEntry)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
