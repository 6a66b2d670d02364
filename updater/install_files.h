// The file operations that put a module's new files in place and keep its old ones aside
// meanwhile, on paths spelled as they are on disk. The installer calls them through here so
// that a test can make one fail as a file system would: no hard links (FAT, some network
// shares), a rename refused.
//
// Any thread; the installer's worker calls them. A test sets its own while no install runs.
#pragma once

#include <string>

class InstallFiles {
 public:
  virtual ~InstallFiles() = default;

  // A second name for the file `from`. 0 or the errno of the failure.
  virtual int Link(const std::string& from, const std::string& to);
  // Moves `from` over `to` at once. 0 or the errno of the failure.
  virtual int Rename(const std::string& from, const std::string& to);
  // A copy of the file's bytes, permission bits and modification time, replacing `to`.
  virtual bool Copy(const std::string& from, const std::string& to);

  // The operations the installer uses: these, or the ones a test set.
  static InstallFiles& Current();
  // Null puts these back.
  static void SetCurrent(InstallFiles* files);
};
