// Checks that need a fresh process of the test program: which libraries a feature loads at
// its first use, what runs while the process exits. The test starts its own program again
// running only a probe test, which finds itself in that child, checks, and ends the child
// with its verdict as the exit code.
//
// The test's own thread (the environment is changed while the child starts).
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// The exit code of a probe that passed: not 0, which a run whose filter matches no test
// gives too.
constexpr int kProbePassed = 42;

// Whether this process is the child that RunProbe started for `probe` ("Suite.Name"); the
// probe test skips itself everywhere else.
bool InProbeChild(const std::string& probe);

// Whether this process is a child that RunProbe started, for any probe. Folders named after
// the running test take another name there: ctest runs the probe test itself (it skips)
// beside the test whose child runs it, and the two must not share a folder.
bool InAnyProbeChild();

// Ends the probe's process: with kProbePassed when `passed`, else with 1.
[[noreturn]] void EndProbe(bool passed);

// Runs this test program again with only the test `probe` ("Suite.Name"); its exit code,
// or nothing when it could not start or did not end within a minute.
std::optional<int> RunProbe(const std::string& probe);

// Whether a shared object whose path contains `name` ("/libtiff.so") is mapped into this
// process.
bool LibraryMapped(const std::string& name);

// A scratch folder of a test's own under /tmp, named to the probe child through the
// environment variable `variable` while it lives; removed with it.
class ProbeScratch {
 public:
  ProbeScratch(const char* variable, const std::string& prefix);
  ~ProbeScratch();
  ProbeScratch(const ProbeScratch&) = delete;
  ProbeScratch& operator=(const ProbeScratch&) = delete;

  const std::string dir;

  // In the probe child: the folder that the test's ProbeScratch named in `variable`.
  static std::string In(const char* variable);

 private:
  const char* variable_;
};

}  // namespace testsupport
