#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/child_reaper.h"
#include "platform/encoding.h"

extern char** environ;

namespace platform {
namespace {

std::string ReadLink(const std::string& path) {
  char buf[PATH_MAX];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0)
    return {};
  return std::string(buf, size_t(n));
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The canonical form of a folder with a trailing '/', so that it compares with the
// folders the kernel reports for executables; empty when it does not exist.
std::string CanonicalFolder(const std::string& folder) {
  if (folder.empty())
    return {};
  char buf[PATH_MAX];
  if (!realpath(folder.c_str(), buf))
    return {};
  std::string out(buf);
  if (out.back() != '/')
    out += '/';
  return out;
}

// Process ids listed in /proc, ascending.
std::vector<pid_t> ListPids() {
  std::vector<pid_t> pids;
  DIR* dir = opendir("/proc");
  if (!dir)
    return pids;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long v = strtol(e->d_name, &end, 10);
    if (end && *end == '\0' && v > 0)
      pids.push_back(pid_t(v));
  }
  closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

int PidfdOpen(pid_t pid) {
  return int(syscall(SYS_pidfd_open, pid, 0));
}

// Ensures `path` is a folder owned by us and closed to everyone else.
// A real folder (lstat: a link planted by someone else is not ours) owned by us and closed
// to others. One others could only read or enter is closed again; one others could write
// to is refused, since it may already hold their files.
bool MakePrivateFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  if ((st.st_mode & 022) != 0)
    return false;
  return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

// $HOME when it names a folder of ours, else the password database's home of our user.
std::string HomeFolder() {
  const char* home = getenv("HOME");
  std::string folder = home && *home == '/' ? home : "";
  if (folder.empty()) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir == '/')
      folder = found->pw_dir;
  }
  struct stat st;
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != geteuid())
    return {};
  return folder;
}

// The argument vector of a start: the program, its arguments, the end mark.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Locks and sockets of ours must not live on in the child (a wait screen holding the
  // lobby's single-instance lock would block the next lobby).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// What a tied child needs before its exec, and what it reports back.
struct TiedStart {
  const char* program;
  char* const* argv;
  pid_t parent;
  int error;  // set by the child when it could not run the program
};

// The tied child's side: runs on its own small stack in the parent's memory (which it must
// not change beyond `error`) until the exec replaces it. Only system calls from here on.
int RunTied(void* arg) {
  auto* start = static_cast<TiedStart*>(arg);
  // The signal handlers are the child's own copy: back to the defaults before any signal
  // is let through (the parent blocked them all around the start).
  struct sigaction dflt;
  std::memset(&dflt, 0, sizeof dflt);
  dflt.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    sigaction(sig, &dflt, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The parent may have ended before the signal was asked for: then end at once.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != start->parent) {
    start->error = ESRCH;
    _exit(127);
  }
  // Our descriptors (locks, sockets) must not live on in the child.
  syscall(SYS_close_range, 3u, ~0u, 0u);
  execve(start->program, start->argv, environ);
  start->error = errno != 0 ? errno : ENOEXEC;
  _exit(127);
}

// Spawn for a child that the kernel kills when the starting thread ends (the parent-death
// signal, which no spawn attribute sets). Started the way posix_spawn starts a child: it
// shares our memory and we wait until it has run its exec (or failed to), so nothing of
// this large process is copied, where a fork copied its page tables on the caller's thread.
pid_t SpawnTied(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);
  constexpr size_t kStack = 64 * 1024;
  void* stack =
      mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED)
    return 0;
  TiedStart start{program.c_str(), argv.data(), getpid(), 0};
  // No handler of ours may run in the child before it has put the defaults back.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  const pid_t pid =
      clone(RunTied, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  munmap(stack, kStack);
  if (pid <= 0)
    return 0;
  if (start.error != 0) {  // the exec failed: the child has ended
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
  }
  return pid;
}

void OnTerminate(int) {
  _exit(0);
}

}  // namespace

std::string ExecutablePath() {
  // The program's file does not change while it runs: asked once.
  static const std::string path = ReadLink("/proc/self/exe");
  return path;
}

std::string ExecutableFolder() {
  return FolderOf(ExecutablePath());
}

std::string UserRuntimeFolder() {
  std::string base;
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (xdg && *xdg && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) {
    base = std::string(xdg) + "/gamecentre";
  } else {
    // No runtime folder of the session: one under the home folder, which is ours alone.
    // A fixed name in the shared temporary folder could be made first by another user.
    const std::string home = HomeFolder();
    if (home.empty())
      return {};
    const std::string cache = home + "/.cache";
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
      return {};
    base = cache + "/gamecentre-run";
  }
  if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
    return {};
  if (!MakePrivateFolder(base))
    return {};
  return base + "/";
}

std::string StripExeSuffix(std::string_view name) {
  constexpr std::string_view kExe = ".exe";
  if (name.size() > kExe.size()) {
    std::string_view tail = name.substr(name.size() - kExe.size());
    bool same = std::equal(tail.begin(), tail.end(), kExe.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (same)
      return std::string(name.substr(0, name.size() - kExe.size()));
  }
  return std::string(name);
}

pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                   ChildLifetime lifetime) {
  if (program.empty())
    return 0;
  return lifetime == ChildLifetime::kEndsWithUs ? SpawnTied(program, args) : Spawn(program, args);
}

pid_t StartDetachedProcess(const std::string& program, const std::vector<std::string>& args,
                           ChildLifetime lifetime) {
  pid_t pid = StartProcess(program, args, lifetime);
  if (pid > 0)
    ReapWhenEnded(pid);
  return pid;
}

