// An updater program for the tests of the lobby's update client: a "Novate" script in a
// program folder that runs the test centre's updater peer (tests/peers/gamecentre/
// updater.py). The peer reads its commands from a FIFO the test writes to and appends its
// events to a log file the test reads; each start is recorded with its arguments. The
// peer ends when the lobby closes the channel, as the updater does.
//
// One thread uses an object at a time.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class UpdaterStandIn {
 public:
  UpdaterStandIn() = default;
  ~UpdaterStandIn();
  UpdaterStandIn(const UpdaterStandIn&) = delete;
  UpdaterStandIn& operator=(const UpdaterStandIn&) = delete;

  // Writes `programFolder` + "Novate" and the FIFO. False on failure. With
  // `endsWhenAskedToClose` the peer ends on the lobby's close request, as the updater does;
  // otherwise it stays until the lobby closes its end.
  bool Install(const std::string& programFolder, bool endsWhenAskedToClose = false);

  // A command line for the running peer.
  void Command(const std::string& line);
  // The next event line beginning with `prefix` after the last line this returned; empty
  // when none came within `timeout`. `pump` runs between looks (the lobby's queue).
  std::string WaitFor(const std::string& prefix, const std::function<void()>& pump,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Every event line so far.
  std::vector<std::string> Lines() const;
  // One line per start: the program's path and its arguments.
  std::vector<std::string> Starts() const;

 private:
  std::string folder_;
  int fifo_ = -1;
  size_t cursor_ = 0;
};

// Lower-case hex of the bytes of `text` ("-" when empty), as the peer prints texts.
std::string HexText(const std::string& text);

}  // namespace testsupport
