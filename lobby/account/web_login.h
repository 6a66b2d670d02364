// CWebLogin: one web-login worker. The main window owns one per configured web-login link;
// when the player logs in it hands each worker its complete address (link + token) with
// SetUrl. The worker fetches the address, reads the JSON answer {"status", "url"}, turns the
// Base64 "url" back into the plain link of the player's configuration package and reports
// status and link to the main window as WM_LOBBY_WEBLOGIN (2424).
//
// Every attempt gets exactly one report, so the main window can count failures: an answer
// that does not arrive (refused connection, time-out), is no JSON object, or lacks "status"
// (or "url" with status 0), or holds them with other JSON types, is reported with
// kStatusFailed. A refusal by the service keeps its own non-zero status.
//
// The address holds the player's token: neither it nor the link is written to the log.
//
// Threads: SetUrl and Shutdown from the user-interface thread (any thread but the worker);
// the report runs on the worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "base/thread.h"
#include "platform/ui/types.h"
#include "utility/web/http.h"

// The message the workers report with: wParam = status, lParam = the link, a NUL-terminated
// text valid during the call (CWebLogin::LinkOf reads it).
inline constexpr uint32_t WM_LOBBY_WEBLOGIN = 2424;

// What one answer says.
struct WebLoginAnswer {
  int status = 0;    // 0: accepted; the service's refusal code; kStatusFailed
  std::string link;  // the plain link (at most kMaxLink bytes); empty unless given
  friend bool operator==(const WebLoginAnswer&, const WebLoginAnswer&) = default;
};

class CWebLogin : public Base::CThread {
 public:
  // The status of an attempt that got no usable answer.
  static constexpr int kStatusFailed = -1;
  // The longest link passed on; a longer one is cut.
  static constexpr size_t kMaxLink = 1023;
  // The deepest nesting of arrays and objects read in an answer (a real one has 1).
  static constexpr int kMaxJsonDepth = 64;
  // How long the worker waits between looks at its pending address when nothing wakes it.
  static constexpr uint64_t kPollMs = 100;

  // Called on the worker thread once per fetched address.
  using Report = std::function<void(const WebLoginAnswer& answer)>;

  explicit CWebLogin(Report report, const Utility::HttpOptions& http = Utility::HttpOptions());
  // Shuts the worker down (see Shutdown).
  ~CWebLogin() override;

  // A report that hands the answer to `window`'s thread, where it arrives as
  // WM_LOBBY_WEBLOGIN: wParam = status, lParam = the link, valid during the call. When the
  // window is gone, the answer is dropped.
  static Report PostTo(platform::WindowHandle window);
  // The link carried by a WM_LOBBY_WEBLOGIN (empty for a null lParam).
  static std::string LinkOf(platform::LParam lparam);

  // Replaces the pending address: only the latest address not yet taken is fetched.
  void SetUrl(const std::string& url);

  // Ends the worker: a transfer in flight is abandoned, then the thread is waited for up to
  // `timeoutMs` of the process clock. True when it ended.
  bool Shutdown(uint64_t timeoutMs = 500);

  // Reads a response of the web login service. Pure; exposed for tests.
  static WebLoginAnswer ReadAnswer(const Utility::HttpResponse& response);

  int Run() override;

 private:
  // Waits for a pending address; false when the worker is to end.
  bool TakeUrl(std::string* url);

  const Report report_;
  Utility::HttpOptions http_;
  std::mutex lock_;  // guards pending_ and quit_
  std::condition_variable wake_;
  std::string pending_;
  bool quit_ = false;
  std::atomic<bool> cancel_{false};
};
