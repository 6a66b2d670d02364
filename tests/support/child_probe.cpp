/*
 * Runs a single test of the current program in a child process and brings its verdict back as the
 * exit code. An environment variable tells the two processes apart: the parent sets it just before
 * the start and clears it right after, so only the child goes on seeing it. Scratch folders reach
 * the child the same way, through a variable the caller names.
 */
#include "tests/support/child_probe.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

bool InAnyProbeChild() {
  return std::getenv(kProbeVariable) != nullptr;
}

void EndProbe(bool passed) {
  // std::exit still runs exit handlers and static destructors, so a probe can cover what happens
  // during the exit.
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
  // A substring match on each mapping's line: "/libtiff.so" also finds "/usr/lib/libtiff.so.6".
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos)
      return true;
  return false;
}

namespace {

std::string MakeScratch(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp writes the final name over the Xs, so it needs a writable, terminated buffer.
  name.push_back('\0');
  // Without its own folder a probe would write at the root: no probe runs then.
  if (!mkdtemp(name.data()))
    std::abort();
  return std::string(name.data());
}

}  // namespace

// Only the pointer to the variable's name is kept, so that string must outlive the object.
ProbeScratch::ProbeScratch(const char* variable, const std::string& prefix)
    : dir(MakeScratch(prefix)), variable_(variable) {
  setenv(variable_, dir.c_str(), 1);
}

ProbeScratch::~ProbeScratch() {
  unsetenv(variable_);
  std::error_code ec;
  if (!dir.empty())
    std::filesystem::remove_all(dir, ec);
}

std::string ProbeScratch::In(const char* variable) {
  const char* dir = std::getenv(variable);
  return dir ? dir : "";
}

}  // namespace testsupport
