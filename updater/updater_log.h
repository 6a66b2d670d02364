// The updater's own text log, independent of the lobby's log writer: one file per run in
// the current directory, one line per message, each with a header of process, thread,
// time, tick count, severity and source position. Lines below the threshold are dropped;
// logging failures are silent.
//
// Any thread may log: the header is built in the caller's LogMessage, the file is opened and
// written under one process-wide lock, so lines of different threads never interleave.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

enum LogSeverity { LOG_INFO = 0, LOG_WARNING = 1, LOG_ERROR = 2, LOG_FATAL = 3 };

// The longest log file name taken, in bytes.
inline constexpr size_t kMaxLogPath = 259;

// Closes an open log file, takes `fileName` (relative names lie in the current directory)
// and deletes an existing file of that name. The file is opened at the first written line.
// A name longer than kMaxLogPath is refused: no file is deleted and no line is written.
void InitLogging(std::string_view fileName);
// Which header items the lines carry (only the time stamp until this is called).
void SetLogHeaderItems(bool processId, bool threadId, bool timeStamp, bool tickCount);
// Lines whose severity is below `level` (signed comparison) are dropped.
void SetLogThreshold(int level);
// Reads Config.ini [DEBUG] Level (default 2) from `configPath` and sets it as the threshold.
void SetLogThresholdFromConfig(std::string_view configPath);
// Opens the log file when it is not open yet (created when missing, appended to). True when
// it is open.
bool OpenLogFile();

// One line: the constructor writes the header into stream(), the caller appends its
// message, the destructor writes the line.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity = LOG_INFO);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  std::ostream& stream() { return stream_; }

 private:
  LogSeverity severity_;
  std::ostringstream stream_;
};

#define NOVATE_LOG(severity) LogMessage(__FILE__, __LINE__, LOG_##severity).stream()
