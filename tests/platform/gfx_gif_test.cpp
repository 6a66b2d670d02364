// Animated GIF pictures: frames and delays survive a write and a read, transparency and the
// disposal of frames compose as the file says, broken files are refused, and a face moves
// from frame to frame on the clock with the file's delays.
#include <gif_lib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/gif_library.h"
#include "platform/gfx/picture_file.h"
#include "platform/lazy_library.h"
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

// A GIF made byte by byte: a screen of the given size with a two-colour table (black,
// red) and `frames` images of one red pixel each. Tiny files, big canvases.
std::string ManyFrameGif(int width, int height, int frames) {
  std::string g = "GIF89a";
  g += char(width & 0xFF);
  g += char(width >> 8);
  g += char(height & 0xFF);
  g += char(height >> 8);
  g += std::string("\x80\x00\x00", 3);              // a global table of 2 colours
  g += std::string("\x00\x00\x00\xFF\x00\x00", 6);  // black, red
  for (int i = 0; i < frames; ++i) {
    g += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // 1x1 at (0,0)
    // Code size 2: clear (4), colour 1, end (5), three bits each.
    g += std::string("\x02\x02\x4C\x01\x00", 5);
  }
  return g + ";";
}

// Writes a GIF into memory with giflib's encoder (rows in the order given).
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), size_t(length));
  return length;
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

