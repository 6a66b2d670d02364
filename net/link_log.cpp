/*
 * Formats one line into a fixed buffer for the process log, cutting text beyond 511 characters.
 */
#include "net/link_log.h"

#include <cstdarg>
#include <cstdio>

#include "base/log_thread.h"

void LinkLogError(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  Base::CLogThread::Write(Base::CLogThread::kError, text);
}
