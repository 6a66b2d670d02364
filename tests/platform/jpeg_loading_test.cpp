// libjpeg is loaded by the first JPEG picture read or written, not with the program: a start
// whose login panel shows no JPEG never maps it. Without it, no JPEG is read or written, and
// the standard error names the library once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gfx_test_png.h"
#include "platform/gfx/jpeg_library.h"
#include "platform/gfx/picture_file.h"
#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LibraryMapped;

// Where the test hands its scratch folder to the probe in the child.
constexpr char kFolderVariable[] = "JPEG_LOADING_FOLDER";

std::string ProbeFolder() {
  return testsupport::ProbeScratch::In(kFolderVariable);
}

// A scratch folder of the test's own, given to the probe child.
struct Scratch : testsupport::ProbeScratch {
  Scratch() : ProbeScratch(kFolderVariable, "jpeg_loading") {}
};

// A 16 x 8 picture of one opaque colour.
platform::Surface Flat() {
  platform::Surface s(16, 8);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.SetPixel(x, y, platform::Argb(255, 200, 40, 90));
  return s;
}

bool Near(int a, int b) {
  return a - b <= 6 && b - a <= 6;
}

// Run only in the fresh child that the test below starts: no picture was read or written
// there. Passes when libjpeg is not mapped at first, still not after a PNG is decoded, and
// is after a JPEG is written; the JPEG then reads back with its size and colour.
TEST(JpegLoading, Probe) {
  if (!testsupport::InProbeChild("JpegLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstJpegPicture";
  const bool atStart = LibraryMapped("/libjpeg.so");
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  platform::DecodedPicture other;
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &other);
  const bool afterPng = LibraryMapped("/libjpeg.so");
  const std::string path = ProbeFolder() + "/flat.jpg";
  const bool written = platform::WriteJpegFile(path, Flat(), 95);
  const bool afterJpeg = LibraryMapped("/libjpeg.so");
  platform::DecodedPicture read;
  bool readBack = platform::ReadPictureFile(path, &read) && read.pixels.Width() == 16 &&
                  read.pixels.Height() == 8;
  if (readBack) {
    const uint32_t p = read.pixels.PixelAt(7, 3);
    readBack = platform::AlphaOf(p) == 255 && Near(platform::RedOfArgb(p), 200) &&
               Near(platform::GreenOfArgb(p), 40) && Near(platform::BlueOfArgb(p), 90);
  }
  testsupport::EndProbe(!atStart && pngDecoded && !afterPng && written && afterJpeg && readBack);
}

TEST(JpegLoading, NotLoadedUntilTheFirstJpegPicture) {
  Scratch scratch;
  EXPECT_EQ(testsupport::RunProbe("JpegLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

// Run only in the child of the test below, with libjpeg named as the case the test handed
// over: the JPEG the test wrote reads as no picture, twice; writing one fails and leaves no
// file; a PNG still decodes; the standard error tells once what is missing and which
// package brings it.
TEST(JpegLoading, MissingProbe) {
  if (!testsupport::InProbeChild("JpegLoading.MissingProbe"))
    GTEST_SKIP() << "runs in the child of AMissingJpegLibraryIsNamedAndReadsNoPicture";
  const std::string folder = ProbeFolder();
  const std::string errors = folder + "/stderr.txt";
  if (!std::freopen(errors.c_str(), "w", stderr))
    testsupport::EndProbe(false);
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  platform::decoders::SetJpegLibraryNameForTesting(given.library.c_str());
  platform::DecodedPicture picture;
  const bool readFirst = platform::ReadPictureFile(folder + "/given.jpg", &picture);
  const bool readAgain = platform::ReadPictureFile(folder + "/given.jpg", &picture);
  const std::string written = folder + "/written.jpg";
  const bool wrote = platform::WriteJpegFile(written, Flat(), 90);
  const std::vector<uint8_t> png = gfx_test::EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  const bool pngDecoded = platform::DecodePicture(png.data(), png.size(), &picture);
  std::fflush(stderr);
  std::ifstream in(errors);
  const std::string said{std::istreambuf_iterator<char>(in), {}};
  testsupport::EndProbe(
      !readFirst && !readAgain && !wrote && !fs::exists(written) && pngDecoded &&
      testsupport::TellsMissingLibrary(said, given, "JPEG pictures are neither read nor written",
                                       "libjpeg62-turbo"));
}

TEST(JpegLoading, AMissingJpegLibraryIsNamedAndReadsNoPicture) {
  Scratch scratch;
  // Written here, where libjpeg loads, for the child to read without it.
  ASSERT_TRUE(platform::WriteJpegFile(scratch.dir + "/given.jpg", Flat(), 90));
  platform::DecodedPicture picture;
  ASSERT_TRUE(platform::ReadPictureFile(scratch.dir + "/given.jpg", &picture));
  EXPECT_EQ(testsupport::CasesTheProbeFails("JpegLoading.MissingProbe", scratch.dir,
                                            "libjpeg.so.62", "jpeg_std_error"),
            std::vector<std::string>{});
}

}  // namespace
