/*
 * Runs a shell command through popen, whose single pipe carries the output, so the input goes
 * through a temporary file that the shell redirects in.
 */
#include "tests/support/command_output.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

namespace {

// write may take only part of the text, so each round goes on from the bytes already done.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string CommandOutput(const std::string& command, const std::string& input, int* status) {
  // Stands for each early return and for a failed popen.
  if (status)
    *status = -1;
  std::string inputPath;
  if (!input.empty()) {
    char pattern[] = "/tmp/test_command_input_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
      return std::string();
    const bool written = WriteAll(fd, input);
    close(fd);
    inputPath = pattern;
    if (!written) {
      unlink(inputPath.c_str());
      return std::string();
    }
  }
  const std::string line =
      command + " < " + (inputPath.empty() ? std::string("/dev/null") : inputPath);
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    // pclose waits for the command to end, so the input file is removed only after that.
    const int ended = pclose(pipe);
    if (status)
      *status = ended;
  }
  if (!inputPath.empty())
    unlink(inputPath.c_str());
  return out;
}

}  // namespace testsupport
