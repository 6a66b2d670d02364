// Installer: the last step of an update task. Takes each file that needs an update out of
// the zip the downloader fetched (the file's own zip or the package that carries it) and
// checks it against the size and MD5 of the list, into a temporary file beside its target.
// Only when every file of the module is there are they renamed over their targets (the old
// ones kept as links until then), so that a failure at any step leaves the module's old
// files, and a rename replaces each file at once. Then records the list's checksum in
// "version.check" and removes the temporary folder.
//
// Worker thread of its task.
#pragma once

#include <string>
#include <vector>

#include "updater/md5_hasher.h"

class IUpdateStepHost;
struct UpdateFileRecord;

class Installer {
 public:
  explicit Installer(IUpdateStepHost* task);
  virtual ~Installer() = default;

  // True when every file was installed; false after state 8 or 2.
  virtual bool Install();
  // Deletes the task's temporary folder with everything in it.
  void CleanTemp();

 private:
  // A file written and checked beside its target, waiting to be put in place.
  struct Staged {
    std::string diskTemp;    // the checked new file
    std::string diskTarget;  // the file it replaces (spelled as on disk)
    std::string diskOld;     // a link to the old file while the files are put in place
    bool replaces = false;   // a file stood at the target
    std::string ownZip;      // the file's own zip (deleted once in place), or empty
    std::string failLog;     // logged when it cannot be put in place
    std::string failPath;    // the path the failure names
  };

  bool StageOne(const UpdateFileRecord& record, std::vector<Staged>* staged);
  bool PutInPlace(std::vector<Staged>* staged);
  // The staged files' temporaries and links are removed: nothing of them is in place.
  static void DropStaged(const std::vector<Staged>& staged);
  bool Fail(const char* logText, const std::string& statusPath);

  IUpdateStepHost* task_;
};
