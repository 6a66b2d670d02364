// What the picture cache and its read-ahead may cost, and that neither keeps its caller
// waiting: a picture larger than any skin is refused, a look at what is held never decodes or
// waits, a read-ahead stops at its bound and returns at once when let go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "../platform/gfx_test_png.h"
#include "platform/background_threads.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"
#include "utility/draw/picture_cache_testing.h"
#include "utility/draw/picture_read_ahead.h"

namespace Utility {
namespace {

using Clock = std::chrono::steady_clock;

// Decodes of the bytes in `g_blocked` wait until `g_release` is set; every decode is counted
// by its bytes.
std::mutex g_lock;
std::string g_blocked;
std::atomic<bool> g_release{true};
std::atomic<bool> g_blockedEntered{false};
std::vector<std::string> g_decoded;

void WatchDecode(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_decoded.emplace_back(bytes);
    if (bytes != g_blocked)
      return;
  }
  g_blockedEntered = true;
  while (!g_release.load())
    std::this_thread::yield();
}

// Waits for `done` with a deadline generous for a loaded machine; whether it came.
template <typename Done>
bool WaitFor(Done done) {
  const auto deadline = Clock::now() + std::chrono::minutes(1);
  while (!done() && Clock::now() < deadline)
    std::this_thread::yield();
  return done();
}

class PictureCacheBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/picture_bounds_XXXXXX";
    dir_ = mkdtemp(tmpl);
    g_blocked.clear();
    g_release = true;
    g_blockedEntered = false;
    g_decoded.clear();
    SetDecodeHookForTesting(WatchDecode);
  }
  void TearDown() override {
    g_release = true;
    SetDecodeHookForTesting(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // A picture of its own bytes (the cache shares equal bytes), `side` x `side`.
  std::string Write(const std::string& name, int side, uint8_t seed) {
    std::vector<gfx_test::Rgba> px(size_t(side) * size_t(side), gfx_test::Rgba{seed, 7, 9, 255});
    const std::string path = dir_ + "/" + name;
    gfx_test::WriteFile(path, gfx_test::EncodePng(side, side, px, false));
    return path;
  }
  static std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, &bytes));
    return bytes;
  }
  static int Decodes(const std::string& path) {
    const std::string bytes = Bytes(path);
    std::lock_guard<std::mutex> guard(g_lock);
    return int(std::count(g_decoded.begin(), g_decoded.end(), bytes));
  }
  std::string dir_;
};

