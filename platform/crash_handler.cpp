/*
 * Runs one callback when a fatal signal arrives, then lets the default action end the process.
 * InstallCrashHandler prepares ahead what Handler needs: the zone offset, a loaded unwinder, an
 * alternate stack and the callback pointers, which Handler reads through atomics. The callback can
 * then use the Crash helpers, which format into fixed buffers and write straight to a descriptor.
 * RemoveCrashHandler puts the earlier signal actions back, and an installation starts by calling
 * it. The saved actions and the installed flag are plain variables, so installing and removing
 * must not overlap.
 */
#include "platform/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// The callback's whole call chain runs here on the installing thread; CrashWriteReport alone needs
// a 4096-byte read buffer, a line buffer and 64 frame pointers.
constexpr size_t kAltStackSize = 256 * 1024;
constexpr int kMaxFrames = 64;

std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<void*> g_user{nullptr};
std::atomic<long> g_zoneOffset{0};  // seconds east of UTC
// Claimed by the first thread to enter Handler and cleared only by an installation, so later
// crashes do not start a second report.
std::atomic<bool> g_handling{false};
// Entry i belongs to kSignals[i]; the entries count only while g_installed is true.
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
// Allocated by the first installation and reused by later ones; RemoveCrashHandler disables it
// without freeing it.
void* g_altStack = nullptr;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void Handler(int sig, siginfo_t* info, void* context) {
  bool expected = false;
  if (g_handling.compare_exchange_strong(expected, true)) {
    CrashCallback callback = g_callback.load();
    if (callback) {
      CrashInfo crash;
      crash.signal = sig;
      crash.info = info;
      crash.context = context;
      callback(crash, g_user.load());
    }
  } else {
    // Another thread is writing its report; it ends the process when it is done.
    for (;;)
      pause();
  }
  // Hand the signal to the system: with the default action restored, raising it again
  // (it is blocked while this handler runs) ends the process once the handler returns; a
  // fault re-executes its instruction and ends it the same way.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // Counts from 1 March of year 0, which puts the leap day at the end of each counted year. Day 0
  // becomes 719468.
  days += 719468;
  // An era is 400 years, 146097 days. The adjustment makes the truncating division round down for
  // days before the era's start. Day 0 of 1970 gives era 4 and day 135080 within it.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t doe = days - era * 146097;
  // The year within the era: the corrections take out leap days before dividing by 365. Day 135080
  // gives (135080 - 92 + 3 - 0) / 365 = 369, so y is 1969.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five of them in a row span 153 days. Day 306 of the counted
  // year gives month 10, which maps to January.
  int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the counted year that began the March before, so 1969 becomes
  // 1970 here.
  year = int(y + (month <= 2 ? 1 : 0));
}

}  // namespace

bool InstallCrashHandler(CrashCallback callback, void* user) {
  // Without this, g_previous would record Handler itself as the earlier action, and a removal
  // would restore it.
  RemoveCrashHandler();
  // Things that are not safe inside the handler happen now: the zone offset, and the
  // first backtrace (which loads the unwinder).
  tzset();
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  g_zoneOffset.store(local.tm_gmtoff);
  void* frames[2];
  backtrace(frames, 2);

  if (!g_altStack)
    g_altStack = ::operator new(kAltStackSize);
  stack_t stack;
  stack.ss_sp = g_altStack;
  stack.ss_size = kAltStackSize;
  stack.ss_flags = 0;
  sigaltstack(&stack, nullptr);

  // Stored before the first sigaction, so a signal that arrives right after it already finds its
  // callback.
  g_callback.store(callback);
  g_user.store(user);
  g_handling.store(false);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = Handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  bool ok = true;
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kSignals[i], &action, &g_previous[i]) != 0)
      ok = false;
  }
  // Set even after a failure, because RemoveCrashHandler returns at once while it is false and the
  // handlers already replaced would stay.
  g_installed = true;
  if (!ok)
    RemoveCrashHandler();
  return ok;
}

void RemoveCrashHandler() {
  if (!g_installed)
    return;
  for (int i = 0; i < kSignalCount; ++i)
    sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_callback.store(nullptr);
  g_user.store(nullptr);
  // The alternate stack belongs to the calling thread. It is turned off only if it is still the
  // one installed here and is not being run on, as the kernel refuses to change a stack in use.
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack &&
      !(current.ss_flags & SS_ONSTACK)) {
    stack_t off;
    std::memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
}

CrashTime CrashLocalTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  int64_t seconds = int64_t(ts.tv_sec) + g_zoneOffset.load();
  // Rounds down for negative times too: -1 second gives day -1 and a rest of 86399, which is
  // 23:59:59.
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t rest = seconds - days * 86400;
  CrashTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = int(rest / 3600);
  t.minute = int(rest / 60 % 60);
  t.second = int(rest % 60);
  return t;
}

CrashText::CrashText(char* buffer, size_t size) : buffer_(buffer), size_(size) {
  if (size_ > 0)
    buffer_[0] = '\0';
}

// Keeps one byte for the terminator: a buffer of 4 takes "abc", and a fourth character sets
// truncated_. A null text adds nothing.
CrashText& CrashText::Add(const char* text) {
  for (; text && *text; ++text) {
    if (length_ + 1 >= size_) {
      truncated_ = true;
      break;
    }
    buffer_[length_++] = *text;
  }
  if (size_ > 0)
    buffer_[length_] = '\0';
  return *this;
}

