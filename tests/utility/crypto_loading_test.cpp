// libcrypto and libsodium are loaded by their first use, not with the program: a program
// that makes no digest and seals nothing never maps them, and each comes alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/data_protection.h"
#include "utility/crypto/md5.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProbe[] = "CRYPTO_LOADING_PROBE";
constexpr int kProbePassed = 42;

// The libraries mapped now, as one bit each: 1 libcrypto, 2 libsodium.
int MappedLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  const std::string all = text.str();
  return (all.find("/libcrypto.so") != std::string::npos ? 1 : 0) |
         (all.find("/libsodium.so") != std::string::npos ? 2 : 0);
}

// Run only in the fresh child that the test below starts. Each step's result must be right
// and leave exactly the expected libraries mapped; the exit code is kProbePassed (not 0,
// which a run whose filter matches no test gives too) when every step did, else the number
// of the first step that did not.
TEST(CryptoLoading, Probe) {
  if (!std::getenv(kProbe))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstDigestOrSeal";
  const fs::path folder =
      fs::temp_directory_path() / ("crypto_loading_" + std::to_string(getpid()));
  SetDataProtectionKeyPath((folder / "user.key").string());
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
      {[](std::string* s, std::string*) { return ProtectData("secret", s); }, 3},
      {[](std::string* s, std::string* o) { return UnprotectData(*s, o) && *o == "secret"; }, 3},
  };
  int failed = 0;
  for (size_t i = 0; i < std::size(steps) && failed == 0; ++i)
    if (!steps[i].run(&sealed, &opened) || MappedLibraries() != steps[i].mappedAfter)
      failed = int(i) + 1;
  SetDataProtectionKeyPath(std::string());
  std::error_code ec;
  fs::remove_all(folder, ec);
  std::exit(failed == 0 ? kProbePassed : failed);
}

TEST(CryptoLoading, NotLoadedUntilTheFirstDigestOrSeal) {
  setenv(kProbe, "1", 1);
  const pid_t child =
      platform::StartProcess(platform::ExecutablePath(), {"--gtest_filter=CryptoLoading.Probe"});
  unsetenv(kProbe);
  ASSERT_GT(child, 0);
  EXPECT_EQ(platform::WaitProcess(child, 60000), std::optional<int>(kProbePassed));
}

}  // namespace
