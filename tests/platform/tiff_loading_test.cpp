// libtiff is loaded by the first TIFF picture decoded, not with the program: a program that
// never meets a TIFF picture never maps it, nor the libraries only it brings.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gfx_test_icon.h"
#include "gfx_test_png.h"
#include "platform/gfx/picture_file.h"
#include "tests/support/child_probe.h"

namespace {

using testsupport::LibraryMapped;

// Run only in the fresh child that the test below starts: no picture was decoded there.
// Passes when libtiff is not mapped before a PNG and a TIFF are decoded, still not after
// the PNG, and is after the TIFF, whose pixels are right.
TEST(TiffLoading, Probe) {
  if (!testsupport::InProbeChild("TiffLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstTiffPicture";
  // libLerc comes with libtiff alone.
  const bool atStart = LibraryMapped("/libtiff.so") || LibraryMapped("/libLerc.so");
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  platform::DecodedPicture other;
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &other);
  const bool afterPng = LibraryMapped("/libtiff.so");
  const std::vector<uint8_t> tiff = gfx_test::EncodeTiff(2, 1, 3, {10, 20, 30, 40, 50, 60});
  platform::DecodedPicture picture;
  const bool decoded = platform::DecodePicture(tiff.data(), tiff.size(), &picture) &&
                       picture.pixels.Width() == 2 && picture.pixels.Height() == 1 &&
                       picture.pixels.Pixels()[1] == platform::Argb(255, 40, 50, 60);
  const bool afterTiff = LibraryMapped("/libtiff.so");
  testsupport::EndProbe(!atStart && pngDecoded && !afterPng && decoded && afterTiff);
}

TEST(TiffLoading, NotLoadedUntilTheFirstTiffPicture) {
  EXPECT_EQ(testsupport::RunProbe("TiffLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

}  // namespace
