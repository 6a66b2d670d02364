// Shared set-up of the control tests: a scratch folder with state pictures drawn in known
// colours, an owner window that records what it is told, and a desktop reset per test.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "platform/gfx/surface.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"

namespace controls::testing {

// A scratch folder removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("controls-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Folder() const { return path_.string() + "/"; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

// Opaque ARGB colour of cell i of a strip: distinct, easy to tell apart.
inline uint32_t CellColor(int i) {
  static const uint32_t kColors[] = {0xFF1020C0, 0xFF20C010, 0xFFC02010, 0xFF808080,
                                     0xFF00C0C0, 0xFFC000C0, 0xFFC0C000, 0xFF404040};
  return kColors[i % 8];
}

// Writes a picture of columns x rows cells of cellW x cellH, cell (c, r) filled with
// CellColor(firstColor + r * columns + c).
inline void WriteGrid(const std::string& path, int cellW, int cellH, int columns, int rows,
                      int firstColor = 0) {
  platform::Surface s(cellW * columns, cellH * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < cellW; ++x)
          s.SetPixel(c * cellW + x, r * cellH + y, CellColor(firstColor + r * columns + c));
  ASSERT_TRUE(platform::WritePngFile(path, s)) << path;
}

// How many pixels of `area` differ between two surfaces; every pixel when their sizes differ.
inline int DifferingPixels(const platform::Surface& a, const platform::Surface& b,
                           const platform::Rect& area) {
  if (a.GetSize() != b.GetSize())
    return area.Width() * area.Height();
  int differing = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      differing += a.PixelAt(x, y) != b.PixelAt(x, y);
  return differing;
}

// Whether the picture cache holds a picture first read from a path that ends with `end`.
inline bool HoldsPicture(const std::string& end) {
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    if (p.path.size() >= end.size() &&
        p.path.compare(p.path.size() - end.size(), end.size(), end) == 0)
      return true;
  return false;
}

// An owner window that records the numbered messages it receives.
class RecordingOwner : public platform::Window {
 public:
  struct Msg {
    uint32_t id;
    platform::WParam w;
    platform::LParam l;
  };
  void Make(const platform::Rect& rect) {
    CreateParams p;
    p.rect = rect;
    p.visible = true;
    p.className = "TestOwner";
    ASSERT_TRUE(Create(p));
  }
  std::vector<Msg> messages;
  std::function<void(uint32_t, platform::WParam, platform::LParam)> onMessage;
  std::vector<Msg> Of(uint32_t id) const {
    std::vector<Msg> out;
    for (const Msg& m : messages)
      if (m.id == id)
        out.push_back(m);
    return out;
  }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    messages.push_back({id, w, l});
    if (onMessage)
      onMessage(id, w, l);
    return 0;
  }
};

// Compares an area of a painted surface with the stored reference picture
// tests/fixtures/controls/<name>.png. Small differences of anti-aliased text are tolerated;
// anything else is a change of look. To draw the reference again after an intended change,
// run the test once with CONTROLS_WRITE_REFERENCE=1 and commit the new picture.
inline void ExpectMatchesReference(const platform::Surface& painted, const platform::Rect& area,
                                   const std::string& name, int tolerated = 40) {
  platform::Surface surface(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x)
      surface.SetPixel(x, y, painted.PixelAt(area.left + x, area.top + y));
  const std::string path =
      std::string(TEST_SOURCE_DIR) + "/tests/fixtures/controls/" + name + ".png";
  const char* write = std::getenv("CONTROLS_WRITE_REFERENCE");
  if (write && std::string(write) == "1") {
    ASSERT_TRUE(platform::WritePngFile(path, surface));
    GTEST_SKIP() << "reference written to " << path;
  }
  Utility::PicturePtr reference = Utility::LoadImageFile(path);
  ASSERT_NE(reference, nullptr) << "missing " << path;
  ASSERT_EQ(reference->surface.GetSize(), surface.GetSize());
  int off = 0;
  int worst = 0;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      const uint32_t a = surface.PixelAt(x, y), b = reference->surface.PixelAt(x, y);
      int d = 0;
      for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      worst = std::max(worst, d);
      off += d > 16;
    }
  EXPECT_LE(off, tolerated) << name << ": worst channel difference " << worst;
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    platform::SetScreen({1920, 1080}, {0, 0, 1920, 1040});
  }
  void TearDown() override {
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
  }
  size_t Pump() { return platform::MessageQueue::Current().PumpPending(); }
  ScratchDir dir;
};

}  // namespace controls::testing