TEST_F(GifTest, PicturesLargerThanTheLimitsAreRefusedFromTheirScreenSize) {
  // One small frame on a screen whose size the file states: the screen is what the frames
  // are drawn on, so its size is held to the limits of every other picture.
  const std::string small = Write("small.gif", {Frame(kRed, 100)});
  std::string bytes;
  {
    std::ifstream in(small, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 13u);
  const struct {
    int width, height;
    bool accepted;
  } cases[] = {
      {6, 4, true},
      {kMaxPictureSide, 16, true},
      {kMaxPictureSide + 1, 4, false},
      {4, kMaxPictureSide + 1, false},
      {4097, 4097, false},  // each side allowed, the pixels not
      {kMaxPictureSide, kMaxPictureSide, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string data = bytes;
    data[6] = char(c.width & 0xFF);
    data[7] = char(c.width >> 8);
    data[8] = char(c.height & 0xFF);
    data[9] = char(c.height >> 8);
    GifAnimation a;
    EXPECT_EQ(DecodeGif(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &a),
              c.accepted);
    if (c.accepted) {
      ASSERT_EQ(a.frames.size(), 1u);
      EXPECT_EQ(a.Width(), c.width);
      EXPECT_EQ(a.frames[0].pixels.PixelAt(5, 3), kRed);
    } else {
      EXPECT_TRUE(a.frames.empty());
    }
  }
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

// A face file named by any chat line may be a bomb: thousands of tiny frames on a big
// screen, each kept as a whole canvas. The frames kept are bounded by count and by bytes,
// and those beyond are never decoded; the first-frame loader decodes one.
TEST_F(GifTest, FramesAreBoundedByCountAndBytes) {
  const struct {
    const char* name;
    int side, frames;
    size_t kept;  // frames that fit the bounds
  } cases[] = {
      {"few frames", 8, 20, 20},
      {"many small frames", 2, kMaxGifFrames + 100, size_t(kMaxGifFrames)},
      {"big canvases", 512, 600, size_t(kMaxGifBytes / (512 * 512 * 4 + 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ManyFrameGif(c.side, c.side, c.frames);
    const auto start = std::chrono::steady_clock::now();
    GifAnimation a;
    ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &a));
    EXPECT_EQ(a.frames.size(), c.kept);
    EXPECT_EQ(a.frames.back().pixels.PixelAt(0, 0), kRed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    DecodedPicture first;
    ASSERT_TRUE(
        DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &first));
    EXPECT_EQ(first.pixels.Width(), c.side);
    EXPECT_EQ(first.pixels.PixelAt(0, 0), kRed);
  }
  // Frames beyond the bounds are read through: a file cut among them is still refused.
  const std::string cut =
      ManyFrameGif(4, 4, kMaxGifFrames + 10).substr(0, 13 + 6 + 15 * (kMaxGifFrames + 5) + 7);
  DecodedPicture first;
  EXPECT_FALSE(DecodePicture(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &first));
  GifAnimation all;
  EXPECT_FALSE(DecodeGif(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &all));
}

// An interlaced image sends its rows out of order: every 8th row, then the 4th, the 2nd,
// the rest. The frames come out in picture order.
TEST_F(GifTest, InterlacedRowsAreReadInPictureOrder) {
  // giflib as the program loads it, and its encoder into memory, which the program never uses.
  const decoders::GifLibrary* g = decoders::LoadGifLibrary();
  ASSERT_NE(g, nullptr);
  const SharedLibrary giflib("libgif.so.7");
  decltype(&EGifOpen) openInMemory = nullptr;
  ASSERT_TRUE(giflib.Find("EGifOpen", openInMemory));
  std::string bytes;
  int error = 0;
  GifFileType* gif = openInMemory(&bytes, WriteToString, &error);
  ASSERT_NE(gif, nullptr);
  GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = g->makeMapObject(4, colors);
  ASSERT_EQ(g->ePutScreenDesc(gif, 1, 4, 2, 0, map), GIF_OK);
  ASSERT_EQ(g->ePutImageDesc(gif, 0, 0, 1, 4, true, nullptr), GIF_OK);
  // Picture rows 0..3 are red, green, blue, black; the file holds rows 0, 2, 1, 3.
  for (GifPixelType index : {0, 2, 1, 3})
    ASSERT_EQ(g->ePutLine(gif, &index, 1), GIF_OK);
  ASSERT_EQ(g->eClose(gif, &error), GIF_OK);
  g->freeMapObject(map);

  GifAnimation a;
  ASSERT_TRUE(DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &a));
  ASSERT_EQ(a.frames.size(), 1u);
  const uint32_t expected[] = {kRed, kGreen, kBlue, Argb(255, 0, 0, 0)};
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(a.frames[0].pixels.PixelAt(0, y), expected[y]) << y;
}

// A face shows in a small cell: decoded to fit the cell, every frame is composed at the
// cell's size, however big the file's screen. The bomb above on the biggest screen takes
// a few kilobytes instead of 64 MB a frame.
TEST_F(GifTest, DecodedToFitABoxEachFrameIsComposedAtItsSize) {
  const std::string bomb = ManyFrameGif(4096, 4096, 200);
  GifAnimation a;
  ASSERT_TRUE(
      DecodeGif(reinterpret_cast<const uint8_t*>(bomb.data()), bomb.size(), &a, 0, Size{30, 30}));
  EXPECT_EQ(a.frames.size(), 200u) << "the frames fit the bytes at their small size";
  EXPECT_EQ(a.Width(), 30);
  EXPECT_EQ(a.Height(), 30);

  // Scaled 8x4 -> 4x2: each pixel shows the source pixel under its centre; a disposed
  // frame clears what it covered at the small size too.
  Surface left(8, 4), right(8, 4);
  left.Fill(0);
  right.Fill(0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      left.SetPixel(x, y, kRed);
      right.SetPixel(x + 4, y, kGreen);
    }
  const std::string path = Write("halves.gif", {{left, 100}, {right, 100}});
  ASSERT_TRUE(ReadGifFile(path, &a, 0, Size{4, 4}));
  ASSERT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(a.Width(), 4);
  EXPECT_EQ(a.Height(), 2);
  const uint32_t expected[2][4] = {{kRed, kRed, 0, 0}, {0, 0, kGreen, kGreen}};
  for (int f = 0; f < 2; ++f)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(a.frames[size_t(f)].pixels.PixelAt(x, y), expected[f][x]) << f << x << y;

  // A picture that fits its box is decoded as it is.
  ASSERT_TRUE(ReadGifFile(path, &a, 1, Size{30, 30}));
  EXPECT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.Width(), 8);
}

TEST(GifFitTest, SizesKeepTheirProportionAndNeverVanish) {
  const struct {
    Size size, box, fitted;
  } cases[] = {
      {{20, 10}, {30, 30}, {20, 10}},  // fits
      {{60, 30}, {30, 30}, {30, 15}},  // wide
      {{30, 90}, {30, 30}, {10, 30}},  // tall
      {{4096, 1}, {30, 30}, {30, 1}},  // a line keeps a pixel
      {{50, 50}, {0, 0}, {50, 50}},    // no box
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitSize(c.size, c.box), c.fitted) << c.size.width << "x" << c.size.height;
    Surface picture(c.size.width, c.size.height);
    const Surface fitted = FitWithin(picture, c.box);
    EXPECT_EQ((Size{fitted.Width(), fitted.Height()}), c.fitted);
  }
}

}  // namespace
}  // namespace platform
