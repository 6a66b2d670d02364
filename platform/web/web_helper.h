// The browser program of a web view: started for one native window, spoken to over a
// socket pair (web_channel.h). A reader thread collects the frames the browser sends and
// wakes the view with kMsgWebFrames; the view takes them on its own thread.
//
// Created, used and destroyed on the view's user-interface thread; the reader thread only
// touches the frame list under its lock.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/types.h"
#include "platform/web/web_channel.h"

namespace platform::web {

struct HelperOptions {
  std::string program;        // full path of the browser program
  std::string display;        // the X display of the native window
  uint64_t nativeWindow = 0;  // the X window the browser embeds itself in
  bool scriptBridge = false;  // window.external for the page
  bool scrollBars = true;
};

class WebHelper {
 public:
  // Starts the browser; `view` receives kMsgWebFrames whenever frames wait. Null when the
  // program cannot be started.
  static std::unique_ptr<WebHelper> Start(const HelperOptions& options, WindowHandle view);
  ~WebHelper();
  WebHelper(const WebHelper&) = delete;
  WebHelper& operator=(const WebHelper&) = delete;

  // False when the browser is gone.
  bool Send(const Frame& frame);
  // The frames received since the last call.
  std::vector<Frame> TakeFrames();
  // True once the browser closed its end (ended or crashed).
  bool Ended();

 private:
  WebHelper(int fd, pid_t pid, WindowHandle view);
  void Read();

  int fd_;
  pid_t pid_;
  WindowHandle view_;
  std::mutex mutex_;
  std::vector<Frame> frames_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace platform::web
