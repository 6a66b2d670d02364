/*
 * Fetches a web address into a file with libcurl, one blocking attempt after another until one
 * succeeds. Each attempt streams the body into a ".part" file next to the target, and only a
 * completed transfer that also closed cleanly is renamed to the final path.
 */
#include "utility/web/download.h"

#include <curl/curl.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

// libcurl expects the number of bytes taken; a short write returns fewer than it offered, which
// makes it abort the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

bool IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size())
      return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
      if (c != prefix[i])
        return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool DownloadOnce(const std::string& url, std::string_view path) {
  std::string temp = std::string(path) + ".part";
  FILE* file = platform::OpenFile(temp, "wb");
  if (!file)
    return false;
  CURL* curl = curl_easy_init();
  bool ok = false;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the web: no file://, no other protocol, also not through a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or above fail the transfer, so a server's error page is not renamed
    // into place as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kDownloadConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kDownloadTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kDownloadStallSeconds);
    // The newest version, never a cached one.
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    ok = curl_easy_perform(curl) == CURLE_OK;
    // libcurl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
  }
  // Closing flushes buffered data, so a full disk may show only here; it has to come before the
  // rename.
  if (std::fclose(file) != 0)
    ok = false;
  if (ok)
    ok = platform::RenamePath(temp, path) == 0;
  if (!ok)
    platform::RemoveFile(temp);
  return ok;
}

}  // namespace

bool DownloadUrlToFile(int attempts, std::string_view url, std::string_view path) {
  if (url.empty() || path.empty() || !IsWebAddress(url))
    return false;
  // Runs once per process, and its result is kept: after a failed initialisation every later call
  // returns false.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised)
    return false;
  std::string address(url);
  // The pause follows the last failure too: 3 failed attempts sleep 3 times. Zero or fewer
  // attempts return false without a transfer.
  for (int i = 0; i < attempts; ++i) {
    if (DownloadOnce(address, path))
      return true;
    platform::GetClock().Sleep(1000);
  }
  return false;
}
