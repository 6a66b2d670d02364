// The fatal-signal handler behind the crash guard. While installed, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT on any thread run one callback (on an alternate stack for the
// installing thread, so a stack overflow is caught too), after which the signal is raised
// again with its default action: the process ends as it would have without the handler.
//
// The callback runs inside a signal handler in a process in an undefined state: it may use
// only async-signal-safe calls. The helpers below (folder, file, time, report, number
// formatting) are such calls; prepare every path before the crash.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// What the handler knows about the fatal signal.
struct CrashInfo {
  int signal = 0;
  const siginfo_t* info = nullptr;
  const void* context = nullptr;  // the ucontext_t of the interrupted thread
};

using CrashCallback = void (*)(const CrashInfo& crash, void* user);

// Installs the handlers (replacing an earlier installation) and an alternate signal stack
// for the calling thread; captures the local time zone's offset for CrashLocalTime. Call
// from normal code, not from a handler. False when a handler could not be installed.
bool InstallCrashHandler(CrashCallback callback, void* user);
// Restores the handlers that were in place before InstallCrashHandler. Call from the
// thread that installed them.
void RemoveCrashHandler();

// ---- async-signal-safe helpers for the callback

struct CrashTime {
  int year, month, day, hour, minute, second;
};
// The current local time, with the zone offset captured at installation.
CrashTime CrashLocalTime();

// A text built in a caller's fixed buffer; always terminated, cut when full.
class CrashText {
 public:
  CrashText(char* buffer, size_t size);
  CrashText& Add(const char* text);
  CrashText& AddInt(int64_t value);
  // "0x" and `digits` hexadecimal digits (at least), lower case.
  CrashText& AddHex(uint64_t value, int digits = 16);
  const char* c_str() const { return buffer_; }
  size_t size() const { return length_; }
  bool truncated() const { return truncated_; }

 private:
  char* buffer_;
  size_t size_;
  size_t length_ = 0;
  bool truncated_ = false;
};

// Creates one folder (mode 0755); true when a folder is there afterwards.
bool CrashMakeFolder(const char* path);
// Creates or truncates a file for writing; -1 on failure.
int CrashCreateFile(const char* path);
// Writes all of `text`; false on a failed write.
bool CrashWrite(int fd, const char* text, size_t length);
bool CrashWrite(int fd, const char* text);
// True when a debugger traces this process.
bool CrashDebuggerAttached();
// Starts `program` (a full on-disk path) with the one argument `argument`, without a shell
// and without searching for it; the child does not inherit the crash handler. True when
// the child was created.
bool CrashStartProgram(const char* program, const char* argument);
// Writes the report of the crash: signal and its cause, process and thread ids, the
// registers, a backtrace and a copy of /proc/self/maps.
bool CrashWriteReport(int fd, const CrashInfo& crash);

}  // namespace platform
