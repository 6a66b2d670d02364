// Paints a full 1227 x 909 lobby-sized surface per iteration: a background picture loaded
// from a PNG file, 40 four-state buttons cut from strips, and 30 lines of mixed Chinese text
// (a third of them outlined). Each iteration also copies a whole frame (the memory floor),
// timed apart and interleaved with the paints, so that `floor_ratio` (the copy's median time
// over the paint's) compares the two under the same load.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/draw/picture.h"

namespace {

using platform::Argb;
using platform::Rect;
using platform::Surface;

constexpr int kWidth = 1227;
constexpr int kHeight = 909;

struct Scene {
  Utility::PicturePtr background;
  Utility::PicturePtr strip;  // 4 cells of 96 x 32 with soft alpha edges
  std::vector<std::string> lines;
  platform::Font bigFont, smallFont;

  Scene() {
    const std::string dir = "/tmp/paint_bench_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    Surface bg(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        bg.SetPixel(x, y, Argb(255, x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    Surface strip(4 * 96, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 4 * 96; ++x) {
        const int edge = std::min({x % 96, 95 - x % 96, y, 31 - y});
        const int a = edge >= 4 ? 255 : 60 * edge;
        strip.SetPixel(x, y, Argb(a, a * (x / 96 + 1) / 5, a / 2, a / 3));
      }
    platform::WritePngFile(dir + "/bkg.png", bg);
    platform::WritePngFile(dir + "/btn.png", strip);
    background = Utility::LoadImageFile(dir + "/bkg.png");
    this->strip = Utility::LoadImageFile(dir + "/btn.png");
    std::remove((dir + "/bkg.png").c_str());
    std::remove((dir + "/btn.png").c_str());
    rmdir(dir.c_str());
    const char* words[] = {"欢迎来到游戏中心", "Room 12", "斗地主",         "在线人数：",
                           "金币 100,000",     "VIP",     "您的帐号已登录", "Level 20"};
    for (int i = 0; i < 30; ++i)
      lines.push_back(std::string(words[i % 8]) + " " + words[(i * 3 + 1) % 8] + " #" +
                      std::to_string(i));
    bigFont = Utility::CreateFontFromSpec("微软雅黑,16,0");
    smallFont = Utility::CreateFontFromSpec("宋体,12,0");
  }

  // `tenPasses`: outlined texts drawn as the ten text passes they stand for, each on its own
  // (how they were drawn before the outline got a mask of its own), for comparison.
  void Paint(platform::DeviceContext& dc, int frame, bool freshTexts,
             bool tenPasses = false) const {
    dc.DrawSurface(background->surface, background->Bounds(), platform::Point{0, 0});
    for (int i = 0; i < 40; ++i) {
      const int state = (i + frame) % 4;
      const Rect cell = Utility::ButtonCellRect(strip->surface.GetSize(), state);
      dc.DrawSurface(strip->surface, cell,
                     platform::Point{20 + (i % 10) * 110, 600 + (i / 10) * 40});
    }
    for (int i = 0; i < 30; ++i) {
      const Rect r{40, 20 + i * 19, 700, 38 + i * 19};
      std::string text = lines[size_t(i)];
      if (freshTexts)
        text += " " + std::to_string(frame);
      if (i % 3 == 0 && tenPasses) {
        for (int dx = 0; dx <= 2; ++dx)
          for (int dy = 0; dy <= 2; ++dy)
            dc.DrawText(text, bigFont, r.Translated(dx, dy), 0, 0);
        dc.DrawText(text, bigFont, r.Translated(1, 1), 0, platform::MakeRgb(255, 255, 255));
      } else if (i % 3 == 0)
        Utility::DrawOutlinedText(dc, bigFont, 0, text, platform::MakeRgb(255, 255, 255), 0, r);
      else
        Utility::DrawTextInRect(dc, i % 2 ? bigFont : smallFont, r,
                                platform::kTextSingleLine | platform::kTextVCenter, text,
                                platform::MakeRgb(250, 250, 250));
    }
  }
};

const Scene& GetScene() {
  static const Scene scene;
  return scene;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Paints a frame per iteration, each after one plain copy of a whole frame (the memory
// floor: the fastest a frame's pixels can be written), both timed.
void PaintAgainstTheFloor(benchmark::State& state, bool freshTexts, bool tenPasses) {
  const Scene& scene = GetScene();
  Surface surface(kWidth, kHeight), from(kWidth, kHeight), to(kWidth, kHeight);
  from.Fill(0xFF102030);
  const size_t bytes = size_t(from.Stride()) * size_t(kHeight);
  std::vector<double> copies, paints;
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.Pixels(), from.Pixels(), bytes);
    benchmark::DoNotOptimize(to.Pixels());
    benchmark::ClobberMemory();
    const auto copied = std::chrono::steady_clock::now();
    {
      platform::DeviceContext dc(surface);
      scene.Paint(dc, frame++, freshTexts, tenPasses);
    }
    benchmark::DoNotOptimize(surface.Pixels());
    const auto painted = std::chrono::steady_clock::now();
    copies.push_back(std::chrono::duration<double>(copied - start).count());
    paints.push_back(std::chrono::duration<double>(painted - copied).count());
    state.SetIterationTime(paints.back());
  }
  state.counters["paint_us"] = Median(paints) * 1e6;
  state.counters["copy_us"] = Median(copies) * 1e6;
  state.counters["floor_ratio"] = Median(copies) / Median(paints);
}

// Labels that stay the same between paints (the usual case: laid-out texts are cached).
void BM_FullPaint(benchmark::State& state) {
  PaintAgainstTheFloor(state, false, false);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same with the outlines drawn pass by pass: the paint before outlines had their mask.
void BM_FullPaintTenPassOutlines(benchmark::State& state) {
  PaintAgainstTheFloor(state, false, true);
}
BENCHMARK(BM_FullPaintTenPassOutlines)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every text changes every paint: each line is laid out anew (the worst case).
void BM_FullPaintFreshTexts(benchmark::State& state) {
  PaintAgainstTheFloor(state, true, false);
}
BENCHMARK(BM_FullPaintFreshTexts)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MemoryFloor(benchmark::State& state) {
  Surface from(kWidth, kHeight), to(kWidth, kHeight);
  const size_t bytes = size_t(from.Stride()) * size_t(kHeight);
  for (auto _ : state) {
    std::memcpy(to.Pixels(), from.Pixels(), bytes);
    benchmark::DoNotOptimize(to.Pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemoryFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The parts alone, to show what limits a full paint.
void BM_BackgroundOnly(benchmark::State& state) {
  const Scene& scene = GetScene();
  Surface surface(kWidth, kHeight);
  for (auto _ : state) {
    platform::DeviceContext dc(surface);
    dc.DrawSurface(scene.background->surface, scene.background->Bounds(), platform::Point{0, 0});
    benchmark::DoNotOptimize(surface.Pixels());
  }
}
BENCHMARK(BM_BackgroundOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TextOnly(benchmark::State& state) {
  const Scene& scene = GetScene();
  Surface surface(kWidth, kHeight);
  for (auto _ : state) {
    platform::DeviceContext dc(surface);
    for (int i = 0; i < 30; ++i)
      Utility::DrawTextInRect(dc, scene.bigFont, Rect{40, 20 + i * 19, 700, 38 + i * 19}, 0,
                              scene.lines[size_t(i)], 0xFFFFFF);
    benchmark::DoNotOptimize(surface.Pixels());
  }
}
BENCHMARK(BM_TextOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