bool StartedProgram::Start(const std::string& program, const std::vector<std::string>& args,
                           ChildLifetime lifetime) {
  Forget();
  const pid_t pid = StartProcess(program, args, lifetime);
  if (pid <= 0)
    return false;
  // Opened before the reaper can collect the child, so the descriptor is the child's.
  fd_ = PidfdOpen(pid);
  ReapWhenEnded(pid);
  return true;
}

bool StartedProgram::IsRunning() const {
  if (fd_ < 0)
    return false;
  // The descriptor turns readable when the process ends.
  pollfd p{fd_, POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, 0);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

bool StartedProgram::Terminate() {
  const bool sent = IsRunning() && syscall(SYS_pidfd_send_signal, fd_, SIGTERM, nullptr, 0) == 0;
  Forget();
  return sent;
}

void StartedProgram::Forget() {
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
}

std::optional<int> WaitProcess(pid_t pid, int timeoutMs) {
  if (pid <= 0)
    return std::nullopt;
  int fd = PidfdOpen(pid);
  if (fd < 0)
    return std::nullopt;
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  close(fd);
  if (rc <= 0)
    return std::nullopt;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid)
    return std::nullopt;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return std::nullopt;
}

std::string ProcessExecutable(pid_t pid) {
  if (pid <= 0)
    return {};
  return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

pid_t FindProcessByName(std::string_view name) {
  return FindProcessByName(name, ExecutableFolder());
}

pid_t FindProcessByName(std::string_view name, const std::string& folder) {
  return FindProcessesByName({name}, folder).front();
}

std::vector<pid_t> FindProcessesByName(const std::vector<std::string_view>& names,
                                       const std::string& folder) {
  std::vector<pid_t> found(names.size(), 0);
  std::vector<std::string> wanted;
  for (std::string_view name : names)
    wanted.push_back(StripExeSuffix(name));
  std::string dir = CanonicalFolder(folder);
  if (dir.empty())
    return found;
  size_t left =
      std::count_if(wanted.begin(), wanted.end(), [](const std::string& w) { return !w.empty(); });
  for (pid_t pid : ListPids()) {
    if (left == 0)
      break;
    std::string exe = ProcessExecutable(pid);
    if (exe.empty() || FolderOf(exe) != dir)
      continue;
    const std::string file = FileNameOf(exe);
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (found[i] == 0 && !wanted[i].empty() && file.find(wanted[i]) != std::string::npos) {
        found[i] = pid;
        --left;
      }
    }
  }
  return found;
}

std::vector<std::string> ListProcessNames() {
  std::vector<std::string> names;
  for (pid_t pid : ListPids()) {
    std::string exe = ProcessExecutable(pid);
    if (!exe.empty()) {
      names.push_back(FileNameOf(exe));
      continue;
    }
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string line;
    if (comm && std::getline(comm, line) && !line.empty())
      names.push_back(line);
  }
  return names;
}

bool TerminateOurProcess(pid_t pid) {
  return TerminateOurProcess(pid, ExecutableFolder());
}

bool TerminateOurProcess(pid_t pid, const std::string& folder) {
  std::string dir = CanonicalFolder(folder);
  if (pid <= 0 || pid == getpid() || dir.empty())
    return false;
  // Hold the process by a descriptor while we look at it, so that the signal cannot reach
  // another process that took over the id in between.
  int fd = PidfdOpen(pid);
  if (fd < 0)
    return false;
  bool sent = false;
  std::string exe = ProcessExecutable(pid);
  if (!exe.empty() && FolderOf(exe) == dir) {
    sent = syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0) == 0;
  }
  close(fd);
  return sent;
}

bool TerminateProcessByName(std::string_view name) {
  return TerminateProcessByName(name, ExecutableFolder());
}

bool TerminateProcessByName(std::string_view name, const std::string& folder) {
  pid_t pid = FindProcessByName(name, folder);
  return pid > 0 && TerminateOurProcess(pid, folder);
}

void ExitZeroOnTerminate() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
}

void ExitProcessNow(int code) {
  std::fflush(nullptr);
  _exit(code);
}

std::string SingleInstanceLock::LockPathFor(std::string_view name) {
  std::string folder = UserRuntimeFolder();
  if (folder.empty() || name.empty())
    return {};
  std::string file = GbkToUtf8(name);
  // The name is one path component whatever it holds.
  std::replace(file.begin(), file.end(), '/', '_');
  if (file == "." || file == "..")
    file = "_" + file;
  return folder + file + ".lock";
}

bool SingleInstanceLock::IsHeldElsewhere(std::string_view name) {
  const std::string path = LockPathFor(name);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return false;
  // /proc/locks lists every lock as "<n>: FLOCK ADVISORY WRITE <pid> <maj>:<min>:<inode> ...",
  // device numbers in hex; waiters are marked "->" and hold nothing.
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, file;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
      continue;
    if (!(fields >> advisory >> mode >> pid >> file) || pid == long(getpid()))
      continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 &&
        major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino)
      return true;
  }
  return false;
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(std::string_view name) {
  failure_.clear();
  failureError_ = 0;
  if (fd_ >= 0)
    return Result::kAcquired;
  std::string path = LockPathFor(name);
  if (path.empty()) {
    failure_ = "no private runtime folder can be made";
    return Result::kUnavailable;
  }
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failureError_ = errno;
    failure_ = path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      return Result::kHeldElsewhere;
    failureError_ = error;
    failure_ = path + ": " + std::strerror(error);
    return Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kAcquired;
}

void SingleInstanceLock::Release() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
