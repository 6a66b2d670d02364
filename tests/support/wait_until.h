// Waiting for what another thread or process does: a test waits for the event itself, never
// a fixed time, so that it passes on a loaded machine.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Polls `done` until it holds or `timeout` passes; the default minute is waited out only by
// a failure.
template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testsupport
