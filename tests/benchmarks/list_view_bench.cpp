// Paints the player list of a room holding 10,000 players, the way the room's right panel
// shows it (300 x 420, a 24-pixel header, columns of 20, 160 and 100 pixels, rows of 20):
// repainting in place, and scrolling through the list a wheel notch per paint. A paint should
// stay well under 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "controls/control_messages.h"
#include "controls/player_list_wnd.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

constexpr int kPlayers = 10000;

class Owner : public platform::Window {};

struct Room {
  Owner owner;
  controls::CPlayerListWnd list;
  std::string folder;

  Room() {
    folder = "/tmp/list_view_bench_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    platform::Surface header(300, 24);
    header.Fill(0xFF2870C8);
    platform::Surface vip(60, 16);
    vip.Fill(0xFFE0A000);
    platform::Surface bar(98, 42);
    bar.Fill(0xFF808080);
    platform::WritePngFile(folder + "title.png", header);
    platform::WritePngFile(folder + "vip.png", vip);
    platform::WritePngFile(folder + "scrollbar.png", bar);

    platform::Window::CreateParams p;
    p.rect = {0, 0, 320, 440};
    p.visible = true;
    owner.Create(p);
    list.Create(&owner, 1090);
    controls::PlayerListSkin skin;
    skin.background = platform::MakeRgb(250, 250, 250);
    skin.hoverBackground = platform::MakeRgb(210, 225, 250);
    skin.selectedBackground = platform::MakeRgb(150, 180, 240);
    skin.font = platform::Font::Create("微软雅黑", -13);
    skin.textColor = platform::MakeRgb(30, 30, 30);
    skin.vipTextColor = platform::MakeRgb(220, 40, 40);
    skin.columnWidths = "20,160,100";
    skin.headerPicture = folder + "title.png";
    skin.vipPicture = folder + "vip.png";
    skin.scrollPicture = folder + "scrollbar.png";
    skin.rowHeight = 20;
    skin.vipColumns = 3;
    list.InitSkin(skin);
    list.Move({0, 0, 300, 420});
    list.Show(platform::ShowMode::kShowNoActivate);
    for (int i = 1; i <= kPlayers; ++i)
      list.AddPlayer(
          controls::MakePlayerKey(1, i), 0, false,
          {std::to_string(i % 4), "玩家昵称" + std::to_string(i), std::to_string(i * 37 % 100000)});
    owner.UpdateNow();
    std::filesystem::remove_all(folder);
  }

  void Paint() {
    list.InvalidateAll(false);
    owner.UpdateNow();
  }
};

Room& GetRoom() {
  static Room room;
  return room;
}

void BM_PlayerListRepaint(benchmark::State& state) {
  Room& room = GetRoom();
  platform::SendMessage(room.list.Handle(), controls::WM_SCROLLWND_POS, 1, 0);
  for (auto _ : state) {
    room.Paint();
    benchmark::DoNotOptimize(room.owner.GetSurface().Pixels());
  }
  state.counters["paints/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerListRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Sixteen rows further per paint, so nearly every text on the screen is new.
void BM_PlayerListScroll(benchmark::State& state) {
  Room& room = GetRoom();
  int position = 0;
  for (auto _ : state) {
    position = (position + 16 * 20) % (kPlayers * 20);
    platform::SendMessage(room.list.Handle(), controls::WM_SCROLLWND_POS, 1, position);
    room.Paint();
    benchmark::DoNotOptimize(room.owner.GetSurface().Pixels());
  }
  state.counters["paints/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerListScroll)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A change of the rows: sorting 10,000 players again at the next paint.
void BM_PlayerListResort(benchmark::State& state) {
  Room& room = GetRoom();
  int i = 0;
  for (auto _ : state) {
    ++i;
    room.list.AddPlayer(controls::MakePlayerKey(1, 1 + i % kPlayers), 0, true,
                        {"1", "玩家昵称", std::to_string(i)});
    room.Paint();
    benchmark::DoNotOptimize(room.owner.GetSurface().Pixels());
  }
}
BENCHMARK(BM_PlayerListResort)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
