/*
 * Lists the process's threads from /proc/self/task, and waits for their number to fall by listing
 * them again every few milliseconds.
 */
#include "tests/support/process_threads.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace testsupport {

std::vector<ProcessThread> ProcessThreads() {
  std::vector<ProcessThread> threads;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    ProcessThread thread;
    thread.id = pid_t(std::atoi(entry.path().filename().c_str()));
    // A thread may end after being listed; its name then stays empty.
    std::ifstream comm(entry.path() / "comm");
    std::getline(comm, thread.name);
    threads.push_back(thread);
  }
  return threads;
}

bool WaitForThreadCount(size_t count, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  // The calling thread counts too, so 1 means no other is left. Even a zero deadline gets one
  // look.
  while (ProcessThreads().size() > count) {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string Describe(const std::vector<ProcessThread>& threads) {
  std::string text;
  for (const ProcessThread& thread : threads) {
    if (!text.empty())
      text += ", ";
    text += std::to_string(thread.id) + " " + thread.name;
  }
  return text;
}

}  // namespace testsupport
