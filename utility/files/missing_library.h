#pragma once
// What a library opened at first use says when it cannot be used: one line in the log and on
// the standard error, naming the library and what goes without it.

#include <cstdio>
#include <string>

#include "base/log_thread.h"

namespace Utility {

inline void ReportMissingLibrary(const char* name, const char* without) {
  const std::string line = std::string(name) + " cannot be opened: " + without;
  Base::CLogThread::Write(Base::CLogThread::kError, line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace Utility
