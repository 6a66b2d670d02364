/*
 * An empty sink tests false, so such parts log through the process-wide writer.
 */
#include "lobby/core/log_sink.h"

#include "base/log_thread.h"

namespace lobby {

void WriteLog(const LogSink& sink, int level, const std::string& line) {
  if (sink)
    sink(level, line);
  else
    Base::CLogThread::Write(level, line.c_str());
}

}  // namespace lobby
