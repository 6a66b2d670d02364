// Whether another process holds a file lock, seen from outside: for the single-instance
// tests of the programs, which must not take the lock themselves to find out (that would
// race with the process starting).
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// Whether process `pid` holds a flock on `path`, read from /proc/locks.
bool HoldsFlock(pid_t pid, const std::string& path);

}  // namespace testsupport
