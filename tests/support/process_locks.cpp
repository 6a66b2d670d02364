/*
 * Finds a lock by searching the kernel's lock table for the file's inode and the holder's pid; a
 * path that cannot be examined counts as not locked.
 */
#include "tests/support/process_locks.h"

#include <sys/stat.h>

#include <fstream>

namespace testsupport {

bool HoldsFlock(pid_t pid, const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  // The delimiters make the whole number match: ":123 " does not find inode 1234.
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  const std::string owner = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line)) {
    if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos &&
        line.find(inode) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace testsupport
