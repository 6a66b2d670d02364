// Processes of our own programs: where the running program lives, starting another of our
// programs, finding and ending a running one, and the single-instance lock.
//
// A process is only ever found or ended when its executable lies in our own program
// folder: a name such as "Splashy" never reaches a stranger's process that happens to carry
// it. Names given as "X.exe" look for "X" (our programs have no extension).
//
// Every function is safe to call from any thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The full path of the running executable ("/opt/gc/bin/Lobby"); empty when unknown.
std::string ExecutablePath();
// The folder of the running executable with a trailing '/'.
std::string ExecutableFolder();

// The per-user folder of runtime files (locks, sockets): $XDG_RUNTIME_DIR/gamecentre/ when
// that variable names a folder, else .cache/gamecentre-run/ in the home folder (never a
// folder of a shared place such as /tmp, where another user could make it first). Created
// with mode 0700 when missing; an existing one must be a real folder (never a link) owned by
// us that others cannot write to; one others can only read or enter is closed again (mode
// 0700). Returns the path with a trailing '/', or empty when no safe folder can be had.
// Any thread.
std::string UserRuntimeFolder();

// The name a program looks for: "Splashy.exe" -> "Splashy"; other names unchanged.
std::string StripExeSuffix(std::string_view name);

// Whether a started program lives on when we end. A program that belongs to us (a game
// program, the wait screen) ends with us, by quit, restart or crash: the kernel kills it
// when the thread that started it ends, so start such programs from a thread that lives as
// long as the process (the user-interface thread). The updater, a restarted lobby and a
// browser must outlive us.
enum class ChildLifetime { kOutlivesUs, kEndsWithUs };

// Starts `program` (a full path) with `args` as its argument vector (no shell, no
// splitting: each argument reaches the program byte for byte). The child gets the
// caller's environment and no inherited descriptors beyond 0-2 that are marked
// close-on-exec. Returns the child's id, or 0 when it could not be started.
// A started child must be reaped: either call WaitProcess or DetachProcess.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   ChildLifetime lifetime = ChildLifetime::kOutlivesUs);
// Starts like StartProcess and reaps the child in the background (the shell "open" form:
// nobody reads its exit code). Returns the child's id or 0.
pid_t StartDetachedProcess(const std::string& program, const std::vector<std::string>& args,
                           ChildLifetime lifetime = ChildLifetime::kOutlivesUs);
// Waits up to `timeoutMs` of real time for a child started by StartProcess to end and
// returns its exit code (128 + signal when a signal ended it); nullopt on time-out or
// when `pid` is not our child.
std::optional<int> WaitProcess(pid_t pid, int timeoutMs);

// The executable of process `pid` ("/proc/<pid>/exe"); empty when it cannot be read
// (ended, a zombie, or another user's).
std::string ProcessExecutable(pid_t pid);

// The first running process, in ascending id order, whose executable lies directly in
// `folder` (default: ExecutableFolder()) and whose file name contains `name` with any
// ".exe" suffix removed (case-sensitive). 0 when none.
pid_t FindProcessByName(std::string_view name);
pid_t FindProcessByName(std::string_view name, const std::string& folder);

// FindProcessByName for several names with one look through the running processes: the
// id found for each name, in the order of `names` (0 for a name none matches).
std::vector<pid_t> FindProcessesByName(const std::vector<std::string_view>& names,
                                       const std::string& folder);

// The executable file names of all running processes, in ascending id order. A process
// whose executable cannot be read is listed by its command name.
std::vector<std::string> ListProcessNames();

// Asks process `pid` to end (SIGTERM; our programs answer it by exiting with code 0),
// but only when its executable lies directly in `folder` (default ExecutableFolder()).
// True when the signal was sent.
bool TerminateOurProcess(pid_t pid);
bool TerminateOurProcess(pid_t pid, const std::string& folder);
// FindProcessByName + TerminateOurProcess. True when one was found and signalled.
bool TerminateProcessByName(std::string_view name);
bool TerminateProcessByName(std::string_view name, const std::string& folder);

// A program we started, held by a process descriptor: whether it still runs is known
// without a look through /proc, and a later process that took its id is never mistaken
// for it. It is reaped in the background like StartDetachedProcess's.
// Not thread-safe: one owner thread.
class StartedProgram {
 public:
  StartedProgram() = default;
  ~StartedProgram() { Forget(); }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Starts `program` as StartDetachedProcess does and holds it, forgetting an earlier one.
  // True when it started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             ChildLifetime lifetime = ChildLifetime::kOutlivesUs);
  // True while the held program runs.
  bool IsRunning() const;
  // Asks the held program to end (SIGTERM) and forgets it. True when the signal was sent.
  bool Terminate();
  // Lets go of the held program (it runs on).
  void Forget();

 private:
  int fd_ = -1;
};

// Makes SIGTERM end this process at once with exit code 0, the way our programs are
// ended from outside. Call once at program start, before other threads exist.
void ExitZeroOnTerminate();
// Ends this process at once with `code`, running no destructors or exit handlers
// (a terminated process). Standard output and error are flushed first.
[[noreturn]] void ExitProcessNow(int code);

// A per-user named lock that the kernel releases when the process ends: only one process
// of the user can hold a given name at a time. The name may be GBK text.
// Not thread-safe: one owner thread.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock() { Release(); }
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  enum class Result {
    kAcquired,
    kHeldElsewhere,  // another process (or another object of this process) holds it
    kUnavailable,    // no lock file can be had: no safe runtime folder, or the file fails
  };
  // Takes the lock of `name` when it is free.
  Result TryAcquire(std::string_view name);
  // TryAcquire(name) == kAcquired.
  bool Acquire(std::string_view name) { return TryAcquire(name) == Result::kAcquired; }
  // Gives the lock up (no-op when not held).
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

  // Whether another process holds the lock of `name` now, found out without taking it
  // (a try would make that process's own Acquire fail while it starts).
  static bool IsHeldElsewhere(std::string_view name);

  // The lock file used for `name` (in UserRuntimeFolder()); empty when there is none.
  static std::string LockPathFor(std::string_view name);
  // Why the last TryAcquire gave kUnavailable, for the log and the player (system text,
  // UTF-8); empty otherwise.
  const std::string& FailureReason() const { return failure_; }
  // The system's error number of that failure; 0 when no private runtime folder could be
  // made (there was no file to try).
  int FailureError() const { return failureError_; }

 private:
  int fd_ = -1;
  std::string failure_;
  int failureError_ = 0;
};

}  // namespace platform
