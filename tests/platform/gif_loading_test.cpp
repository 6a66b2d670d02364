// giflib is loaded by the first GIF animation read or written, not with the program: a start
// whose login panel shows no GIF never maps it. Without it, no GIF is read or written, and
// the standard error names the library once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx_test_png.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/gif_library.h"
#include "platform/gfx/picture_file.h"
#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LibraryMapped;

// Where the test hands its scratch folder to the probe in the child.
constexpr char kFolderVariable[] = "GIF_LOADING_FOLDER";
// The Debian package that brings giflib.
constexpr char kPackage[] = "libgif7";

std::string ProbeFolder() {
  return testsupport::ProbeScratch::In(kFolderVariable);
}

// A scratch folder of the test's own, given to the probe child.
struct Scratch : testsupport::ProbeScratch {
  Scratch() : ProbeScratch(kFolderVariable, "gif_loading") {}
};

constexpr uint32_t kRed = platform::Argb(255, 200, 40, 90);
constexpr uint32_t kBlue = platform::Argb(255, 10, 20, 230);

// Two 5 x 3 frames of one colour each, the second with a clear corner.
std::vector<platform::GifFrame> TwoFrames() {
  std::vector<platform::GifFrame> frames{{platform::Surface(5, 3), 70},
                                         {platform::Surface(5, 3), 250}};
  frames[0].pixels.Fill(kRed);
  frames[1].pixels.Fill(kBlue);
  frames[1].pixels.SetPixel(0, 0, 0);
  return frames;
}

// The animation read back is the one TwoFrames wrote.
bool ReadsBackTwoFrames(const std::string& path) {
  platform::GifAnimation read;
  if (!platform::ReadGifFile(path, &read) || read.frames.size() != 2)
    return false;
  const platform::GifFrame& a = read.frames[0];
  const platform::GifFrame& b = read.frames[1];
  return a.pixels.Width() == 5 && a.pixels.Height() == 3 && a.delayMs == 70 &&
         a.pixels.PixelAt(4, 2) == kRed && b.delayMs == 250 && b.pixels.PixelAt(4, 2) == kBlue &&
         platform::AlphaOf(b.pixels.PixelAt(0, 0)) == 0;
}

// Run only in the fresh child that the test below starts: no picture was read or written
// there. Passes when giflib is not mapped at first, still not after a PNG is decoded, and
// is after a GIF is written; the GIF then reads back with its frames, delays and colours.
TEST(GifLoading, Probe) {
  if (!testsupport::InProbeChild("GifLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstGifAnimation";
  const bool atStart = LibraryMapped("/libgif.so");
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  platform::DecodedPicture other;
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &other);
  const bool afterPng = LibraryMapped("/libgif.so");
  const std::string path = ProbeFolder() + "/two.gif";
  const bool written = platform::WriteGifFile(path, TwoFrames());
  const bool afterGif = LibraryMapped("/libgif.so");
  testsupport::EndProbe(!atStart && pngDecoded && !afterPng && written && afterGif &&
                        ReadsBackTwoFrames(path));
}

TEST(GifLoading, NotLoadedUntilTheFirstGifAnimation) {
  Scratch scratch;
  EXPECT_EQ(testsupport::RunProbe("GifLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

// Run only in the child of the test below, with giflib named as the case the test handed
// over: the GIF the test wrote reads as no animation and no picture, twice; writing one
// fails and leaves no file; a PNG still decodes; the standard error tells once what is
// missing and which package brings it, and the same stays at hand for the lobby to tell.
TEST(GifLoading, MissingProbe) {
  if (!testsupport::InProbeChild("GifLoading.MissingProbe"))
    GTEST_SKIP() << "runs in the child of AMissingOrDamagedGifLibraryIsNamedAndReadsNoAnimation";
  const std::string folder = ProbeFolder();
  const std::string errors = folder + "/stderr.txt";
  if (!std::freopen(errors.c_str(), "w", stderr))
    testsupport::EndProbe(false);
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  platform::decoders::SetGifLibraryNameForTesting(given.library.c_str());
  platform::GifAnimation animation;
  const bool readFirst = platform::ReadGifFile(folder + "/given.gif", &animation);
  platform::DecodedPicture picture;
  const bool readAgain = platform::ReadPictureFile(folder + "/given.gif", &picture);
  const std::string written = folder + "/written.gif";
  const bool wrote = platform::WriteGifFile(written, TwoFrames());
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &picture);
  const platform::LibraryProblem problem = platform::GifLibraryProblem();
  std::fflush(stderr);
  std::ifstream in(errors);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  testsupport::EndProbe(!readFirst && animation.frames.empty() && !readAgain && !wrote &&
                        !fs::exists(written) && pngDecoded &&
                        testsupport::TellsMissingLibrary(
                            said, given, "GIF animations are neither read nor written", kPackage) &&
                        testsupport::IsCaseProblem(problem, given, kPackage));
}

TEST(GifLoading, AMissingOrDamagedGifLibraryIsNamedAndReadsNoAnimation) {
  Scratch scratch;
  // Written and read here, where giflib loads, for the child to read without it.
  ASSERT_TRUE(platform::WriteGifFile(scratch.dir + "/given.gif", TwoFrames()));
  ASSERT_TRUE(ReadsBackTwoFrames(scratch.dir + "/given.gif"));
  platform::DecodedPicture picture;
  ASSERT_TRUE(platform::ReadPictureFile(scratch.dir + "/given.gif", &picture));
  EXPECT_FALSE(platform::GifLibraryProblem().Missing());
  EXPECT_EQ(testsupport::CasesTheProbeFails("GifLoading.MissingProbe", scratch.dir, "libgif.so.7",
                                            "DGifOpen"),
            std::vector<std::string>{});
}

}  // namespace
