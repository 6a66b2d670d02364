#pragma once
// What a library opened at first use says when it cannot be used: one line in the log and on
// the standard error, naming the library (or the function it lacks), what goes without it
// and the Debian package that brings it.

#include <cstdio>
#include <string>

#include "base/log_thread.h"
#include "platform/lazy_library.h"

namespace Utility {

inline void ReportMissingLibrary(const platform::LibraryProblem& problem, const char* without) {
  const std::string line = platform::MissingLibraryLine(problem, without);
  Base::CLogThread::Write(Base::CLogThread::kError, line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace Utility
