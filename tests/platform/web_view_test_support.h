// A parent window for the web view tests: it records the page's messages.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "platform/web/html_view.h"

namespace web_test {

class Parent : public platform::Window {
 public:
  struct Got {
    uint32_t id;
    int32_t code;
    std::string text;
  };
  std::vector<Got> got;
  // Destroyed here, while got and the OnMessage override still exist, so a message sent during
  // Destroy() can still be recorded.
  ~Parent() override { Destroy(); }
  int Count(uint32_t id, int32_t code) const {
    int n = 0;
    for (const Got& g : got)
      n += g.id == id && g.code == code;
    return n;
  }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    // For these two messages l must point to a NUL-terminated string; it is copied, so the record
    // outlives the sender's buffer.
    if (id == platform::web::WM_HTML_MSG || id == platform::web::WM_HTML_TOLOBBY)
      got.push_back({id, int32_t(w), reinterpret_cast<const char*>(l)});
    return 0;
  }
};

}  // namespace web_test
