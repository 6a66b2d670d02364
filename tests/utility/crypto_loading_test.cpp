// libcrypto and libsodium are opened by their first use, not with the program: a program
// that makes no digest and seals nothing never maps them, and each comes alone. One that
// cannot be opened is a failure the caller can tell apart, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/child_probe.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/crypto_libraries_testing.h"
#include "utility/crypto/data_protection.h"
#include "utility/crypto/library_check.h"
#include "utility/crypto/md5.h"

namespace {

namespace fs = std::filesystem;

// Names no library goes by.
constexpr char kNoCrypto[] = "libcrypto.so.missing-for-test";
constexpr char kNoSodium[] = "libsodium.so.missing-for-test";

// The libraries mapped now, as one bit each: 1 libcrypto, 2 libsodium.
int MappedLibraries() {
  return (testsupport::LibraryMapped("/libcrypto.so") ? 1 : 0) |
         (testsupport::LibraryMapped("/libsodium.so") ? 2 : 0);
}

// A key file of the probe's own.
class ProbeKey {
 public:
  ProbeKey() : folder_(fs::temp_directory_path() / ("crypto_loading_" + std::to_string(getpid()))) {
    SetDataProtectionKeyPath((folder_ / "user.key").string());
  }
  ~ProbeKey() {
    SetDataProtectionKeyPath(std::string());
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

 private:
  fs::path folder_;
};

// Each step's result must be right and leave exactly the expected libraries mapped.
TEST(CryptoLoading, Probe) {
  if (!testsupport::InProbeChild("CryptoLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstDigestOrSeal";
  ProbeKey key;
  std::string sealed, opened;
  struct Step {
    bool (*run)(std::string* sealed, std::string* opened);
    int mappedAfter;
  };
  const Step steps[] = {
      {[](std::string*, std::string*) { return true; }, 0},
      {[](std::string*, std::string*) {
         return MD5HexString("abc") == "900150983CD24FB0D6963F7D28E17F72";
       },
       1},
      {[](std::string*, std::string*) {
         return Base64Encode("hello", 5) == "aGVsbG8=" && Base64Decode("aGVsbG8") == "hello";
       },
       1},
      {[](std::string* s, std::string*) { return ProtectData("secret", s) == Protection::kDone; },
       3},
      {[](std::string* s, std::string* o) {
         return UnprotectData(*s, o) == Protection::kDone && *o == "secret";
       },
       3},
  };
  bool passed = true;
  for (size_t i = 0; i < std::size(steps) && passed; ++i)
    passed = steps[i].run(&sealed, &opened) && MappedLibraries() == steps[i].mappedAfter;
  testsupport::EndProbe(passed && crypto_libraries::MissingLibrary().empty());
}

TEST(CryptoLoading, NotLoadedUntilTheFirstDigestOrSeal) {
  EXPECT_EQ(testsupport::RunProbe("CryptoLoading.Probe"), testsupport::kProbePassed);
}

// Without libsodium, sealing and opening say it was the library, the key file is left
// alone, and the check names the library; digests still work.
TEST(CryptoLoading, MissingSodiumProbe) {
  if (!testsupport::InProbeChild("CryptoLoading.MissingSodiumProbe"))
    GTEST_SKIP() << "runs in the child of AMissingSodiumIsItsOwnFailure";
  crypto_libraries::SetLibraryNamesForTesting(nullptr, kNoSodium);
  ProbeKey key;
  std::string sealed = "untouched", opened = "untouched";
  const bool passed = ProtectData("secret", &sealed) == Protection::kNoLibrary &&
                      sealed == "untouched" && !fs::exists(DataProtectionKeyPath()) &&
                      UnprotectData(std::string(64, 'D'), &opened) == Protection::kNoLibrary &&
                      opened == "untouched" &&
                      MD5HexString("abc") == "900150983CD24FB0D6963F7D28E17F72" &&
                      crypto_libraries::MissingLibrary() == kNoSodium;
  testsupport::EndProbe(passed);
}

TEST(CryptoLoading, AMissingSodiumIsItsOwnFailure) {
  EXPECT_EQ(testsupport::RunProbe("CryptoLoading.MissingSodiumProbe"), testsupport::kProbePassed);
}

// Without libcrypto the check names it; a digest asked for all the same ends the process
// with the missing library's exit code, not with a crash.
TEST(CryptoLoading, MissingCryptoProbe) {
  if (!testsupport::InProbeChild("CryptoLoading.MissingCryptoProbe"))
    GTEST_SKIP() << "runs in the child of AMissingCryptoIsNamedAndEndsTheProcessCleanly";
  crypto_libraries::SetLibraryNamesForTesting(kNoCrypto, nullptr);
  if (crypto_libraries::MissingLibrary() != kNoCrypto)
    testsupport::EndProbe(false);
  MD5HexString("abc");
  testsupport::EndProbe(false);  // not reached: the digest ends the process
}

TEST(CryptoLoading, AMissingCryptoIsNamedAndEndsTheProcessCleanly) {
  EXPECT_EQ(testsupport::RunProbe("CryptoLoading.MissingCryptoProbe"),
            crypto_libraries::kMissingLibraryExitCode);
}

}  // namespace
