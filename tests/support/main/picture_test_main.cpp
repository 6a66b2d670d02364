// The main of the test programs whose windows read pictures ahead: after the last test it
// waits for the read-ahead threads still running (let go ones finish the picture they were
// decoding) before the program's statics are destroyed under them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "utility/draw/picture_read_ahead.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Generous: a picture being decoded on a loaded machine.
  if (!Utility::PictureReadAhead::WaitForThreads(std::chrono::minutes(2))) {
    std::fprintf(stderr, "picture read-ahead threads still running at the end\n");
    return 1;
  }
  return result;
}
