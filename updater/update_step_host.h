// What the steps of an update task (parser, downloader, installer) need of the task they
// work for: its paths, the records they hand on to each other, its cancel flag and its
// status queue. The task implements it; the steps know nothing else of it.
//
// Worker thread of the task, apart from IsCancelled (any thread).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The states of a task report; 2, 3, 8 and 9 are final.
enum TaskState {
  kTaskTesting = 1,    // one listed file compared
  kTaskStopped = 2,    // cancelled
  kTaskCurrent = 3,    // nothing to update
  kTaskProgress = 4,   // bytes of one file received
  kTaskSpeed = 5,      // download speed, at most every 500 ms
  kTaskFileStep = 6,   // a file's download starts or ends
  kTaskInstalled = 7,  // one file installed
  kTaskFailed = 8,     // failed, with the error text
  kTaskFinished = 9,   // all steps done
};

// One listed file, or one zip package chosen for transfer.
struct UpdateFileRecord {
  std::string folder;  // relative to the update's top folder, each name followed by '/'
  std::string md5;
  std::string zipMd5;
  std::string name;
  int64_t size = 0;
  int64_t zipSize = 0;
  int needsUpdate = 1;
  int skip = 0;  // no transfer needed
  int inPackage = 0;
  std::string packageName;
  int isPackage = 0;
};

// One zip package of the update list.
struct ZipPackage {
  std::string name;
  std::string md5;
  int64_t size = 0;
  std::set<std::string> files;  // the MD5 texts of the files it carries
};

class IUpdateStepHost {
 public:
  virtual ~IUpdateStepHost() = default;

  // Any thread.
  virtual bool IsCancelled() const = 0;
  // Queues a status and notifies the owner window (one message per status).
  virtual void PostStatus(int state, std::string_view text, int value = 0, int64_t bytes = 0,
                          int64_t size = 0, int64_t done = 0, int64_t total = 0) = 0;

  // The records the steps hand on.
  virtual std::vector<UpdateFileRecord>& GetDownloads() = 0;
  virtual std::vector<ZipPackage>& GetPackages() = 0;
  // The first package, in list order, that carries a file of this MD5; null when none.
  virtual const ZipPackage* FindPackage(const std::string& md5) const = 0;
  // Writes the list checksum to "version.check" in the target folder.
  virtual void WriteVersionCheck() = 0;

  // The request's paths, relative to the program folder (GBK, trailing '/').
  virtual const std::string& GetNetPath() const = 0;
  virtual const std::string& GetLocalPath() const = 0;
  virtual const std::string& GetTempPath() const = 0;
  virtual const std::string& GetProgramFolder() const = 0;
  // The program folder followed by `relative`.
  virtual std::string FullPath(std::string_view relative) const = 0;
};
