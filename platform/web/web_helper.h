// The browser program of the web views: one process serves every view of the lobby, spoken
// to over a socket pair (web_channel.h). It is started for the first view that opens a page
// and ended when the last view holding it lets it go. A reader thread sorts the frames the
// browser sends by view and wakes each view with kMsgWebFrames; the view takes them on its
// own thread. When the browser ends (or crashes) every open view is woken and finds
// Ended(): it takes the browser again from Shared(), which starts a new one.
//
// Created, used and destroyed on the user-interface thread; the reader thread only touches
// the views' frame lists under the lock.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/types.h"
#include "platform/web/web_channel.h"

namespace platform::web {

class WebHelper {
 public:
  // Why Shared() gave no browser. kMissing is given once for a program path (until the
  // program is found there again), kStillMissing after that: the caller says it once.
  enum class Refusal { kNone, kMissing, kStillMissing, kNotStarted, kEndingTooOften };

  // The running browser of `program` on `display`, or a new one when there is none or it
  // ended. With `afterEnd` (a view restarting the browser on its own after it ended) no
  // new one is started once kMaxEndsPerMinute browsers ended within a minute: a browser
  // that dies at once would otherwise be restarted for ever. Null when none can be had,
  // `why` telling the reason.
  static std::shared_ptr<WebHelper> Shared(const std::string& program, const std::string& display,
                                           bool afterEnd, Refusal* why);
  static constexpr int kMaxEndsPerMinute = 3;

  ~WebHelper();
  WebHelper(const WebHelper&) = delete;
  WebHelper& operator=(const WebHelper&) = delete;

  // Opens a view embedded in the X window `nativeWindow`, whose frames wake `view`; its
  // number, 0 when the browser is gone.
  int32_t Open(WindowHandle view, uint64_t nativeWindow, int32_t flags);
  // Closes the view: frames the browser still sends for it are dropped.
  void Close(int32_t number);

  // False when the browser is gone. A frame that does not fit the channel is not sent.
  bool Send(const Frame& frame);
  // The frames received for the view since the last call.
  std::vector<Frame> TakeFrames(int32_t number);
  // True once the browser closed its end (ended or crashed).
  bool Ended();
  pid_t Pid() const { return pid_; }

 private:
  WebHelper(int fd, pid_t pid, std::string program, std::string display);
  void Read();

  struct ViewFrames {
    WindowHandle view = kNoWindow;
    std::vector<Frame> frames;
  };

  int fd_;
  pid_t pid_;
  std::string program_;
  std::string display_;
  int32_t nextNumber_ = 1;
  std::mutex mutex_;
  std::map<int32_t, ViewFrames> views_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace platform::web
