#include "tests/support/child_probe.h"

#include <cstdlib>
#include <fstream>

#include "platform/process.h"

namespace testsupport {
namespace {

// Names the probe the child is started for.
constexpr char kProbeVariable[] = "TEST_CHILD_PROBE";

// A probe gets a minute: reached only when it hangs.
constexpr int kProbeTimeoutMs = 60000;

}  // namespace

bool InProbeChild(const std::string& probe) {
  const char* started = std::getenv(kProbeVariable);
  return started && probe == started;
}

void EndProbe(bool passed) {
  std::exit(passed ? kProbePassed : 1);
}

std::optional<int> RunProbe(const std::string& probe) {
  setenv(kProbeVariable, probe.c_str(), 1);
  const pid_t child =
      platform::StartProcess(platform::ExecutablePath(), {"--gtest_filter=" + probe});
  unsetenv(kProbeVariable);
  if (child <= 0)
    return std::nullopt;
  return platform::WaitProcess(child, kProbeTimeoutMs);
}

bool LibraryMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos)
      return true;
  return false;
}

}  // namespace testsupport
