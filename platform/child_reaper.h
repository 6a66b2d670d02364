// Children whose end nobody waits for (a program started detached, xdg-open, the browser
// program told to quit) are reaped by one thread of the process, which watches them all
// through process descriptors. It starts when there is a child to watch and ends when none is
// left, or when the process ends its background threads (background_threads.h): the
// children still running then are left to the kernel, which hands them to init when this
// process exits, and watched again if another child comes meanwhile.
//
// Every function is safe to call from any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>

namespace platform {

// Reaps `pid`, a child of this process, when it ends. With `killAfter`, a child still running
// then is killed (SIGKILL) and reaped.
void ReapWhenEnded(pid_t pid, std::optional<std::chrono::milliseconds> killAfter = std::nullopt);

// The children watched and not reaped yet.
size_t ChildrenToReapForTesting();

}  // namespace platform
