// Installer: the last step of an update task. Takes each file that needs an update out of
// the zip the downloader fetched (the file's own zip or the package that carries it),
// checks it against the size and MD5 of the list, and puts it in place through a temporary
// file and a rename, so that a crash leaves every file either old or new. Then records the
// list's checksum in "version.check" and removes the temporary folder.
//
// Worker thread of its task.
#pragma once

#include <string>

#include "updater/md5_hasher.h"

class CUpdateTask;
struct UpdateFileRecord;

class Installer {
 public:
  explicit Installer(CUpdateTask* task);
  virtual ~Installer() = default;

  // True when every file was installed; false after state 8 or 2.
  virtual bool Install();
  // Deletes the task's temporary folder with everything in it.
  void CleanTemp();

 private:
  bool InstallOne(const UpdateFileRecord& record);
  bool Fail(const char* logText, const std::string& statusPath);

  CUpdateTask* task_;
};
