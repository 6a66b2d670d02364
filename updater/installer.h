// Installer: the last step of an update task. Takes each file that needs an update out of
// the zip the downloader fetched (the file's own zip or the package that carries it) and
// checks it against the size and MD5 of the list, into a temporary file beside its target.
// Only when every file of the module is there are they renamed over their targets (the old
// ones kept as links, or copies where the file system has no links, until then), so that a
// failure at any step leaves the module's old files, and a rename replaces each file at
// once. Then records the list's checksum in "version.check" and removes the temporary
// folder.
//
// In a task that downloads and installs, the files are unpacked and checked beside their
// targets while the transfers go on, each as soon as its zip is in (StageAhead): the install
// then finds them ready. Nothing is put in place, and nothing is reported installed, before
// every transfer has ended well; transfers that fail or are cancelled leave nothing of it.
//
// Worker thread of its task, and the one thread of the work ahead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "updater/md5_hasher.h"

class IUpdateStepHost;
struct UpdateFileRecord;

class Installer {
 public:
  explicit Installer(IUpdateStepHost* task);
  virtual ~Installer();
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  // True when every file was installed; false after state 8 or 2.
  virtual bool Install();
  // Deletes the task's temporary folder with everything in it.
  void CleanTemp();

  // The transfers are about to start and the records are final: from here on each file to
  // install is unpacked and checked on a thread of its own, in list order, once its zip is
  // in. Nothing is reported; Install reports it all in its order. False when the thread
  // cannot start (Install then does all the work itself).
  bool StageAhead();
  // The records before `count` have their zips, checked.
  void ZipsReady(size_t count);
  // The transfers failed or were cancelled: the work ahead stops, and every file and folder
  // it made is removed.
  void CancelAhead();

 private:
  // A file written and checked beside its target, waiting to be put in place.
  struct Staged {
    std::string diskTemp;    // the checked new file
    std::string diskTarget;  // the file it replaces (spelled as on disk)
    std::string target;      // the same as listed (GBK), for the log
    std::string diskOld;     // the old file's second name while the files are put in place
    bool replaces = false;   // a file stood at the target
    std::string ownZip;      // the file's own zip (deleted once in place), or empty
    std::string failLog;     // logged when it cannot be put in place
    std::string failPath;    // the path the failure names
  };
  // How staging one file ended; a failure is logged and reported as state 8 when the
  // install reaches the file.
  struct Outcome {
    bool ok = true;
    bool stopped = false;  // the work ahead was stopped on the way: nothing to report
    std::string log;
    std::string status;
  };

  Outcome StageOne(const UpdateFileRecord& record);
  bool PutInPlace(std::vector<Staged>* staged);
  // The staged files' temporaries and links are removed: nothing of them is in place.
  static void DropStaged(const std::vector<Staged>& staged);
  bool Fail(const char* logText, const std::string& statusPath);
  bool Report(const Outcome& outcome);
  // The files to install, in list order, and the index of the record that brings each one's
  // zip (the last record when none does).
  std::vector<const UpdateFileRecord*> FilesToInstall(std::vector<size_t>* zipRecord) const;

  void AheadProc(std::vector<const UpdateFileRecord*> files, std::vector<size_t> zipRecord);
  // The outcome of the file at `position` of FilesToInstall, waited for; false when the work
  // ahead ended before it (it was stopped).
  bool TakeOutcome(size_t position, Outcome* outcome);
  // Stops the work ahead (when it runs) and waits for its thread.
  void StopAhead();
  // Removes the folders staging made that are still empty, deepest first.
  void RemoveMadeFolders();

  IUpdateStepHost* task_;
  std::vector<Staged> staged_;            // the work ahead's while its thread runs
  std::vector<std::string> madeFolders_;  // by staging, in the order made
  bool aheadStarted_ = false;

  std::thread ahead_;
  std::atomic<bool> stopAhead_{false};
  std::mutex aheadLock_;
  std::condition_variable aheadWake_;
  // Under aheadLock_:
  size_t zipsReady_ = 0;
  bool aheadEnded_ = false;
  std::vector<Outcome> outcomes_;  // by position in FilesToInstall
};
