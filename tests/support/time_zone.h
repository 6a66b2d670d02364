// The machine's time zone for the tests whose expectations are local times: a test sets the
// zone it was written for, so that it passes in whatever zone the test program runs.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

// Sets TZ to `zone` (and tzset) while the object lives; the zone before comes back after,
// unset if it was unset. As a test fixture's member it spans SetUp, the test and TearDown.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = getenv("TZ"))
      old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testsupport
