// libminizip is loaded by the first archive opened, not with the program: a start that
// opens none never maps it. Without it, no archive opens, and the log and the standard
// error name the library once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"
#include "tests/utility/zip_writer.h"
#include "utility/files/library_problems.h"
#include "utility/files/minizip_library.h"
#include "utility/files/unzipper.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LibraryMapped;

// Where the test hands its scratch folder to the probe in the child.
constexpr char kFolderVariable[] = "MINIZIP_LOADING_FOLDER";
constexpr char kText[] = "a file packed in an archive\n";
// The Debian package that brings the library.
constexpr char kPackage[] = "libminizip1";

// A scratch folder of the test's own, given to the probe child, with given.zip holding one
// file, inner/note.txt.
struct Scratch : testsupport::ProbeScratch {
  Scratch() : ProbeScratch(kFolderVariable, "minizip_loading") {}
  bool WriteArchive() const {
    const testzip::Writer* const w = testzip::LoadWriter();
    if (!w)
      return false;
    zipFile zf = w->open((dir + "/given.zip").c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    const bool wrote = zf &&
                       w->openNewFile(zf, "inner/note.txt", &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
                       w->write(zf, kText, unsigned(sizeof kText - 1)) == ZIP_OK &&
                       w->closeFile(zf) == ZIP_OK;
    return zf && w->close(zf, nullptr) == ZIP_OK && wrote;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Run only in the fresh child that the test below starts: no archive was opened there.
// Passes when libminizip is not mapped at first and is once the archive is unpacked, with
// the file's bytes in their folder.
TEST(MinizipLoading, Probe) {
  if (!testsupport::InProbeChild("MinizipLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstArchive";
  const std::string folder = testsupport::ProbeScratch::In(kFolderVariable);
  const bool atStart = LibraryMapped("/libminizip.so");
  const bool unpacked = CUnzipper::UnzipArchive(folder + "/given.zip", folder + "/out", false);
  const bool afterArchive = LibraryMapped("/libminizip.so");
  testsupport::EndProbe(!atStart && unpacked && afterArchive &&
                        ReadAll(folder + "/out/inner/note.txt") == kText);
}

TEST(MinizipLoading, NotLoadedUntilTheFirstArchive) {
  Scratch scratch;
  ASSERT_TRUE(scratch.WriteArchive());
  EXPECT_EQ(testsupport::RunProbe("MinizipLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

// Run only in the child of the test below, with libminizip named as the case the test
// handed over: the archive opens neither by itself nor to be unpacked, twice, and nothing
// is written; the standard error tells once what is missing and which package brings it,
// and the same stays at hand for the lobby to tell its player.
TEST(MinizipLoading, MissingProbe) {
  if (!testsupport::InProbeChild("MinizipLoading.MissingProbe"))
    GTEST_SKIP() << "runs in the child of AMissingOrDamagedMinizipIsNamedAndOpensNoArchive";
  const std::string folder = testsupport::ProbeScratch::In(kFolderVariable);
  const std::string errors = folder + "/stderr.txt";
  if (!std::freopen(errors.c_str(), "w", stderr))
    testsupport::EndProbe(false);
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  Utility::SetMinizipLibraryNameForTesting(given.library.c_str());
  CUnzipper unzipper;
  const bool opened = unzipper.OpenZip(folder + "/given.zip");
  const bool unpacked = CUnzipper::UnzipArchive(folder + "/given.zip", folder + "/out", false);
  const platform::LibraryProblem problem = Utility::MinizipLibraryProblem();
  std::fflush(stderr);
  testsupport::EndProbe(!opened && !unpacked && !fs::exists(folder + "/out/inner") &&
                        testsupport::TellsMissingLibrary(ReadAll(errors), given,
                                                         "no ZIP archive is read", kPackage) &&
                        testsupport::IsCaseProblem(problem, given, kPackage));
}

TEST(MinizipLoading, AMissingOrDamagedMinizipIsNamedAndOpensNoArchive) {
  Scratch scratch;
  ASSERT_TRUE(scratch.WriteArchive());
  // The archive is whole: here, where the library loads, it unpacks.
  ASSERT_TRUE(CUnzipper::UnzipArchive(scratch.dir + "/given.zip", scratch.dir + "/here", false));
  ASSERT_EQ(ReadAll(scratch.dir + "/here/inner/note.txt"), kText);
  EXPECT_FALSE(Utility::MinizipLibraryProblem().Missing());
  EXPECT_EQ(testsupport::CasesTheProbeFails("MinizipLoading.MissingProbe", scratch.dir,
                                            "libminizip.so.1", "unzOpen2_64"),
            std::vector<std::string>{});
}

}  // namespace
