// HTTP transfers over libcurl: a GET whose body comes back as text (the web login) and the
// download of an address into a file (the configuration package).
//
// Only http and https addresses are fetched; every transfer has time-outs, so no caller can
// hang on a silent server. Addresses may carry tokens: they are never written to the log.
//
// Every function is safe to call from any thread; each call uses a handle of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace Utility {

struct HttpOptions {
  long connectTimeoutMs = 30000;  // establishing the connection
  long totalTimeoutMs = 30000;    // the whole transfer
  size_t maxBodyBytes = 1 << 20;  // a longer body fails the transfer
  // When set, the transfer is abandoned soon after the flag turns true (a worker that is
  // asked to stop does not wait out the time-outs).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  bool ok = false;    // the transfer completed (any HTTP status)
  long status = 0;    // the HTTP status code; 0 when no answer came
  std::string body;   // what arrived, also when the transfer failed part-way
  std::string error;  // libcurl's description when !ok
};

// One GET of `url`. Redirects are not followed.
HttpResponse HttpGet(const std::string& url, const HttpOptions& options = HttpOptions());

// Fetches `address` into the file `gbkPath` (replaced; opened through the platform file
// layer). True when the transfer succeeded with an HTTP status below 400. A failed transfer
// leaves what was received in the file. The connection must be made within 30 seconds and
// the transfer is given up when it moves less than one byte a second for 60 seconds, so a
// large file may take as long as it needs while a stalled one does not hang the caller.
bool DownloadFileCurl(const std::string& address, std::string_view gbkPath);

}  // namespace Utility
