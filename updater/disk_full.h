// A local disk that fills up while the updater writes: no server's fault and no damaged
// package. What tells it, the same for the download and the install.
#pragma once

#include <string>

// Whether the system error `error` says the disk (or the user's share of it) is full.
bool IsDiskFull(int error);
// The log line for `localPath` that could not be written.
std::string DiskFullLog(const std::string& localPath);
// The task's status for the full disk under `folder`.
std::string DiskFullStatus(const std::string& folder);
