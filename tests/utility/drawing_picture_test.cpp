#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "../platform/gfx_test_picture_kinds.h"
#include "../platform/gfx_test_png.h"
#include "platform/encoding.h"
#include "utility/draw/lazy_picture.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"
#include "utility/draw/picture_cache_testing.h"
#include "utility/draw/picture_read_ahead.h"

namespace Utility {
namespace {

using platform::Argb;
using platform::Rect;

class DrawingPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/drawing_picture_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;  // UTF-8 on disk; ASCII, so also the GBK path
};

TEST_F(DrawingPicture, PremultiplyTruncates) {
  struct Case {
    uint32_t straight, premultiplied;
  };
  const Case cases[] = {
      {Argb(128, 50, 100, 200), Argb(128, 25, 50, 100)},  // blue 200, green 100, red 50
      {Argb(255, 1, 254, 255), Argb(255, 1, 254, 255)},
      {Argb(0, 255, 255, 255), Argb(0, 0, 0, 0)},
      {Argb(1, 255, 254, 128), Argb(1, 1, 0, 0)},
      {Argb(254, 255, 1, 2), Argb(254, 254, 0, 1)},
  };
  Picture p;
  p.surface.Resize(int(std::size(cases)), 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    p.surface.SetPixel(int(i), 0, cases[i].straight);
  PremultiplyAlpha(&p);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(p.surface.PixelAt(int(i), 0), cases[i].premultiplied) << i;
  PremultiplyAlpha(nullptr);  // nothing happens
  Picture empty;
  PremultiplyAlpha(&empty);
}

// Every colour value at every alpha: each channel becomes colour * alpha / 255, truncated,
// and no channel spills into its neighbour.
TEST_F(DrawingPicture, PremultiplyAlphaIsExactForEveryColourAndAlpha) {
  Picture p;
  p.surface.Resize(256, 256);
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c)
      p.surface.SetPixel(c, a, Argb(a, c, 255 - c, (c * 7) & 0xFF));
  PremultiplyAlpha(&p);
  int wrong = 0;
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      const uint32_t expected =
          Argb(a, c * a / 255, (255 - c) * a / 255, ((c * 7) & 0xFF) * a / 255);
      if (p.surface.PixelAt(c, a) != expected && ++wrong <= 5)
        ADD_FAILURE() << "colour " << c << " alpha " << a << ": " << std::hex
                      << p.surface.PixelAt(c, a) << " instead of " << expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(DrawingPicture, ASharedPictureIsDecodedOnceForEveryHolderOfTheSameBytes) {
  const std::vector<gfx_test::Rgba> red = {{255, 0, 0, 255}, {255, 0, 0, 128}};
  const std::vector<gfx_test::Rgba> blue = {{0, 0, 255, 255}, {0, 0, 255, 128}};
  gfx_test::WriteFile(dir_ + "/bkg.png", gfx_test::EncodePng(2, 1, red, true));
  std::filesystem::create_directories(dir_ + "/other/skin");
  std::filesystem::copy_file(dir_ + "/bkg.png", dir_ + "/other/skin/bkg.png");
  const size_t before = SharedPictureCount();
  SharedPicture a = LoadSharedPicture(dir_ + "/bkg.png");
  ASSERT_NE(a, nullptr);
  // As LoadImageFile has it: premultiplied.
  EXPECT_EQ(a->surface.PixelAt(1, 0), LoadImageFile(dir_ + "/bkg.png")->surface.PixelAt(1, 0));
  // The same file again, the same bytes in another folder, the name in another case: one
  // picture.
  EXPECT_EQ(LoadSharedPicture(dir_ + "/bkg.png"), a);
  EXPECT_EQ(LoadSharedPicture(dir_ + "/other/skin/bkg.png"), a);
  EXPECT_EQ(LoadSharedPicture(dir_ + "/BKG.PNG"), a);
  EXPECT_EQ(SharedPictureCount(), before + 1);
  // A file written anew (same name, same size, other pixels) is another picture; the
  // holders of the old one keep theirs.
  gfx_test::WriteFile(dir_ + "/bkg.png", gfx_test::EncodePng(2, 1, blue, true));
  SharedPicture b = LoadSharedPicture(dir_ + "/bkg.png");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(platform::BlueOfArgb(b->surface.PixelAt(0, 0)), 255);
  EXPECT_EQ(platform::RedOfArgb(a->surface.PixelAt(0, 0)), 255);
  EXPECT_EQ(SharedPictureCount(), before + 2);
  // Let go by every holder, a picture is freed.
  a.reset();
  EXPECT_EQ(SharedPictureCount(), before + 1);
  b.reset();
  EXPECT_EQ(SharedPictureCount(), before);
  // What is not a picture is nothing.
  gfx_test::WriteFile(dir_ + "/noise.png", std::vector<uint8_t>{1, 2, 3, 4, 5});
  EXPECT_EQ(LoadSharedPicture(dir_ + "/noise.png"), nullptr);
  EXPECT_EQ(LoadSharedPicture(dir_ + "/missing.png"), nullptr);
  EXPECT_EQ(LoadSharedPicture(dir_), nullptr);
}

// A picture named long before it is drawn tells its size from the file's header and is
// decoded (once, shared) only when asked for; a file whose header tells nothing (not a PNG)
// is read at once for its size, and one that does not load is none.
TEST_F(DrawingPicture, ALazyPictureIsDecodedWhenFirstAskedFor) {
  const std::vector<gfx_test::Rgba> px(6, {10, 20, 30, 255});
  gfx_test::WriteFile(dir_ + "/frame.png", gfx_test::EncodePng(3, 2, px, true));
  gfx_test::WriteFile(dir_ + "/noise.png", std::vector<uint8_t>{1, 2, 3, 4, 5});
  const gfx_test::PictureKind icon = gfx_test::PictureKinds(dir_).front();
  gfx_test::WriteFile(dir_ + "/" + icon.name, icon.bytes);
  struct Case {
    std::string file;
    bool heldWhenNamed;  // read at once for its size
    platform::Size size;
  } cases[] = {{"frame.png", false, {3, 2}},
               {icon.name, true, {icon.width, icon.height}},
               {"noise.png", false, {0, 0}},
               {"missing.png", false, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool loads = c.size.width > 0;
    const size_t before = SharedPictureCount();
    LazyPicture picture;
    EXPECT_EQ(picture.Get(), nullptr) << "nothing named";
    picture.Set(dir_ + "/" + c.file);
    EXPECT_EQ(picture.Size(), c.size);
    EXPECT_EQ(picture.HasSize(), loads);
    EXPECT_EQ(SharedPictureCount(), before + (c.heldWhenNamed ? 1 : 0));
    const Picture* pixels = picture.Get();
    EXPECT_EQ(pixels != nullptr, loads);
    EXPECT_EQ(SharedPictureCount(), before + (loads ? 1 : 0));
    if (!pixels)
      continue;
    EXPECT_EQ(picture.Get(), pixels) << "decoded once";
    EXPECT_EQ(pixels->surface.GetSize(), c.size);
    picture.Forget();
    EXPECT_EQ(SharedPictureCount(), before);
    EXPECT_EQ(picture.Size(), c.size) << "the size stays known";
    EXPECT_NE(picture.Get(), nullptr) << "decoded again when next asked for";
  }
}

// A picture big enough that its decoding takes a while: threads asking for it at once meet
// while it is being decoded.
std::vector<uint8_t> LargePng(uint8_t seed) {
  constexpr int kSide = 1024;
  std::vector<gfx_test::Rgba> px(size_t(kSide) * kSide);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = {uint8_t(i * 7 + seed), uint8_t(i >> 8), seed, uint8_t(i % 251)};
  return gfx_test::EncodePng(kSide, kSide, px, true);
}

TEST_F(DrawingPicture, ThreadsAskingForOnePictureAtOnceShareOneDecoding) {
  gfx_test::WriteFile(dir_ + "/big.png", LargePng(1));
  gfx_test::WriteFile(dir_ + "/copy.png", LargePng(1));
  const size_t before = SharedPictureCount();
  constexpr int kThreads = 6;
  std::vector<SharedPicture> got(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      got[size_t(i)] = LoadSharedPicture(dir_ + (i % 2 ? "/copy.png" : "/big.png"));
    });
  for (std::thread& t : threads)
    t.join();
  ASSERT_NE(got[0], nullptr);
  for (const SharedPicture& p : got)
    EXPECT_EQ(p, got[0]);
  EXPECT_EQ(SharedPictureCount(), before + 1);
  EXPECT_EQ(got[0]->surface.PixelAt(5, 0), LoadImageFile(dir_ + "/big.png")->surface.PixelAt(5, 0));
}

TEST_F(DrawingPicture, AReadAheadDecodesAndHoldsItsPicturesUntilLetGo) {
  gfx_test::WriteFile(dir_ + "/first.png", LargePng(5));
  gfx_test::WriteFile(dir_ + "/second.png", LargePng(6));
  const size_t before = SharedPictureCount();
  auto ahead = std::make_unique<PictureReadAhead>(
      std::vector<std::string>{dir_ + "/first.png", dir_ + "/missing.png", dir_ + "/second.png"});
  // Nobody else asks: both are held once the read-ahead has decoded them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (SharedPictureCount() != before + 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(SharedPictureCount(), before + 2);
  while (!ahead->Done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_TRUE(ahead->Done());
  SharedPicture first = LoadSharedPicture(dir_ + "/first.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SharedPictureCount(), before + 2);  // the read-ahead's, not decoded again
  ahead.reset();
  EXPECT_EQ(SharedPictureCount(), before + 1);  // the one nobody took went with it
  EXPECT_EQ(LoadSharedPicture(dir_ + "/first.png"), first);
  first.reset();
  EXPECT_EQ(SharedPictureCount(), before);
}

// Decodes of the bytes in `g_failing` throw, as one short of memory does; the first one
// waits until `g_release` is set, so that other askers can meet it.
std::string g_failing;
std::atomic<bool> g_release{true};
std::atomic<int> g_failedDecodes{0};

void FailMarkedDecode(std::string_view bytes) {
  if (bytes != g_failing)
    return;
  while (!g_release.load())
    std::this_thread::yield();
  ++g_failedDecodes;
  throw std::bad_alloc();
}

class FailingDecode : public DrawingPicture {
 protected:
  void SetUp() override {
    DrawingPicture::SetUp();
    const std::vector<uint8_t> png = LargePng(7);
    gfx_test::WriteFile(dir_ + "/bad.png", png);
    g_failing.assign(png.begin(), png.end());
    g_release = true;
    g_failedDecodes = 0;
    SetDecodeHookForTesting(FailMarkedDecode);
  }
  void TearDown() override {
    SetDecodeHookForTesting(nullptr);
    g_failing.clear();
    DrawingPicture::TearDown();
  }
};

TEST_F(FailingDecode, WaitersGetTheDecodesOwnErrorAndALaterLoadDecodesAgain) {
  g_release = false;
  constexpr int kThreads = 4;
  std::vector<std::string> errors(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        LoadSharedPicture(dir_ + "/bad.png");
        errors[size_t(i)] = "none";
      } catch (const std::bad_alloc&) {
        errors[size_t(i)] = "bad_alloc";
      } catch (const std::exception& e) {
        errors[size_t(i)] = e.what();
      }
    });
  // The first decode holds until every thread has asked (each either waits for it or, come
  // after it failed, decodes and fails itself).
  start.wait();
  g_release = true;
  for (std::thread& t : threads)
    t.join();
  for (const std::string& error : errors)
    EXPECT_EQ(error, "bad_alloc");
  // Nothing is left behind: once decoding works again, the picture is decoded.
  const int failed = g_failedDecodes;
  EXPECT_THROW(LoadSharedPicture(dir_ + "/bad.png"), std::bad_alloc);
  EXPECT_EQ(g_failedDecodes, failed + 1);
  g_failing.clear();
  const size_t before = SharedPictureCount();
  SharedPicture picture = LoadSharedPicture(dir_ + "/bad.png");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(SharedPictureCount(), before + 1);
}

TEST_F(FailingDecode, AReadAheadGoesOnPastAPictureThatFails) {
  gfx_test::WriteFile(dir_ + "/good.png", LargePng(8));
  const size_t before = SharedPictureCount();
  {
    PictureReadAhead ahead({dir_ + "/bad.png", dir_ + "/good.png"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((SharedPictureCount() != before + 1 || !ahead.Done()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    EXPECT_EQ(SharedPictureCount(), before + 1);
  }
  EXPECT_EQ(g_failedDecodes, 1);
  EXPECT_EQ(SharedPictureCount(), before);
}

TEST_F(DrawingPicture, LoadPremultipliesOnly32BitPictures) {
  const std::vector<gfx_test::Rgba> px = {{50, 100, 200, 128}, {10, 20, 30, 0}};
  gfx_test::WriteFile(dir_ + "/alpha.png", gfx_test::EncodePng(2, 1, px, true));
  gfx_test::WriteFile(dir_ + "/solid.png", gfx_test::EncodePng(2, 1, px, false));
  PicturePtr a = LoadImageFile(dir_ + "/alpha.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bitsPerPixel, 32);
  EXPECT_TRUE(a->HasAlpha());
  EXPECT_EQ(a->surface.PixelAt(0, 0), Argb(128, 25, 50, 100));
  EXPECT_EQ(a->surface.PixelAt(1, 0), 0u);
  PicturePtr s = LoadImageFile(dir_ + "/solid.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bitsPerPixel, 24);
  EXPECT_EQ(s->surface.PixelAt(0, 0), Argb(255, 50, 100, 200));
  EXPECT_EQ(s->surface.PixelAt(1, 0), Argb(255, 10, 20, 30));
  EXPECT_EQ(LoadImageFile(dir_ + "/missing.png"), nullptr);
  gfx_test::WriteFile(dir_ + "/text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  EXPECT_EQ(LoadImageFile(dir_ + "/text.png"), nullptr);
}

TEST_F(DrawingPicture, LoadReadsIconsCursorsTiffAndGifPremultiplied) {
  for (const gfx_test::PictureKind& kind : gfx_test::PictureKinds(dir_)) {
    SCOPED_TRACE(kind.name);
    gfx_test::WriteFile(dir_ + "/" + kind.name, kind.bytes);
    PicturePtr p = LoadImageFile(dir_ + "/" + kind.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bitsPerPixel, kind.bitsPerPixel);
    ASSERT_EQ(p->surface.GetSize(), (platform::Size{kind.width, kind.height}));
    for (int i = 0; i < kind.width * kind.height; ++i)
      EXPECT_EQ(p->surface.PixelAt(i % kind.width, i / kind.width), kind.premultiplied[size_t(i)])
          << "pixel " << i;
    // Cut short by one byte, or to half, it is no picture.
    for (size_t keep : {kind.bytes.size() - 1, kind.bytes.size() / 2}) {
      gfx_test::WriteFile(
          dir_ + "/cut-" + kind.name,
          std::vector<uint8_t>(kind.bytes.begin(), kind.bytes.begin() + long(keep)));
      EXPECT_EQ(LoadImageFile(dir_ + "/cut-" + kind.name), nullptr) << keep << " bytes";
    }
  }
}

TEST_F(DrawingPicture, LoadTakesGbkPaths) {
  // The file's name on disk is UTF-8; the program names it in GBK.
  const std::string gbkName = "背景.png";  // GBK in the program
  const std::string diskName = platform::GbkToUtf8(gbkName);
  ASSERT_NE(diskName, gbkName);
  gfx_test::WriteFile(dir_ + "/" + diskName, gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, true));
  PicturePtr p = LoadImageFile(dir_ + "/" + gbkName);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->surface.PixelAt(0, 0), Argb(255, 1, 2, 3));
  // Skin paths name folders as the other system spelled them: any case, '\' separators.
  std::filesystem::create_directories(dir_ + "/Lobby");
  gfx_test::WriteFile(dir_ + "/Lobby/bkg.png", gfx_test::EncodePng(1, 1, {{4, 5, 6, 255}}, true));
  p = LoadImageFile(dir_ + "\\lobby\\BKG.png");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->surface.PixelAt(0, 0), Argb(255, 4, 5, 6));
}

TEST_F(DrawingPicture, GreyWeightsBytesInMemoryOrder) {
  Picture p;
  p.surface.Resize(3, 1);
  p.surface.SetPixel(0, 0, Argb(255, 0, 0, 100));  // byte 0 (blue) = 100
  p.surface.SetPixel(1, 0, Argb(200, 0, 100, 0));  // byte 1 (green) = 100
  p.surface.SetPixel(2, 0, Argb(7, 100, 50, 10));  // byte 2 (red) = 100
  MakeImageGrey(&p);
  EXPECT_EQ(p.surface.PixelAt(0, 0), Argb(255, 30, 30, 30));
  EXPECT_EQ(p.surface.PixelAt(1, 0), Argb(200, 51, 51, 51));
  EXPECT_EQ(p.surface.PixelAt(2, 0), Argb(7, 47, 47, 47));  // (30*10 + 51*50 + 19*100) / 100
}

TEST_F(DrawingPicture, RegionOfNonKeyPixels) {
  platform::Surface s(6, 4);
  // Blue background (0x0000FF in COLORREF form is red; the key below is blue) with a red
  // cross; alpha is not compared.
  s.Fill(Argb(255, 0, 0, 255));
  for (int x = 0; x < 6; ++x)
    s.SetPixel(x, 1, Argb(255, 255, 0, 0));
  s.SetPixel(4, 3, Argb(10, 255, 0, 0));
  s.SetPixel(2, 0, Argb(0, 0, 0, 255));  // key colour with alpha 0: still the key
  const platform::Region r = BitmapToRegion(s, platform::MakeRgb(0, 0, 255));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(r.Contains({x, y}), y == 1 || (x == 4 && y == 3)) << x << "," << y;
  // A red key leaves the blue pixels in.
  const platform::Region blue = BitmapToRegion(s, platform::MakeRgb(255, 0, 0));
  EXPECT_TRUE(blue.Contains({0, 0}));
  EXPECT_FALSE(blue.Contains({0, 1}));
}

TEST_F(DrawingPicture, ExeDirIsTheProgramsFolder) {
  const std::string dir = GetExeDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(platform::GbkToUtf8(dir),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST_F(DrawingPicture, StateCells) {
  struct Case {
    platform::Size size;
    int columns, rows, column, row;
    Rect want;
  };
  const Case cases[] = {
      {{400, 30}, 4, 1, 0, 0, {0, 0, 100, 30}},
      {{400, 30}, 4, 1, 3, 0, {300, 0, 400, 30}},
      {{402, 30}, 4, 1, 2, 0, {200, 0, 300, 30}},  // width / 4 truncated
      {{80, 40}, 4, 2, 1, 1, {20, 20, 40, 40}},    // check box: row 1 checked
      {{70, 60}, 7, 3, 6, 2, {60, 40, 70, 60}},    // scroll bar
      {{90, 90}, 1, 3, 0, 1, {0, 30, 90, 60}},     // edit background
      {{90, 90}, 0, 3, 0, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellRect(c.size, c.columns, c.rows, c.column, c.row), c.want);
  EXPECT_EQ(ButtonCellRect({400, 30}, kCellPressed), (Rect{200, 0, 300, 30}));
  EXPECT_EQ(GetBitmapSize(static_cast<const Picture*>(nullptr)), (std::pair<int, int>{0, 0}));
  Picture p;
  p.surface.Resize(5, 7);
  EXPECT_EQ(GetBitmapSize(&p), (std::pair<int, int>{5, 7}));
}

}  // namespace
}  // namespace Utility
