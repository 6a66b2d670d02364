// Helpers of the tests of dated file trees (recordings, screenshots): a private folder that
// goes with the test, and a local moment.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <string>

#include "tests/support/command_output.h"

namespace testsupport {

// A fresh folder under /tmp, removed with its contents when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()))
      path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty())
      CommandOutput("rm -rf '" + path_ + "'");
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when the folder could not be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The local time `year`-`month`-`day` `hour`:`minute`:`second`.
inline std::tm LocalMoment(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace testsupport