CrashText& CrashText::AddInt(int64_t value) {
  char digits[24];
  int n = 0;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart and a signed
  // negation would overflow.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  char text[26];
  int at = 0;
  if (value < 0)
    text[at++] = '-';
  while (n > 0)
    text[at++] = digits[--n];
  text[at] = '\0';
  return Add(text);
}

// Pads with zeros up to `digits`, capped at 16, and never cuts a longer value: 0x1f with 4 digits
// gives "0x001f".
CrashText& CrashText::AddHex(uint64_t value, int digits) {
  static const char kHex[] = "0123456789abcdef";
  char text[20];
  int n = 0;
  char reversed[16];
  do {
    reversed[n++] = kHex[value & 15];
    value >>= 4;
  } while (value > 0 && n < 16);
  while (n < digits && n < 16)
    reversed[n++] = '0';
  int at = 0;
  text[at++] = '0';
  text[at++] = 'x';
  while (n > 0)
    text[at++] = reversed[--n];
  text[at] = '\0';
  return Add(text);
}

bool CrashMakeFolder(const char* path) {
  if (mkdir(path, 0755) == 0)
    return true;
  struct stat st;
  // A folder that exists already counts as success, also one reached through a symbolic link,
  // since stat follows it. Missing parents are not created.
  return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int CrashCreateFile(const char* path) {
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link; O_CLOEXEC
  // keeps the descriptor from a program started later.
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}

bool CrashWrite(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes nothing counts as failure too; otherwise the loop could spin forever.
    if (n <= 0)
      return false;
    text += n;
    length -= size_t(n);
  }
  return true;
}

bool CrashWrite(int fd, const char* text) {
  return CrashWrite(fd, text, strlen(text));
}

// A failed write clears `ok` but does not stop the report, so the later sections are still tried.
// Each piece goes out at once, which lets `line` be reused and keeps what was written if a later
// step faults.
bool CrashWriteReport(int fd, const CrashInfo& crash) {
  char line[256];
  bool ok = true;

  CrashText head(line, sizeof line);
  head.Add("signal ").AddInt(crash.signal).Add(" (").Add(SignalName(crash.signal)).Add(")");
  if (crash.info) {
    head.Add(" code ").AddInt(crash.info->si_code).Add(" address ");
    head.AddHex(reinterpret_cast<uintptr_t>(crash.info->si_addr));
  }
  head.Add("\n");
  ok &= CrashWrite(fd, head.c_str(), head.size());

  CrashText ids(line, sizeof line);
  ids.Add("process ").AddInt(getpid()).Add(" thread ").AddInt(long(syscall(SYS_gettid)));
  ids.Add("\n");
  ok &= CrashWrite(fd, ids.c_str(), ids.size());

  if (crash.context) {
    ok &= CrashWrite(fd, "\nregisters:\n");
#if defined(__x86_64__)
    static const struct {
      const char* name;
      int index;
    } kRegisters[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP},    {"rbp", REG_RBP}, {"rax", REG_RAX},
        {"rbx", REG_RBX}, {"rcx", REG_RCX},    {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"r8", REG_R8},      {"r9", REG_R9},   {"r10", REG_R10},
        {"r11", REG_R11}, {"r12", REG_R12},    {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO},
    };
    const ucontext_t* uc = static_cast<const ucontext_t*>(crash.context);
    for (const auto& r : kRegisters) {
      CrashText reg(line, sizeof line);
      reg.Add(r.name).Add(" ").AddHex(uint64_t(uc->uc_mcontext.gregs[r.index])).Add("\n");
      ok &= CrashWrite(fd, reg.c_str(), reg.size());
    }
#else
    ok &= CrashWrite(fd, "(not recorded on this processor)\n");
#endif
  }

  ok &= CrashWrite(fd, "\nbacktrace:\n");
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  // Writes the symbols directly to the descriptor instead of returning allocated strings; it
  // reports no errors, so `ok` does not cover it.
  backtrace_symbols_fd(frames, count, fd);

  ok &= CrashWrite(fd, "\nmemory map:\n");
  int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps >= 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(maps, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0)
        ok &= CrashWrite(fd, buffer, size_t(n));
    }
    close(maps);
  } else {
    ok = false;
  }
  return ok;
}

bool CrashDebuggerAttached() {
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char buffer[4096];
  // Leaves room for the terminator that strstr needs.
  ssize_t got = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (got <= 0)
    return false;
  buffer[got] = '\0';
  const char* field = std::strstr(buffer, "TracerPid:");
  if (!field)
    return false;
  // Steps over the 10 characters of "TracerPid:". The value is 0 when nobody traces the process,
  // so a first digit from 1 to 9 means a tracer.
  field += 10;
  while (*field == ' ' || *field == '\t')
    ++field;
  return *field >= '1' && *field <= '9';
}

bool CrashStartProgram(const char* program, const char* argument) {
  pid_t child = fork();
  if (child < 0)
    return false;
  if (child == 0) {
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    // Until execve replaces the program, a fault in the child would enter the inherited Handler;
    // during a crash g_handling is already true there, and the child would hang in pause.
    for (int i = 0; i < kSignalCount; ++i)
      sigaction(kSignals[i], &dfl, nullptr);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    execve(program, argv, environ);
    // Leaves without running the exit handlers copied from the parent. The parent has returned
    // true by then or will, so a failed execve does not reach the caller.
    _exit(127);
  }
  return true;
}

}  // namespace platform
