// A display that takes connections and never answers, for the tests of what the programs do
// with one: a listener on the abstract socket Xlib tries first for the display ":N" (the
// one an X server of that number would listen on), which accepts, reads each client's
// setup request and writes nothing; or, refusing, the name bound with no listener, so that
// each connection is refused. The number is free when it is taken: no X server's socket or
// lock file of that number, and the abstract name is ours once bound (a server started
// later on the number finds it taken).
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SilentDisplay {
 public:
  SilentDisplay() = default;
  ~SilentDisplay();
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;

  // Takes a free display number and listens (or, `refusing`, refuses every connection);
  // false when none could be had.
  bool Start(bool refusing = false);
  // The display name for $DISPLAY (":N").
  const std::string& Name() const { return name_; }
  // How many clients have sent their setup request so far (any thread).
  int Waiting() const { return waiting_.load(); }

 private:
  void Serve();

  std::string name_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> waiting_{0};
  std::thread thread_;
};

}  // namespace testsupport
