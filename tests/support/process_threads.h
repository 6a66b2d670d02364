// The threads of the test's own process, as the kernel lists them: how many there are, and
// their ids and names for a message.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessThread {
  pid_t id = 0;
  std::string name;  // the kernel's command name of the thread
};

// Every thread of this process (/proc/self/task), the calling one included.
std::vector<ProcessThread> ProcessThreads();

// Waits until this process has at most `count` threads, up to `deadline`; whether it has. A
// joined thread may still be listed for a moment while the kernel finishes it.
bool WaitForThreadCount(size_t count, std::chrono::milliseconds deadline);

// "id name, id name" for a message.
std::string Describe(const std::vector<ProcessThread>& threads);

}  // namespace testsupport
