// CGuardMain: runs a piece of work (Run) under the fatal-signal handler and, when the
// process crashes, writes a dump file before the crash goes on to the system.
//
// The dump lands in <dump root>/<sub-folder>/<year>.<month>.<day>_<hour>.<minute>.<second>.dmp
// (local time, no leading zeros); a relative dump root is taken from the program's folder.
// The dump is a text report: the signal, the registers, a backtrace and the memory map.
//
// While RunGuarded runs, a crash on any thread of the process is dumped. OnException,
// CreateDumpFile and DumpMiniDump run inside the signal handler: overrides must use only
// async-signal-safe calls (platform/crash_handler.h).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/crash_handler.h"

class CGuardMain {
 public:
  // Texts are GBK; the root may be absolute or relative to the program's folder.
  CGuardMain(const std::string& dumpRoot, const std::string& subfolder);
  virtual ~CGuardMain();
  CGuardMain(const CGuardMain&) = delete;
  CGuardMain& operator=(const CGuardMain&) = delete;

  // The guarded work; runs on the thread that calls RunGuarded.
  virtual void Run(void* application) = 0;
  // Any time, also while Run runs (from the thread that runs it).
  virtual void SetDumpRoot(const std::string& root);
  virtual void SetDumpSubfolder(const std::string& subfolder);
  // Writes the report into an open file. With no crash information it logs and fails.
  virtual bool DumpMiniDump(int fd, const platform::CrashInfo* crash);
  // Creates the file (replacing one of the same name), dumps into it and closes it.
  virtual bool CreateDumpFile(const char* path, const platform::CrashInfo* crash);
  // The crash filter: makes the folders, names the file and dumps. Returns 0, so that the
  // crash goes on to the system.
  virtual int OnException(int code, const platform::CrashInfo* crash);

  const std::string& GetDumpRoot() const { return dumpRoot_; }
  const std::string& GetDumpSubfolder() const { return subfolder_; }

 private:
  friend void RunGuarded(CGuardMain* guard, void* application);
  // The folders in their on-disk form, prepared before any crash.
  struct Folders {
    std::string root;
    std::string folder;
  };
  void Prepare();
  static void OnCrash(const platform::CrashInfo& crash, void* user);

  std::string dumpRoot_;
  std::string subfolder_;
  std::atomic<const Folders*> folders_{nullptr};
  // Earlier preparations stay alive: a crashing thread may still be reading one.
  std::vector<std::unique_ptr<Folders>> prepared_;
};

// Calls guard->Run(application) with the crash handler installed, and removes the handler
// when Run returns. Returns only when Run returns.
void RunGuarded(CGuardMain* guard, void* application);
