// CDownFile: a background worker that downloads files one after another from a queue and
// tells an owner window about each result with WM_DOWNFILE_DONE. A file is written under a
// temporary name in its folder and takes its final name only when the whole download
// succeeded and the rename did too, so a half-downloaded file never stands under its final
// name and an earlier file of that name stays when anything fails.
//
// Threads: AddTask on any thread (the user-interface thread); the downloads and the result
// messages on the worker, which waits for the owner to handle each message.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread.h"
#include "platform/ui/types.h"

// Sent (synchronously) to the owner after each job: wParam 1 when the file was downloaded
// and renamed, 0 otherwise; lParam points to a DownloadResult valid during the call.
inline constexpr uint32_t WM_DOWNFILE_DONE = 11036;

struct DownloadJob {
  int id = 0;
  std::string address;   // http or https
  std::string folder;    // ends with '/' (or '\\')
  std::string fileName;  // one plain name inside the folder
  int flag = 0;          // carried along, not read
};

struct DownloadResult {
  int id = 0;
  std::string address;
};

class CDownFile : public Base::CThread {
 public:
  // Fetches `address` into the file `path`; true when the whole body arrived.
  using Downloader = std::function<bool(const std::string& address, const std::string& path)>;

  CDownFile();
  // Stops the worker (500 ms), then frees the queue.
  ~CDownFile() override;

  // Replaces the downloader (default: libcurl with connect and stall time-outs). Before Start.
  void SetDownloader(Downloader downloader) { download_ = std::move(downloader); }
  // Stores the owner and starts the worker.
  bool Start(platform::WindowHandle owner);
  // Appends a copy of the job to the queue and wakes the worker.
  void AddTask(const DownloadJob& job);
  // Asks the worker to end and waits up to `ms` of the process clock.
  bool StopWorker(uint64_t ms);

  size_t QueuedCount() const;

 protected:
  int Run() override;
  void WakeForStop() override;

 private:
  bool RunJob(const DownloadJob& job);

  platform::WindowHandle owner_ = platform::kNoWindow;
  Downloader download_;
  mutable std::mutex lock_;  // the job lock
  std::condition_variable wake_;
  std::vector<DownloadJob> jobs_;
  bool quit_ = false;
};
