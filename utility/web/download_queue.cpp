/*
 * A worker thread that downloads queued jobs in order and reports each result to a window. AddTask
 * appends under lock_ and wakes Run, which takes the whole queue as a batch and works through it
 * unlocked. Stopping sets quit_ under the same lock, and Run looks at it before a batch, after
 * each job and while asleep.
 */
#include "utility/web/download_queue.h"

#include "utility/text/gbk_text.h"

#include <cctype>
#include <cstdio>

#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "utility/text/time_format.h"
#include "utility/web/http.h"

namespace {

constexpr uint64_t kStopWaitMs = 500;

bool IsWebAddress(const std::string& address) {
  auto starts = [&](const char* prefix) {
    const std::string p(prefix);
    if (address.size() < p.size())
      return false;
    for (size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != p[i])
        return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

CDownFile::CDownFile()
    : Base::CThread(""), download_([](const std::string& address, const std::string& path) {
        return Utility::DownloadFileCurl(address, path);
      }) {}

CDownFile::~CDownFile() {
  StopWorker(kStopWaitMs);
}

// The owner is set before the thread starts because Run reads it without the lock. Clearing quit_
// allows a start after a stop; jobs still queued then are kept.
bool CDownFile::Start(platform::WindowHandle owner) {
  owner_ = owner;
  {
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = false;
  }
  return Base::CThread::Start();
}

void CDownFile::AddTask(const DownloadJob& job) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(job);
  }
  wake_.notify_all();
}

bool CDownFile::StopWorker(uint64_t ms) {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between testing
    // its condition and falling asleep.
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  return Stop(ms);
}

void CDownFile::WakeForStop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
}

// Counts waiting jobs only; those Run has already taken into its batch are not included.
size_t CDownFile::QueuedCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

bool CDownFile::RunJob(const DownloadJob& job) {
  // A job's file name must not lead out of its folder.
  if (!Utility::IsPlainPathComponent(job.fileName) || !IsWebAddress(job.address))
    return false;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%lld.temp", static_cast<long long>(GetLocalTimeMs()));
  // Plain concatenation: the folder must end with a separator, or "/a" and "b.txt" would give
  // "/ab.txt".
  const std::string temp = job.folder + stamp;
  const std::string target = job.folder + job.fileName;
  if (!download_ || !download_(job.address, temp)) {
    platform::RemoveFile(temp);
    return false;
  }
  // Renaming replaces an earlier file in one step, so that file stays when the rename
  // fails; a failed rename is a failed job.
  if (platform::RenamePath(temp, target) != 0) {
    platform::RemoveFile(temp);
    return false;
  }
  return true;
}

int CDownFile::Run() {
  while (IsRunning()) {
    std::vector<DownloadJob> batch;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (quit_)
        break;
      // Swapping empties the queue in one step, so AddTask need not wait for a running download.
      batch.swap(jobs_);
    }
    for (const DownloadJob& job : batch) {
      const bool ok = RunJob(job);
      if (owner_ != platform::kNoWindow) {
        // The result lives on this stack for one iteration, so the receiver must not keep the
        // pointer.
        DownloadResult result{job.id, job.address};
        platform::SendMessage(owner_, WM_DOWNFILE_DONE, ok ? 1 : 0,
                              reinterpret_cast<platform::LParam>(&result));
      }
      std::lock_guard<std::mutex> guard(lock_);
      // A stop during job 2 of 5 still finishes and reports that job, then drops the other 3.
      if (quit_)
        return 0;
    }
    // Asleep until AddTask or a stop: an idle queue costs no wake-ups.
    std::unique_lock<std::mutex> guard(lock_);
    // The condition is tested before sleeping, so a job added while the batch ran is picked up at
    // once.
    wake_.wait(guard, [this] { return quit_ || !jobs_.empty() || !IsRunning(); });
    if (quit_)
      break;
  }
  return 0;
}
