// The downloader of an update task: fetches the task's update list and then the zips of the
// listed files that need an update, from the servers the lobby registered, moving to the
// next server whenever a transfer fails. Every zip is checked against the size and MD5 the
// list gives before the install may use it.
//
// Transfers go through libcurl (http, https and ftp only, with time-outs and size limits);
// a progress callback reports progress and speed and aborts when the task is cancelled.
//
// Worker thread of its task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "update/shared/servers.h"
#include "updater/md5_hasher.h"

class IUpdateStepHost;
struct UpdateFileRecord;
struct ZipPackage;

// Told how far the transfers of DownloadPackages have come, so that the install can work
// beside them. Worker thread of the task.
class IFetchListener {
 public:
  virtual ~IFetchListener() = default;
  // The records are final: nothing is appended to them or changed from here on.
  virtual void OnRecordsPrepared() = 0;
  // Every record before `count` has its zip in the temporary folder, checked, or needs none.
  virtual void OnRecordsFetched(size_t count) = 0;
};

class CDownLoader {
 public:
  CDownLoader(IUpdateStepHost* task, std::unique_ptr<Servers> servers);
  virtual ~CDownLoader();
  CDownLoader(const CDownLoader&) = delete;
  CDownLoader& operator=(const CDownLoader&) = delete;

  virtual bool Init(const std::string& host) = 0;
  virtual void Cleanup() = 0;
  // Fetches `address` (relative to the current server) into `localPath`; `record` is the
  // file's record, null for the update list. False after state 8 or 2. A transfer that
  // succeeds leaves the MD5 of the bytes it wrote in fetchedDigest_.
  virtual bool Download(const std::string& address, const std::string& localPath,
                        UpdateFileRecord* record) = 0;
  virtual bool IsInitialised() const = 0;

  // Fetches and checks every zip the task's records need, in the records' order; tells
  // `listener` (may be null) how far it came.
  bool DownloadPackages(IFetchListener* listener = nullptr);

  // The transfer choice: marks the records whose zip needs no transfer and appends one
  // record per zip package that carries a needed file.
  void PrepareDownloads(std::vector<UpdateFileRecord>& records);
  // False when a copy with the record's zip size and zip MD5 lies in the temporary folder.
  bool NeedsDownload(const UpdateFileRecord& record);
  static int64_t GetBytesToDownload(const std::vector<UpdateFileRecord>& records);
  // The last transfer failed because the local disk is full (state 8 says so).
  bool FailedOnFullDisk() const { return diskFull_; }
  static bool IsListed(const std::vector<UpdateFileRecord>& records, const ZipPackage& package);

  // Where the record's zip lies in the temporary folder, relative to the program folder.
  std::string ZipPath(const UpdateFileRecord& record) const;

 protected:
  std::string errorDetail_;
  Md5Hasher md5_;
  std::string fetchedDigest_;  // of the last transfer that succeeded, as MD5File gives it
  bool diskFull_ = false;
  int64_t bytesFetched_ = 0;
  int64_t bytesToFetch_ = 0;
  int speed_ = 0;
  int64_t byteCounter_ = 0;
  uint64_t lastReportTick_ = 0;
  std::unique_ptr<Servers> servers_;
  IUpdateStepHost* task_;
};

// Limits of every transfer. Tests may shorten them.
struct DownloadLimits {
  long connectTimeoutMs = 10000;
  long stallSeconds = 30;             // abort when under 1 byte/s this long
  int64_t maxListBytes = 16ll << 20;  // an update list's zip
  // A server that trickles a byte a second never stalls. So once a transfer is this old it
  // must have kept up the slowest rate allowed on average (checked as it goes), and it
  // ends at the latest when all its bytes would have come at that rate after this time.
  // The rate lies far below any line a player has: a big package on a slow line is never
  // cut, a trickling server loses the transfer right after the grace time.
  long totalBaseSeconds = 120;
  int64_t slowestBytesPerSecond = 1 << 10;

  // The deadline of a transfer of `bytes`, in milliseconds.
  int64_t TotalDeadlineMs(int64_t bytes) const {
    return totalBaseSeconds * 1000 + (bytes > 0 ? bytes : 0) * 1000 / slowestBytesPerSecond;
  }
};
DownloadLimits& GetDownloadLimits();

class CurlFtpDownLoader : public CDownLoader {
 public:
  CurlFtpDownLoader(IUpdateStepHost* task, std::unique_ptr<Servers> servers);
  ~CurlFtpDownLoader() override;

  bool Init(const std::string& host) override;
  void Cleanup() override;
  bool Download(const std::string& address, const std::string& localPath,
                UpdateFileRecord* record) override;
  bool IsInitialised() const override { return handle_ != nullptr; }

  // What the progress callback works on.
  struct DownloadProgress {
    UpdateFileRecord* record = nullptr;
    IUpdateStepHost* task = nullptr;
    int* speed = nullptr;
    uint64_t* lastReportTick = nullptr;
    int64_t* byteCounter = nullptr;
    int64_t previous = 0;
    uint64_t startTick = 0;
    int64_t received = 0;  // over all the task's transfers
    uint64_t interval = 500;
    uint64_t transferStart = 0;  // tick at which this transfer began
    bool tooSlow = false;        // this transfer fell behind the slowest rate allowed
  };
  // Progress of libcurl: 0 to go on, non-zero to abort.
  static int ProgressCallback(void* progress, int64_t totalToReceive, int64_t received,
                              int64_t totalToSend, int64_t sent);

 private:
  // The disk under `folder` is full: logs it, removes the partial file, posts state 8
  // naming the folder; false.
  bool FailDiskFull(const std::string& localPath, const std::string& folder);

  void* handle_ = nullptr;  // CURL*
  int lastResult_ = 0;
  std::unique_ptr<DownloadProgress> progress_;
};
