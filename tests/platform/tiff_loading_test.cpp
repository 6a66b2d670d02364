// libtiff is loaded by the first TIFF picture decoded, not with the program: a program that
// never meets a TIFF picture never maps it, nor the libraries only it brings.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx_test_icon.h"
#include "gfx_test_png.h"
#include "platform/gfx/picture_file.h"
#include "platform/gfx/tiff_library.h"
#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"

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

// Where the test hands its scratch folder to the probe in the child.
constexpr char kFolderVariable[] = "TIFF_LOADING_FOLDER";

// Run only in the child of the test below, with libtiff named as the case the test handed
// over: a TIFF decodes as no picture, twice; a PNG still decodes; the standard error tells
// once what is missing and which package brings it.
TEST(TiffLoading, MissingProbe) {
  if (!testsupport::InProbeChild("TiffLoading.MissingProbe"))
    GTEST_SKIP() << "runs in the child of AMissingTiffLibraryIsNamedAndDecodesNoPicture";
  const std::string errors = testsupport::ProbeScratch::In(kFolderVariable) + "/stderr.txt";
  if (!std::freopen(errors.c_str(), "w", stderr))
    testsupport::EndProbe(false);
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  platform::decoders::SetTiffLibraryNameForTesting(given.library.c_str());
  const std::vector<uint8_t> tiff = gfx_test::EncodeTiff(2, 1, 3, {10, 20, 30, 40, 50, 60});
  platform::DecodedPicture picture;
  const bool decodedFirst = platform::DecodePicture(tiff.data(), tiff.size(), &picture);
  const bool decodedAgain = platform::DecodePicture(tiff.data(), tiff.size(), &picture);
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &picture);
  std::fflush(stderr);
  std::ifstream in(errors);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  testsupport::EndProbe(
      !decodedFirst && !decodedAgain && pngDecoded &&
      testsupport::TellsMissingLibrary(said, given, "TIFF pictures are not read", "libtiff6"));
}

TEST(TiffLoading, AMissingTiffLibraryIsNamedAndDecodesNoPicture) {
  testsupport::ProbeScratch scratch(kFolderVariable, "tiff_loading");
  EXPECT_EQ(testsupport::CasesTheProbeFails("TiffLoading.MissingProbe", scratch.dir, "libtiff.so.6",
                                            "TIFFOpenOptionsAlloc"),
            std::vector<std::string>{});
}

}  // namespace
