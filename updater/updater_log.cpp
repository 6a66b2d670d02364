/*
 * Gathers each log message in its own stream and writes it as one line when the message object
 * dies. Settings and the open file sit in one process-wide LogState, and code that touches it
 * holds its lock. The constructor copies the header flags, and the destructor checks the
 * threshold, opens the file if needed and appends. InitLogging has to give a file name first, or
 * lines are dropped.
 */
#include "updater/updater_log.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <iomanip>
#include <mutex>

#include "platform/files.h"
#include "utility/files/ini_profile.h"

namespace {

struct LogState {
  std::mutex lock;
  std::string fileName;
  FILE* file = nullptr;
  int threshold = 0;
  bool processId = false;
  bool threadId = false;
  bool timeStamp = true;
  bool tickCount = false;
};

LogState& State() {
  // Never deleted, so a static object that logs from its destructor at exit still finds a live
  // mutex.
  static LogState* state = new LogState;  // lives to the end of the process
  return *state;
}

// The caller holds state.lock. A failed open leaves `file` null, so the next message tries again.
bool OpenLocked(LogState& state) {
  if (state.file)
    return true;
  if (state.fileName.empty())
    return false;
  state.file = platform::OpenFile(state.fileName, "ab");
  return state.file != nullptr;
}

uint64_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 12 s and 345678901 ns give 12345.
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

const char* SeverityName(LogSeverity severity) {
  static const char* const kNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};
  int index = int(severity);
  return index >= 0 && index < 4 ? kNames[index] : "INFO";
}

// The source file's name without its folders (either separator).
std::string_view BaseName(const char* file) {
  // A null `file` becomes an empty name, since a string_view must not be built from a null
  // pointer.
  std::string_view name(file ? file : "");
  size_t cut = name.find_last_of("\\/");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

void InitLogging(std::string_view fileName) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.file) {
    std::fclose(state.file);
    state.file = nullptr;
  }
  // A name that does not fit is refused, not cut: a cut name could be another file's, which
  // the fresh start below would delete.
  state.fileName = fileName.size() <= kMaxLogPath ? std::string(fileName) : std::string();
  if (!state.fileName.empty())
    platform::RemoveFile(state.fileName);
}

void SetLogHeaderItems(bool processId, bool threadId, bool timeStamp, bool tickCount) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.processId = processId;
  state.threadId = threadId;
  state.timeStamp = timeStamp;
  state.tickCount = tickCount;
}

void SetLogThreshold(int level) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.threshold = level;
}

void SetLogThresholdFromConfig(std::string_view configPath) {
  // The text is read first to tell a missing or empty entry, which gives 2, from a written 0,
  // which lets INFO through.
  bool present = !IniGetString("DEBUG", "Level", configPath).empty();
  // No lock is held here: SetLogThreshold takes it, and the mutex is not recursive.
  SetLogThreshold(present ? IniGetInt("DEBUG", "Level", configPath) : 2);
}

bool OpenLogFile() {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return OpenLocked(state);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity) : severity_(severity) {
  LogState& state = State();
  bool processId, threadId, timeStamp, tickCount;
  {
    // Copied in one go, so a concurrent SetLogHeaderItems cannot mix old and new flags in one
    // header.
    std::lock_guard<std::mutex> guard(state.lock);
    processId = state.processId;
    threadId = state.threadId;
    timeStamp = state.timeStamp;
    tickCount = state.tickCount;
  }
  stream_ << '[';
  if (processId)
    stream_ << getpid() << ':';
  if (threadId)
    stream_ << long(syscall(SYS_gettid)) << ':';
  if (timeStamp) {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // 5 March, 14:07:09 gives "0305/140709:". setw holds for one item only and is repeated, while
    // the fill character stays set and is put back to a blank for the caller's text.
    stream_ << std::setfill('0') << std::setw(2) << local.tm_mon + 1 << std::setw(2)
            << local.tm_mday << '/' << std::setw(2) << local.tm_hour << std::setw(2) << local.tm_min
            << std::setw(2) << local.tm_sec << ':' << std::setfill(' ');
  }
  if (tickCount)
    stream_ << TickCount() << ':';
  stream_ << SeverityName(severity) << ':' << BaseName(file) << '(' << line << ")] ";
}

LogMessage::~LogMessage() {
  LogState& state = State();
  std::string text = stream_.str();
  text += "\r\n";
  std::lock_guard<std::mutex> guard(state.lock);
  // Tested only now, so a dropped message has still been formatted. LOG_FATAL is just a label:
  // nothing here ends the process.
  if (int(severity_) < state.threshold)
    return;
  if (!OpenLocked(state))
    return;
  std::fseek(state.file, 0, SEEK_END);
  std::fwrite(text.data(), 1, text.size(), state.file);
  // Flushed per line, so a later crash of the process does not lose it in the stdio buffer.
  std::fflush(state.file);
}
