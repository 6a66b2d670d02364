/*
 * Writes a text report and a dump file when the program crashes, then may start a helper program.
 * InstallCrashFilter gathers names, paths and system details into one Prepared object and
 * registers OnCrash. The work is split this way because the lookups and string building may
 * allocate memory or take locks, which a signal handler must not do. In the crash, OnCrash reads
 * only that object and the crash data, and formats its text in buffers on the stack.
 */
#include "updater/crash_report.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/crash_handler.h"
#include "platform/files.h"
#include "platform/process.h"
#include "utility/text/path_text.h"

namespace {

// Everything the handler writes is prepared here, before any crash.
struct Prepared {
  std::string programPath;  // on-disk form
  std::string programName;  // file name without its extension
  std::string fileName;     // file name with its extension
  std::string reportPath;
  std::string dumpPath;
  std::string crashProgram;  // "Crash" beside the program (on-disk form)
  std::string user;
  std::string system;
};

// Null until everything is prepared; the handler does nothing while it is null.
Prepared* g_prepared = nullptr;
// The exchange in OnCrash lets one caller through, so a second crash, even one inside the handler,
// starts no second report.
std::atomic<bool> g_firstReport{true};

void Write(int fd, const char* text) {
  platform::CrashWrite(fd, text);
}

// At least `digits` lower-case hexadecimal digits, without a prefix ("%08x").
void AddPlainHex(platform::CrashText& text, uint64_t value, int digits) {
  // A 64-bit value needs at most 16 digits; `digits` must stay below 20 to leave room for the
  // final zero.
  char buffer[20];
  int length = 0;
  // Collects the lowest digit first and the loop below reverses them: 0x33 with 4 digits gathers
  // 3, 3, 0, 0 and comes out as "0033".
  do {
    buffer[length++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value || length < digits);
  char out[20];
  for (int i = 0; i < length; ++i)
    out[i] = buffer[length - 1 - i];
  out[length] = '\0';
  text.Add(out);
}

void WriteTwoDigits(platform::CrashText& text, int value) {
  if (value < 10)
    text.Add("0");
  text.AddInt(value);
}

// "Write to" or "Read from" for a fault, from the page-fault error code of the CPU.
void WriteAccessViolation(int fd, const platform::CrashInfo& crash) {
  // Only a segmentation fault with signal details has an address to report here.
  if (crash.signal != SIGSEGV || !crash.info)
    return;
  bool write = false;
#if defined(__x86_64__)
  if (crash.context) {
    auto* context = static_cast<const ucontext_t*>(crash.context);
    // Bit 1 of the x86 page-fault error code is set for a write. Without an x86-64 context the
    // text stays "Read from".
    write = (context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
  }
#endif
  char line[128];
  platform::CrashText text(line, sizeof line);
  text.Add(write ? "Write to" : "Read from").Add(" location ");
  AddPlainHex(text, reinterpret_cast<uintptr_t>(crash.info->si_addr), 8);
  text.Add(" caused an access violation.\r\n");
  platform::CrashWrite(fd, text.c_str(), text.size());
}

void WriteReport(int fd, const platform::CrashInfo& crash, const Prepared& p) {
  char line[1024];
  uint64_t ip = 0;
  uint64_t cs = 0;
#if defined(__x86_64__)
  if (crash.context) {
    auto* context = static_cast<const ucontext_t*>(crash.context);
    ip = uint64_t(context->uc_mcontext.gregs[REG_RIP]);
    // This register slot packs several segment registers; the code segment is in the low 16 bits.
    cs = uint64_t(context->uc_mcontext.gregs[REG_CSGSFS]) & 0xffff;
  }
#endif
  // The three texts of this function share `line`, so each must be written out before the next one
  // is started.
  platform::CrashText head(line, sizeof line);
  head.Add(p.programName.c_str()).Add(" caused ");
  head.Add(CrashSignalName(crash.signal, crash.info ? crash.info->si_code : 0));
  head.Add(" (").AddInt(crash.signal).Add(") \r\nin module ").Add(p.fileName.c_str());
  head.Add(" at ");
  AddPlainHex(head, cs, 4);
  head.Add(":");
  AddPlainHex(head, ip, 8);
  head.Add(".\r\n\r\n");
  platform::CrashWrite(fd, head.c_str(), head.size());

  Write(fd, "Exception handler called in 程序异常退出.\r\n");

  platform::CrashTime now = platform::CrashLocalTime();
  platform::CrashText when(line, sizeof line);
  when.Add("Error occurred at ").AddInt(now.month).Add("/").AddInt(now.day).Add("/");
  when.AddInt(now.year).Add(" ");
  WriteTwoDigits(when, now.hour);
  when.Add(":");
  WriteTwoDigits(when, now.minute);
  when.Add(":");
  WriteTwoDigits(when, now.second);
  when.Add(".\r\n");
  platform::CrashWrite(fd, when.c_str(), when.size());

  platform::CrashText who(line, sizeof line);
  who.Add(p.programPath.c_str()).Add(", run by ").Add(p.user.c_str()).Add(".\r\n");
  platform::CrashWrite(fd, who.c_str(), who.size());
  // Collected at installation, so the free memory shown is that of the program's start of crash
  // handling, not of the crash.
  Write(fd, p.system.c_str());

  WriteAccessViolation(fd, crash);
  Write(fd, "\r\n");
  platform::CrashWriteReport(fd, crash);
  Write(fd, "\r\n===== [end of ERRORLOG.TXT] =====\r\n");
}

void OnCrash(const platform::CrashInfo& crash, void*) {
  const Prepared* p = g_prepared;
  if (!p || !g_firstReport.exchange(false))
    return;
  int fd = platform::CrashCreateFile(p->reportPath.c_str());
  if (fd < 0) {
    Write(2, "Error creating exception report\r\n");
    return;
  }
  WriteReport(fd, crash, *p);
  // Closed before the dump begins, so the report is already complete if writing the dump fails.
  close(fd);
  int dump = platform::CrashCreateFile(p->dumpPath.c_str());
  // A dump that cannot be created is skipped without a message; the steps after it still run.
  if (dump >= 0) {
    platform::CrashWriteReport(dump, crash);
    close(dump);
  }
  // Under a debugger the helper program is not started.
  if (platform::CrashDebuggerAttached())
    return;
  if (access(p->crashProgram.c_str(), X_OK) == 0)
    platform::CrashStartProgram(p->crashProgram.c_str(), p->fileName.c_str());
}

std::string UserName() {
  char buffer[4096];
  struct passwd entry;
  struct passwd* found = nullptr;
  // A user without an entry gives a zero result but leaves `found` null, hence both tests. The
  // name lies in the local buffer and is copied into the returned string.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
    return found->pw_name;
  return "Unknown";
}

std::string SystemText() {
  struct utsname name;
  std::string text = "Operating system:  ";
  if (uname(&name) == 0)
    text += std::string(name.sysname) + " (" + name.release + ")";
  else
    text += "unknown";
  text += ".\r\n";
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  text += std::to_string(processors > 0 ? processors : 1) + " processor(s).\r\n";
  long pages = sysconf(_SC_PHYS_PAGES);
  long free = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  auto megabytes = [&](long count) {
    // Rounds up to whole megabytes: 256 pages of 4096 bytes give 1, 257 pages give 2.
    return std::to_string((uint64_t(count) * uint64_t(pageSize) + 0xFFFFF) >> 20);
  };
  if (pages > 0 && pageSize > 0) {
    text += megabytes(pages) + " MBytes physical memory.\r\n";
    text += megabytes(free) + " MBytes physical memory free.\r\n";
  }
  return text;
}

}  // namespace

// Returns string literals only, so the handler can call it without allocating. With code 0, used
// when there are no signal details, SIGBUS reads as an In Page Error and SIGFPE as a Float Invalid
// Operation.
const char* CrashSignalName(int signal, int code) {
  switch (signal) {
    case SIGSEGV:
      return "an Access Violation";
    case SIGBUS:
      return code == BUS_ADRALN ? "a Datatype Misalignment" : "an In Page Error";
    case SIGILL:
      return code == ILL_PRVOPC ? "a Privileged Instruction" : "an Illegal Instruction";
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return "an Integer Divide by Zero";
        case FPE_INTOVF:
          return "an Integer Overflow";
        case FPE_FLTDIV:
          return "a Float Divide by Zero";
        case FPE_FLTOVF:
          return "a Float Overflow";
        case FPE_FLTUND:
          return "a Float Underflow";
        case FPE_FLTRES:
          return "a Float Inexact Result";
        default:
          return "a Float Invalid Operation";
      }
    default:
      return "an Unknown exception type";
  }
}

bool InstallCrashFilter() {
  // A repeated call keeps the first preparation and does not register the handler again.
  if (g_prepared)
    return true;
  auto* p = new Prepared;  // read by the handler until the process ends
  std::string program = platform::ExecutablePath();
  if (program.empty())
    program = "Unknown";
  std::string folder = GetDirectoryPart(program);
  p->fileName = GetFileNamePart(program);
  size_t dot = p->fileName.find_last_of('.');
  // Cuts at the last dot: "a.b.bin" becomes "a.b", and a name without a dot stays whole.
  p->programName = dot == std::string::npos ? p->fileName : p->fileName.substr(0, dot);
  p->programPath = platform::ResolvePath(program);
  p->reportPath = platform::ResolvePath(folder + "ERRORLOG.TXT");
  p->dumpPath = platform::ResolvePath(folder + "CRASH.DMP");
  p->crashProgram = platform::ResolvePath(folder + "Crash");
  p->user = UserName();
  p->system = SystemText();
  // Published only when all fields are filled and before the handler is registered, so a crash
  // right after registration finds complete data.
  g_prepared = p;
  return platform::InstallCrashHandler(OnCrash, nullptr);
}
