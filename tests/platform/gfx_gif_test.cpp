// Animated GIF pictures: frames and delays survive a write and a read, transparency and the
// disposal of frames compose as the file says, broken files are refused, and a face moves
// from frame to frame on the clock with the file's delays.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gfx/gif_animation.h"
#include "platform/ui/inline_picture.h"

namespace platform {
namespace {

constexpr uint32_t kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0),
                   kBlue = Argb(255, 0, 0, 255);

GifFrame Frame(uint32_t color, int delayMs, bool holeInCorner = false) {
  GifFrame f{Surface(6, 4), delayMs};
  f.pixels.Fill(color);
  if (holeInCorner)
    f.pixels.SetPixel(0, 0, 0);
  return f;
}

class GifTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("gif-test-" + std::to_string(getpid()) + "-" + name))
        .string();
  }
  void TearDown() override {
    for (const std::string& p : written_)
      std::filesystem::remove(p);
  }
  std::string Write(const std::string& name, const std::vector<GifFrame>& frames) {
    std::string p = Path(name);
    written_.push_back(p);
    EXPECT_TRUE(WriteGifFile(p, frames));
    return p;
  }
  std::vector<std::string> written_;
};

TEST_F(GifTest, FramesDelaysAndTransparencyRoundTrip) {
  const std::string p =
      Write("three.gif", {Frame(kRed, 100, true), Frame(kGreen, 250), Frame(kBlue, 0)});
  GifAnimation a;
  ASSERT_TRUE(ReadGifFile(p, &a));
  ASSERT_EQ(a.frames.size(), 3u);
  EXPECT_EQ(a.Width(), 6);
  EXPECT_EQ(a.Height(), 4);
  const struct {
    uint32_t color;
    int delay;
  } expected[] = {{kRed, 100}, {kGreen, 250}, {kBlue, kGifDefaultDelayMs}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.frames[i].delayMs, expected[i].delay);
    EXPECT_EQ(a.frames[i].pixels.PixelAt(5, 3), expected[i].color);
  }
  // The first frame's hole stays transparent; the frames are disposed to the background, so
  // nothing of one frame shows through the next one's holes either.
  EXPECT_EQ(a.frames[0].pixels.PixelAt(0, 0), 0u);
  EXPECT_EQ(a.frames[1].pixels.PixelAt(0, 0), kGreen);
}

TEST_F(GifTest, BrokenFilesAreRefused) {
  const std::string good = Write("good.gif", {Frame(kRed, 100), Frame(kGreen, 100)});
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 40u);
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"not a gif", "\x89PNG\r\n\x1a\n0000000000000000"},
      {"header only", bytes.substr(0, 13)},
      {"cut in the first image", bytes.substr(0, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GifAnimation a;
    EXPECT_FALSE(DecodeGif(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), &a));
    EXPECT_TRUE(a.frames.empty());
  }
  GifAnimation missing;
  EXPECT_FALSE(ReadGifFile(Path("no-such.gif"), &missing));
  EXPECT_EQ(GifPicture::Load(Path("no-such.gif")), nullptr);
}

TEST_F(GifTest, PictureFollowsTheClockWithTheFileDelays) {
  ScopedManualClock clock;
  auto picture = GifPicture::Load(
      Write("anim.gif", {Frame(kRed, 100), Frame(kGreen, 300), Frame(kBlue, 200)}));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->IsAnimated());
  EXPECT_EQ(picture->GetSize(), (Size{6, 4}));
  const uint64_t start = clock->TickMs();
  EXPECT_FALSE(picture->Animate(start));  // the first frame starts now
  const struct {
    uint64_t at;
    bool changed;
    size_t frame;
  } steps[] = {
      {99, false, 0},
      {100, true, 1},
      {399, false, 1},
      {400, true, 2},
      {600, true, 0},  // loops
      // Asleep for a long while: it goes on from where the time is, not replaying.
      {600 + 10 * 600 + 150, true, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    EXPECT_EQ(picture->Animate(start + s.at), s.changed);
    EXPECT_EQ(picture->FrameIndex(), s.frame);
  }
}

}  // namespace
}  // namespace platform
