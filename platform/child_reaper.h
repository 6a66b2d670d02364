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
#include <functional>
#include <optional>

namespace platform {

// How a child ended: its exit status, or -1 when it did not exit by itself.
using ChildEnd = std::function<void(int status)>;

// Reaps `pid`, a child of this process, when it ends. With `killAfter`, a child still running
// then is killed (SIGKILL) and reaped. `ended`, when set, is called on the reaper's thread
// once the child is reaped; never for a child left to the kernel at the process's end.
void ReapWhenEnded(pid_t pid, std::optional<std::chrono::milliseconds> killAfter = std::nullopt,
                   ChildEnd ended = {});

// The children watched and not reaped yet.
size_t ChildrenToReapForTesting();

}  // namespace platform
