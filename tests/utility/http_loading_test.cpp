// libcurl is opened by the first transfer, not with the program: a program that never
// fetches anything never loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "tests/support/python_peer.h"
#include "utility/web/http.h"

namespace {

constexpr char kProbe[] = "HTTP_LOADING_PROBE";

bool LibcurlMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/libcurl") != std::string::npos)
      return true;
  return false;
}

// Run only in the fresh child that the test below starts: no transfer has run there yet.
// Exit code 0 when libcurl is absent before the first transfer and present after it.
TEST(HttpLoading, Probe) {
  if (!std::getenv(kProbe))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstTransfer";
  const bool before = LibcurlMapped();
  const Utility::HttpResponse answer =
      Utility::HttpGet("http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/");
  const bool after = LibcurlMapped();
  std::exit(!before && after && !answer.ok && !answer.error.empty() ? 0 : 1);
}

TEST(HttpLoading, NotLoadedUntilTheFirstTransfer) {
  setenv(kProbe, "1", 1);
  const pid_t child =
      platform::StartProcess(platform::ExecutablePath(), {"--gtest_filter=HttpLoading.Probe"});
  unsetenv(kProbe);
  ASSERT_GT(child, 0);
  EXPECT_EQ(platform::WaitProcess(child, 60000), std::optional<int>(0));
}

}  // namespace
