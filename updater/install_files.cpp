/*
 * Carries out links, renames and copies on disk, and keeps one process-wide pointer through which
 * another set of these operations can stand in.
 */
#include "updater/install_files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace {

std::atomic<InstallFiles*> g_current{nullptr};

}  // namespace

int InstallFiles::Link(const std::string& from, const std::string& to) {
  // errno is read only after a failure, since a successful call need not reset it.
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int InstallFiles::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool InstallFiles::Copy(const std::string& from, const std::string& to) {
  return platform::CopyDiskFile(from, to);
}

InstallFiles& InstallFiles::Current() {
  InstallFiles* set = g_current.load(std::memory_order_acquire);
  static InstallFiles* real = new InstallFiles;  // kept for threads still at work at exit
  return set ? *set : *real;
}

// The set is not owned here: it must outlive every use of the reference Current() returned.
void InstallFiles::SetCurrent(InstallFiles* files) {
  g_current.store(files, std::memory_order_release);
}
