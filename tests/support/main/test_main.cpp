// The main of every test program. After the last test the background threads the tests left
// (children still watched, pictures still being read ahead, workers let go) end before the
// program's statics are destroyed under them. At the very end, after the exit handlers and
// the statics' destructors (which end threads of their own: the sound's, the font setup's),
// the threads still ending get the moment they need: the leak check of a sanitizer build,
// which comes last, stops every thread of the process to look through its memory and can
// crash on a thread that ends under it. A thread still running then is named on the
// standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/background_threads.h"
#include "tests/support/process_threads.h"

namespace {

void AwaitQuietEnd() {
  // Generous: a thread that ends on a loaded machine.
  if (testsupport::WaitForThreadCount(1, std::chrono::seconds(10)))
    return;
  const std::string threads = testsupport::Describe(testsupport::ProcessThreads());
  std::fprintf(stderr, "threads still running at the exit: %s\n", threads.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Registered first, so it runs after every exit handler and destructor registered later.
  std::atexit(AwaitQuietEnd);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Generous: a picture being decoded on a loaded machine.
  if (!platform::EndBackgroundThreads(std::chrono::minutes(2))) {
    std::fprintf(stderr, "background threads still running at the end\n");
    return 1;
  }
  return result;
}
