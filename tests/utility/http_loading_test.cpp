// libcurl is opened by the first transfer, not with the program: a program that never
// fetches anything never loads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/child_probe.h"
#include "tests/support/python_peer.h"
#include "utility/web/http.h"

namespace {

// Run only in the fresh child that the test below starts: no transfer has run there yet.
// Passes when libcurl is absent before the first transfer and present after it.
TEST(HttpLoading, Probe) {
  if (!testsupport::InProbeChild("HttpLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheFirstTransfer";
  const bool before = testsupport::LibraryMapped("/libcurl");
  const Utility::HttpResponse answer =
      Utility::HttpGet("http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/");
  const bool after = testsupport::LibraryMapped("/libcurl");
  testsupport::EndProbe(!before && after && !answer.ok && !answer.error.empty());
}

TEST(HttpLoading, NotLoadedUntilTheFirstTransfer) {
  EXPECT_EQ(testsupport::RunProbe("HttpLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

}  // namespace
