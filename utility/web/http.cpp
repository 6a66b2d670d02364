#include "utility/web/http.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "platform/files.h"

namespace Utility {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The options every transfer shares: the address, no signals (transfers run on worker
// threads), and no scheme but http and https, also after a redirect.
CURL* NewHandle(const std::string& url) {
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl)
    return nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  return curl;
}

struct BodySink {
  std::string* body;
  size_t limit;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  if (!sink || !data || bytes == 0)
    return 0;
  if (sink->body->size() + bytes > sink->limit)
    return 0;  // makes libcurl end the transfer with an error
  sink->body->append(data, bytes);
  return bytes;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load(std::memory_order_acquire) ? 1 : 0;
}

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpOptions& options) {
  HttpResponse response;
  CURL* curl = NewHandle(url);
  if (!curl) {
    response.error = "no libcurl handle";
    return response;
  }
  BodySink sink{&response.body, options.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (options.cancel) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  curl_easy_cleanup(curl);
  response.ok = code == CURLE_OK;
  if (!response.ok)
    response.error = curl_easy_strerror(code);
  return response;
}

bool DownloadFileCurl(const std::string& address, std::string_view gbkPath) {
  FILE* file = platform::OpenFile(gbkPath, "wb");
  if (!file)
    return false;
  CURL* curl = NewHandle(address);
  if (!curl) {
    std::fclose(file);
    return false;
  }
  // libcurl's own writer puts the bytes into the open file.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  // An error page is no file: a status of 400 or above fails the download.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  const bool closed = std::fclose(file) == 0;
  return code == CURLE_OK && closed;
}

}  // namespace Utility
