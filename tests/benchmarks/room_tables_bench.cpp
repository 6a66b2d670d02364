// The 2-D table view's drawing: two rooms of 100 tables of 4 players (the most one room
// holds) laid out and their visible tables painted, and the repaint after one seat change
// (the area of the seat's table painted again), against one copy of the visible part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lobby/room/table_model.h"
#include "lobby/room/table_renderer.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"

namespace {

using lobby::CTableModel;
using lobby::CTableRenderer;

constexpr platform::Size kClient{895, 673};

void WriteStrip(const std::string& path, int cellW, int cellH, int columns, int rows) {
  platform::Surface s(cellW * columns, cellH * rows);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.SetPixel(x, y, platform::Argb(x % cellW < 3 ? 128 : 255, x * 7 & 0xFF, y * 5 & 0xFF, 90));
  platform::WritePngFile(path, s);
}

struct Room {
  std::string folder;
  CTableRenderer renderer;
  CTableModel model;

  Room() {
    folder = "/tmp/room_tables_bench_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder + "head");
    std::filesystem::create_directories(folder + "skin/room");
    std::filesystem::create_directories(folder + "games/sample/room");
    for (int i = 0; i < 12; ++i)
      WriteStrip(folder + "head/" + std::to_string(i) + ".png", 48, 48, 1, 1);
    const std::string room = folder + "games/sample/room/";
    WriteStrip(folder + "skin/room/vip.png", 16, 12, 1, 1);
    WriteStrip(room + "table.png", 90, 60, 3, 1);
    WriteStrip(room + "chair.png", 44, 44, 4, 2);
    WriteStrip(room + "status.png", 16, 16, 1, 1);
    WriteStrip(room + "lock.png", 20, 20, 1, 1);
    std::ofstream(room + "config.ini")
        << "[config]\nunitsize=220,200\nchair=-100,-22'-22,-85'56,-22'-22,40\n"
           "status=-104,-26'-26,-89'84,-26'-26,36\nnicknamepose=0'1'0'0\n";
    renderer.SetColours({0x2C1E16, 0xDCDCDC, 0x5AC8FF, 0xFAFAFA, 0x3F54BC, 0x09C9C2, 0x8181E9});
    renderer.SetFonts({platform::Font::Create("微软雅黑", 20),
                       platform::Font::Create("微软雅黑", 22),
                       platform::Font::Create("微软雅黑", 16)});
    renderer.LoadSkinPictures(folder + "skin/room/", 12);
    model.SetRoom(100, 2, 101, 4);
    model.SetOwnKey(1);
    renderer.LoadRoom(room, model);
    for (int t = 0; t < 100; ++t) {
      model.SetTableName(t, "(100-500)");
      model.SetTableCaption(t, "3倍");
      model.SetTableStatus(t, t % 3);
      for (int s = 0; s < 4; ++s)
        model.SeatUser(t * 4 + s + 1, "玩家昵称" + std::to_string(t * 4 + s), s, s == 1,
                       s == 2 ? 3 : 1, t, s);
    }
  }
  ~Room() { std::filesystem::remove_all(folder); }
};

// What a view of the room shows: the content at the top, less the scroll bar's strip.
constexpr platform::Rect kVisible{0, 0, kClient.width - 14, kClient.height};

void BM_LayoutAndPaintOfTheVisibleTables(benchmark::State& state) {
  Room rooms[2];
  platform::Surface window(kClient.width, kClient.height);
  for (auto _ : state)
    for (Room& r : rooms) {
      r.renderer.Layout(r.model, kClient);
      platform::DeviceContext dc(window);
      r.renderer.Paint(dc, r.model, kVisible);
      benchmark::DoNotOptimize(window.PixelAt(10, 10));
    }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LayoutAndPaintOfTheVisibleTables)->Unit(benchmark::kMillisecond);

void BM_RepaintOfOneSeatChange(benchmark::State& state) {
  Room r;
  r.renderer.Layout(r.model, kClient);
  platform::Surface window(kClient.width, kClient.height);
  {
    platform::DeviceContext dc(window);
    r.renderer.Paint(dc, r.model, kVisible);
  }
  bool seated = true;
  for (auto _ : state) {
    // A player leaves or takes seat 2 of table 1 (visible at the top of the view): its area
    // is painted again.
    if (seated)
      r.model.ClearSeat(1, 2);
    else
      r.model.SeatUser(999, "新来的", 3, false, 1, 1, 2);
    seated = !seated;
    platform::DeviceContext dc(window);
    r.renderer.Paint(dc, r.model, r.renderer.TableChanged(r.model, 1).Intersected(kVisible));
    benchmark::DoNotOptimize(window.PixelAt(5, 5));
  }
}
BENCHMARK(BM_RepaintOfOneSeatChange)->Unit(benchmark::kMicrosecond);

// The baseline of the seat change: one copy of the visible part of the view, what the view
// cost on every repaint while it kept a picture of the whole room.
void BM_CopyOfTheVisiblePart(benchmark::State& state) {
  Room r;
  r.renderer.Layout(r.model, kClient);
  platform::Surface content(r.model.ContentSize().width, r.model.ContentSize().height);
  {
    platform::DeviceContext dc(content);
    r.renderer.Paint(dc, r.model, content.Bounds());
  }
  platform::Surface window(kClient.width, kClient.height);
  for (auto _ : state) {
    platform::DeviceContext dc(window);
    dc.DrawSurface(content, kVisible, platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
    benchmark::DoNotOptimize(window.PixelAt(5, 5));
  }
}
BENCHMARK(BM_CopyOfTheVisiblePart)->Unit(benchmark::kMicrosecond);

}  // namespace
