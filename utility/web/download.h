// DownloadUrlToFile: fetches an http or https address into a file, retrying. Blocks the
// calling thread (a worker's), at most the time-outs below per attempt.
#pragma once

#include <string_view>

// Up to `attempts` tries; after each failed try the thread pauses 1000 ms of the process
// clock. The file is written under a temporary name beside it and renamed into place only
// when the whole body arrived with a 2xx status, so a failed try never leaves a partial
// file. False for an empty address or one that is not http/https.
bool DownloadUrlToFile(int attempts, std::string_view url, std::string_view path);

// Time limits of one attempt.
constexpr long kDownloadConnectTimeoutMs = 10000;
constexpr long kDownloadStallSeconds = 30;  // abort when under 1 byte/s this long
constexpr long kDownloadTotalTimeoutMs = 1800000;

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::DownloadUrlToFile;
}  // namespace Utility