// No picture of our skins nears the cache's bound (the largest, the big lobby background, is
// 1227 x 909); a package's picture past it is no picture for the windows, however it
// decodes elsewhere.
TEST_F(PictureCacheBounds, ThePictureCacheRefusesPicturesLargerThanAnySkin) {
  struct Case {
    int width, height;
    bool held;
  };
  const Case cases[] = {
      {2048, 2048, true},  {2049, 2048, false},
      {2048, 2049, false}, {4096, 4096, false},  // the size of a hostile package's class pictures
      {1227, 909, true},   {8192, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string path = dir_ + "/big.png";
    ASSERT_TRUE(platform::WritePngFile(path, platform::Surface(c.width, c.height)));
    const SharedPicture picture = LoadSharedPicture(path);
    EXPECT_EQ(picture != nullptr, c.held);
    if (picture) {
      EXPECT_EQ(picture->surface.GetSize(), (platform::Size{c.width, c.height}));
    }
    // A picture that is not a skin's keeps the general bound.
    if (c.width == 2049) {
      EXPECT_NE(LoadImageFile(path), nullptr);
    }
  }
}

TEST_F(PictureCacheBounds, ALookAtWhatIsHeldNeitherDecodesNorWaits) {
  const std::string a = Write("a.png", 4, 1);
  EXPECT_EQ(HeldSharedPicture(a), nullptr);
  EXPECT_EQ(HeldSharedPicture(dir_ + "/missing.png"), nullptr);
  EXPECT_EQ(Decodes(a), 0);
  SharedPicture held = LoadSharedPicture(a);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(HeldSharedPicture(a), held);
  EXPECT_EQ(Decodes(a), 1);
  held.reset();
  EXPECT_EQ(HeldSharedPicture(a), nullptr) << "let go by all";

  // One being decoded on another thread is not waited for.
  const std::string b = Write("b.png", 4, 2);
  g_blocked = Bytes(b);
  g_release = false;
  auto loading = std::async(std::launch::async, [&] { return LoadSharedPicture(b); });
  ASSERT_TRUE(WaitFor([] { return g_blockedEntered.load(); }));
  auto looking = std::async(std::launch::async, [&] { return HeldSharedPicture(b); });
  const bool answered = looking.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  g_release = true;
  EXPECT_TRUE(answered) << "the look waited for the decoding";
  EXPECT_EQ(looking.get(), nullptr);
  const SharedPicture decoded = loading.get();
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(HeldSharedPicture(b), decoded);
  EXPECT_EQ(Decodes(b), 1);
}

// Let go while it decodes a picture, a read-ahead returns at once; it reads no picture after
// that one and tells nobody of it.
TEST_F(PictureCacheBounds, ALetGoReadAheadReturnsAtOnceAndStopsBetweenPictures) {
  const std::vector<std::string> files = {Write("1.png", 8, 1), Write("2.png", 8, 2),
                                          Write("3.png", 8, 3)};
  g_blocked = Bytes(files[0]);
  g_release = false;
  const size_t before = SharedPictureCount();
  std::atomic<int> told{0};
  auto ahead = std::make_unique<PictureReadAhead>(
      files, PictureReadAhead::kMaxPixels, [&told](size_t, const SharedPicture&, bool) { ++told; });
  ASSERT_TRUE(WaitFor([] { return g_blockedEntered.load(); }));
  auto letGo = std::async(std::launch::async, [&ahead] { ahead.reset(); });
  const bool returned = letGo.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  g_release = true;
  letGo.get();
  EXPECT_TRUE(returned) << "letting go waited for the picture being decoded";
  // The first picture's decoding ends on its own thread and is let go there.
  ASSERT_TRUE(WaitFor([&] { return Decodes(files[0]) == 1 && SharedPictureCount() == before; }));
  EXPECT_EQ(Decodes(files[1]), 0);
  EXPECT_EQ(Decodes(files[2]), 0);
  EXPECT_EQ(told, 0);
}

// A read-ahead decodes no more than its bound in all: a picture the cache refuses anyway
// costs nothing and is told as none, and the first that does not fit in what is left ends it.
TEST_F(PictureCacheBounds, AReadAheadStopsAtItsBound) {
  const std::string huge = dir_ + "/huge.png";
  gfx_test::WriteFile(huge, gfx_test::PngClaiming(4096, 4096));
  const std::vector<std::string> files = {huge, Write("1.png", 100, 1), Write("2.png", 100, 2),
                                          Write("3.png", 100, 3), Write("4.png", 10, 4)};
  std::mutex lock;
  std::vector<std::pair<size_t, bool>> told;  // index, with a picture
  const size_t before = SharedPictureCount();
  PictureReadAhead ahead(files, 250 * 100, [&](size_t index, const SharedPicture& picture, bool) {
    std::lock_guard<std::mutex> guard(lock);
    told.emplace_back(index, picture != nullptr);
  });
  ASSERT_TRUE(WaitFor([&] { return ahead.Done(); }));
  EXPECT_EQ(Decodes(huge), 0) << "refused from its header";
  EXPECT_EQ(Decodes(files[3]), 0);
  EXPECT_EQ(Decodes(files[4]), 0) << "the reading ahead ended at the first that did not fit";
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(told, (std::vector<std::pair<size_t, bool>>{{0, false}, {1, true}, {2, true}}));
  EXPECT_EQ(SharedPictureCount(), before + 2);
}

// A picture whose header size is not read at once (a JPEG) is decoded within what is left of
// the bound, so that the read-ahead never holds more than its bound: held to stop there, it
// ends at the first that does not fit; telling each, it tells that one as over the bound and
// goes on to one that fits.
TEST_F(PictureCacheBounds, AReadAheadOfOtherKindsStaysWithinItsBound) {
  std::vector<std::string> files;
  for (int side : {100, 100, 100, 40}) {
    platform::Surface surface(side, side);
    const std::string path = dir_ + "/" + std::to_string(files.size()) + ".jpg";
    ASSERT_TRUE(platform::WriteJpegFile(path, surface));
    files.push_back(path);
  }
  struct Case {
    PictureReadAhead::Mode mode;
    std::vector<std::tuple<size_t, bool, bool>> told;  // index, with a picture, over the bound
  };
  const Case cases[] = {
      {PictureReadAhead::Mode::kHoldAndStopAtBound, {{0, true, false}, {1, true, false}}},
      {PictureReadAhead::Mode::kTellEach,
       {{0, true, false}, {1, true, false}, {2, false, true}, {3, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode == PictureReadAhead::Mode::kTellEach ? "telling each" : "stopping");
    std::mutex lock;
    std::vector<std::tuple<size_t, bool, bool>> told;
    std::vector<SharedPicture> taken;
    {
      PictureReadAhead ahead(
          files, 250 * 100,
          [&](size_t index, const SharedPicture& picture, bool overBound) {
            std::lock_guard<std::mutex> guard(lock);
            told.emplace_back(index, picture != nullptr, overBound);
            if (picture)
              taken.push_back(picture);
          },
          c.mode);
      ASSERT_TRUE(WaitFor([&] { return ahead.Done(); }));
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(told, c.told);
    int64_t pixels = 0;
    for (const SharedPicture& picture : taken)
      pixels += int64_t(picture->Width()) * picture->Height();
    EXPECT_LE(pixels, 250 * 100);
  }
}

// The process joins the read-ahead threads before it ends: one let go while it decodes still
// runs (the end says so), and a later end joins it once it has finished.
TEST_F(PictureCacheBounds, TheEndOfTheProcessJoinsLetGoReadAheads) {
  const std::vector<std::string> files = {Write("1.png", 8, 11), Write("2.png", 8, 12)};
  g_blocked = Bytes(files[0]);
  g_release = false;
  auto ahead = std::make_unique<PictureReadAhead>(files);
  ASSERT_TRUE(WaitFor([] { return g_blockedEntered.load(); }));
  ahead.reset();
  // The thread cannot end while its decode is held back: no deadline would see it end.
  EXPECT_FALSE(platform::EndBackgroundThreads(std::chrono::milliseconds(100)));
  EXPECT_EQ(PictureReadAheadThreadsForTesting(), 1u);
  g_release = true;
  EXPECT_TRUE(platform::EndBackgroundThreads(std::chrono::minutes(1)));
  EXPECT_EQ(PictureReadAheadThreadsForTesting(), 0u);
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 0u);
}

// A look at what is held goes by the path and the file's stamp: a file written anew at a
// path is not given the picture of what the path held before.
TEST_F(PictureCacheBounds, ALookAtWhatIsHeldSeesAFileWrittenAnew) {
  const std::string path = Write("a.png", 8, 21);
  const SharedPicture first = LoadSharedPicture(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(HeldSharedPicture(path), first);
  const std::string other = Write("b.png", 9, 22);
  std::filesystem::rename(other, path);
  EXPECT_EQ(HeldSharedPicture(path), nullptr);
  const SharedPicture second = LoadSharedPicture(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Width(), 9);
  EXPECT_EQ(HeldSharedPicture(path), second);
}

}  // namespace
}  // namespace Utility
