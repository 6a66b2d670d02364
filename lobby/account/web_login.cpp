#include "lobby/account/web_login.h"

#include <json/json.h>

#include <algorithm>

#include "base/log_thread.h"
#include "platform/clock.h"
#include "platform/ui/message_queue.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/xor_scrambler.h"

CWebLogin::CWebLogin(Report report, const Utility::HttpOptions& http)
    : Base::CThread(std::string()), report_(std::move(report)), http_(http) {
  http_.cancel = &cancel_;
}

CWebLogin::~CWebLogin() {
  // A worker that outlives its object would report through freed members; wait for it.
  if (!Shutdown(500))
    Stop(Base::CEvent::kInfinite);
}

CWebLogin::Report CWebLogin::PostTo(platform::WindowHandle window) {
  return [window](const WebLoginAnswer& answer) {
    // The answer travels as a task that owns it; on the window's thread it becomes message
    // 2424 with the link valid for the length of the call. No window: nothing happens.
    platform::PostTask(window, [window, answer] {
      const auto wparam = static_cast<platform::WParam>(static_cast<int64_t>(answer.status));
      platform::SendMessage(window, WM_LOBBY_WEBLOGIN, wparam,
                            reinterpret_cast<platform::LParam>(answer.link.c_str()));
    });
  };
}

std::string CWebLogin::LinkOf(platform::LParam lparam) {
  const char* link = reinterpret_cast<const char*>(lparam);
  return link ? std::string(link) : std::string();
}

void CWebLogin::SetUrl(const std::string& url) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    pending_ = url;
  }
  wake_.notify_all();
}

bool CWebLogin::Shutdown(uint64_t timeoutMs) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  cancel_.store(true, std::memory_order_release);
  wake_.notify_all();
  return Stop(timeoutMs);
}

bool CWebLogin::TakeUrl(std::string* url) {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    if (quit_ || !IsRunning())
      return false;
    if (!pending_.empty()) {
      *url = std::move(pending_);
      pending_.clear();
      return true;
    }
    platform::GetClock().WaitFor(guard, wake_, kPollMs,
                                 [this] { return quit_ || !pending_.empty(); });
  }
}

int CWebLogin::Run() {
  std::string url;
  while (TakeUrl(&url)) {
    const Utility::HttpResponse response = Utility::HttpGet(url, http_);
    url.clear();
    if (cancel_.load(std::memory_order_acquire))
      break;
    // Whatever the answer does to the reader, the attempt gets its report and the worker
    // lives on for the next login.
    WebLoginAnswer answer{kStatusFailed, std::string()};
    try {
      answer = ReadAnswer(response);
    } catch (const std::exception& e) {
      Base::CLogThread::Writef(Base::CLogThread::kError, "CWebLogin::Run unreadable answer: %s",
                               e.what());
    }
    Base::CLogThread::Writef(Base::CLogThread::kDebug, "CWebLogin::Run status = %d", answer.status);
    if (report_)
      report_(answer);
  }
  return 0;
}

WebLoginAnswer CWebLogin::ReadAnswer(const Utility::HttpResponse& response) {
  const WebLoginAnswer failed{kStatusFailed, std::string()};
  if (!response.ok || response.status >= 400)
    return failed;
  Json::CharReaderBuilder builder;
  // The answer is one flat object; deeper nesting is refused before it can exhaust the stack.
  builder.settings_["stackLimit"] = kMaxJsonDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  const char* begin = response.body.data();
  try {
    if (!reader->parse(begin, begin + response.body.size(), &root, &errors) || !root.isObject())
      return failed;
  } catch (const std::exception&) {
    return failed;  // the reader throws when the nesting passes its limit
  }
  const Json::Value& object = root;  // reading through a const value adds no members
  const Json::Value& status = object["status"];
  if (!status.isInt())
    return failed;
  WebLoginAnswer answer{status.asInt(), std::string()};
  if (!object.isMember("url"))
    return answer.status == 0 ? failed : answer;  // an acceptance must say where to go
  const Json::Value& url = object["url"];
  if (!url.isString())
    return failed;
  std::string decoded = Base64Decode(url.asString());
  decoded.resize(std::min(decoded.size(), kMaxLink));
  answer.link.assign(decoded.size(), '\0');
  XorBuffer(decoded.size(), answer.link.data(), decoded.data(), SCRAMBLE_KEY);
  // The link is text: it ends at its first zero byte.
  answer.link.resize(std::min(answer.link.size(), answer.link.find('\0')));
  return answer;
}
