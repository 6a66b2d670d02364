// libtiff is loaded by the first TIFF picture decoded, not with the program: a program that
// never meets a TIFF picture never maps it, nor the libraries only it brings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx_test_icon.h"
#include "gfx_test_png.h"
#include "platform/gfx/picture_file.h"
#include "platform/process.h"

namespace {

constexpr char kProbe[] = "TIFF_LOADING_PROBE";
constexpr int kProbePassed = 42;

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos)
      return true;
  return false;
}

// Run only in the fresh child that the test below starts: no picture was decoded there.
// Exit code kProbePassed (not 0, which a run whose filter matches no test gives too) when libtiff
// is not mapped before a PNG and a TIFF are decoded, still not after the PNG, and is after the
// TIFF, whose pixels are right.
TEST(TiffLoading, Probe) {
  if (!std::getenv(kProbe))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstTiffPicture";
  // libLerc comes with libtiff alone.
  const bool atStart = Mapped("/libtiff.so") || Mapped("/libLerc.so");
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  platform::DecodedPicture other;
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &other);
  const bool afterPng = Mapped("/libtiff.so");
  const std::vector<uint8_t> tiff = gfx_test::EncodeTiff(2, 1, 3, {10, 20, 30, 40, 50, 60});
  platform::DecodedPicture picture;
  const bool decoded = platform::DecodePicture(tiff.data(), tiff.size(), &picture) &&
                       picture.pixels.Width() == 2 && picture.pixels.Height() == 1 &&
                       picture.pixels.Pixels()[1] == platform::Argb(255, 40, 50, 60);
  const bool afterTiff = Mapped("/libtiff.so");
  std::exit(!atStart && pngDecoded && !afterPng && decoded && afterTiff ? kProbePassed : 1);
}

TEST(TiffLoading, NotLoadedUntilTheFirstTiffPicture) {
  setenv(kProbe, "1", 1);
  const pid_t child =
      platform::StartProcess(platform::ExecutablePath(), {"--gtest_filter=TiffLoading.Probe"});
  unsetenv(kProbe);
  ASSERT_GT(child, 0);
  EXPECT_EQ(platform::WaitProcess(child, 60000), std::optional<int>(kProbePassed));
}

}  // namespace
