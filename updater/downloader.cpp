/*
 * Fetches an update's zips over libcurl, one after another, into the temporary folder.
 * DownloadPackages first settles which records need a transfer, then calls Download for each and
 * compares size and MD5 with the list before it counts the zip as fetched. Download keeps one curl
 * session for as long as its server delivers; a failed transfer drops the session, and the missing
 * handle is what makes the loop ask for the next server. During a transfer libcurl calls back on
 * the same thread: WriteCallback stores and hashes the bytes, ProgressCallback reports and may
 * abort.
 */
#include "updater/downloader.h"

#include <curl/curl.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "updater/disk_full.h"
#include "updater/safe_paths.h"
#include "updater/update_step_host.h"
#include "updater/updater_log.h"
#include "utility/files/file_system.h"
#include "utility/text/path_text.h"

namespace {

const char kStopped[] = "任务被终止!";

// Monotonic, so setting the system clock cannot distort speeds or deadlines. For example 5 s and
// 250000000 ns give 5250.
uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

// Texts longer than 2047 bytes are cut. The format may hold at most two %s; with a single one the
// second argument is ignored.
std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
  char text[2048];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size())
      return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

bool IsAllowedServer(const std::string& base) {
  return StartsWithNoCase(base, "http://") || StartsWithNoCase(base, "https://") ||
         StartsWithNoCase(base, "ftp://");
}

// The relative address with every byte outside the unreserved set and '/' percent-encoded,
// as a browser would send a path with blanks or GBK names.
std::string EncodePath(const std::string& address) {
  // The bytes are taken as unsigned, or a GBK byte above 0x7F would index kHex with a negative
  // number. 0xB0 becomes "%B0" and a blank "%20". A '%' is encoded too, so the address must come
  // in unencoded.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : address) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

// The host of an address, for the log (the address itself may carry a token).
std::string HostOf(const std::string& url) {
  // Stays empty when the address cannot be parsed or has no host; Download takes an empty host as
  // a reason to fail.
  std::string host;
  CURLU* parsed = curl_url();
  char* part = nullptr;
  if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
  }
  curl_free(part);
  curl_url_cleanup(parsed);
  return host;
}

// libcurl's process-wide state is set up once and kept to the end of the process, so that
// no downloader's clean-up can pull it from under another's transfer.
bool GlobalInit() {
  // The result of the one attempt is kept: if it failed, every later Init fails as well.
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

// Lives on Download's stack for a single transfer, so its counters and digest start afresh with
// each server tried.
struct WriteTarget {
  FILE* file = nullptr;
  int64_t written = 0;
  int64_t limit = 0;
  int error = 0;     // why the file could not take the bytes (errno), 0 while it could
  Md5Stream digest;  // of the bytes written, so that the file is not read back to check it
};

size_t WriteCallback(char* data, size_t size, size_t count, void* target) {
  auto* out = static_cast<WriteTarget*>(target);
  size_t bytes = size * count;
  // With a limit of 1000 and 900 written, a block of 200 is refused whole. `error` stays 0 here,
  // so Download blames the server, not the disk.
  if (out->written + int64_t(bytes) > out->limit)
    return 0;  // more than the list says: a write error ends the transfer
  // Cleared first so that an old errno is not taken for the cause of a short write; EIO serves
  // when the write sets none.
  errno = 0;
  size_t wrote = std::fwrite(data, 1, bytes, out->file);
  if (wrote < bytes)
    out->error = errno ? errno : EIO;
  out->written += int64_t(wrote);
  out->digest.Update(data, wrote);
  return wrote;
}

int XferInfo(void* progress, curl_off_t totalToReceive, curl_off_t received, curl_off_t totalToSend,
             curl_off_t sent) {
  return CurlFtpDownLoader::ProgressCallback(progress, int64_t(totalToReceive), int64_t(received),
                                             int64_t(totalToSend), int64_t(sent));
}

}  // namespace

// One instance shared by all downloaders. Time-outs are read when a transfer starts, the slowest
// rate on each progress call, so a change there reaches a running transfer.
DownloadLimits& GetDownloadLimits() {
  static DownloadLimits limits;
  return limits;
}

// ---- CDownLoader

CDownLoader::CDownLoader(IUpdateStepHost* task, std::unique_ptr<Servers> servers)
    : servers_(std::move(servers)), task_(task) {}

CDownLoader::~CDownLoader() = default;

// Folder and name are joined without a separator, so a non-empty folder must end in one. Package
// records have an empty folder and lie directly in the temporary path.
std::string CDownLoader::ZipPath(const UpdateFileRecord& record) const {
  return task_->GetTempPath() + record.folder + record.name + ".zip";
}

bool CDownLoader::NeedsDownload(const UpdateFileRecord& record) {
  std::string path = task_->FullPath(ZipPath(record));
  platform::FileStatus status = platform::StatPath(path);
  // The cheap size test comes first; the file is read through for its MD5 only when the size
  // already fits.
  if (!status.isRegular || int64_t(status.size) != record.zipSize)
    return true;
  return md5_.MD5File(path) != record.zipMd5;
}

// Relies on the skip marks, so PrepareDownloads must have run on the records before.
int64_t CDownLoader::GetBytesToDownload(const std::vector<UpdateFileRecord>& records) {
  int64_t bytes = 0;
  for (const UpdateFileRecord& record : records) {
    if (record.needsUpdate && !record.skip)
      bytes += record.zipSize;
  }
  return bytes;
}

bool CDownLoader::IsListed(const std::vector<UpdateFileRecord>& records,
                           const ZipPackage& package) {
  for (const UpdateFileRecord& record : records) {
    if (record.name == package.name)
      return true;
  }
  return false;
}

void CDownLoader::PrepareDownloads(std::vector<UpdateFileRecord>& records) {
  // Packages are gathered apart, because appending to `records` inside the loop would invalidate
  // the references it walks by. If two files share a package, both are marked skip and one package
  // entry is added.
  std::vector<UpdateFileRecord> packages;
  for (UpdateFileRecord& record : records) {
    const ZipPackage* package = task_->FindPackage(record.md5);
    if (package) {
      record.skip = 1;
      record.inPackage = 1;
      record.packageName = package->name;
      if (!IsListed(packages, *package)) {
        UpdateFileRecord entry;
        entry.name = package->name;
        entry.zipSize = package->size;
        entry.zipMd5 = package->md5;
        entry.needsUpdate = 1;
        entry.isPackage = 1;
        entry.skip = NeedsDownload(entry) ? 0 : 1;
        packages.push_back(std::move(entry));
      }
    }
    // A zip left complete by an earlier run is used again instead of being fetched.
    if (record.needsUpdate && !record.inPackage)
      record.skip = NeedsDownload(record) ? 0 : 1;
  }
  // Packages go to the end, so they are fetched after the single files and the indexes of the
  // existing records do not shift.
  records.insert(records.end(), packages.begin(), packages.end());
}

// The listener hears that the records are final before the first transfer. OnRecordsFetched(index)
// covers the records before `index`, so a failure leaves the failing record unannounced.
bool CDownLoader::DownloadPackages(IFetchListener* listener) {
  std::vector<UpdateFileRecord>& records = task_->GetDownloads();
  PrepareDownloads(records);
  if (listener)
    listener->OnRecordsPrepared();
  bytesToFetch_ = GetBytesToDownload(records);
  bytesFetched_ = 0;
  lastReportTick_ = NowMs();
  if (bytesToFetch_ == 0)
    task_->PostStatus(kTaskFileStep, "");
  for (size_t index = 0; index < records.size(); ++index) {
    if (listener)
      listener->OnRecordsFetched(index);
    UpdateFileRecord& record = records[index];
    if (!record.needsUpdate || record.skip)
      continue;
    std::string relative = record.folder + record.name + ".zip";
    std::string address = task_->GetNetPath() + ToForwardSlashes(relative);
    std::string local = task_->FullPath(ZipPath(record));
    if (bytesFetched_ == 0) {
      task_->PostStatus(kTaskFileStep, record.name, 0, record.zipSize, record.zipSize, 0,
                        bytesToFetch_);
    }
    if (!Download(address, local, &record))
      return false;
    // The zip must be the one the list names before anything of it is installed (its sum
    // taken as it was written).
    platform::FileStatus status = platform::StatPath(local);
    // A mismatch ends the whole run rather than trying another server. The file is removed so that
    // no wrong zip stays under the expected name.
    if (int64_t(status.size) != record.zipSize || !DigestMatches(fetchedDigest_, record.zipMd5)) {
      NOVATE_LOG(ERROR) << "下载文件校验出错(" << relative << ")";
      platform::RemoveFile(local);
      task_->PostStatus(kTaskFailed, Format("下载文件校验出错!(%s)", record.name));
      return false;
    }
    bytesFetched_ += record.zipSize;
    task_->PostStatus(kTaskFileStep, record.name, 0, record.zipSize, record.zipSize, bytesFetched_,
                      bytesToFetch_);
  }
  if (listener)
    listener->OnRecordsFetched(records.size());
  return true;
}

// ---- CurlFtpDownLoader

CurlFtpDownLoader::CurlFtpDownLoader(IUpdateStepHost* task, std::unique_ptr<Servers> servers)
    : CDownLoader(task, std::move(servers)), progress_(std::make_unique<DownloadProgress>()) {}

CurlFtpDownLoader::~CurlFtpDownLoader() {
  Cleanup();
}

// A failed global set-up leaves lastResult_ set and the handle null, so the next call starts with
// Cleanup. `host` is not stored: Download builds each address from the current server of servers_.
bool CurlFtpDownLoader::Init(const std::string& host) {
  if (handle_ || lastResult_ != 0)
    Cleanup();
  if (!GlobalInit()) {
    lastResult_ = CURLE_FAILED_INIT;
    NOVATE_LOG(ERROR) << "初始化cUrl库出错在调用curl_global_init";
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    NOVATE_LOG(ERROR) << "初始化cUrl库出错调用curl_easy_init";
    return false;
  }
  handle_ = curl;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallback);
  return true;
}

// Progress is switched off first because libcurl may still call back while it closes the handle.
// Setting handle_ to null makes IsInitialised false, which sends Download on to the next server.
void CurlFtpDownLoader::Cleanup() {
  lastResult_ = 0;
  if (handle_) {
    curl_easy_setopt(static_cast<CURL*>(handle_), CURLOPT_NOPROGRESS, 1L);
    curl_easy_cleanup(static_cast<CURL*>(handle_));
  }
  handle_ = nullptr;
}

// Each round of the loop is one attempt with one server. It ends with success, an error no other
// server would cure, a cancel, or an empty name from GetNext once the servers are used up. After
// success the session stays open for the next file.
bool CurlFtpDownLoader::Download(const std::string& address, const std::string& localPath,
                                 UpdateFileRecord* record) {
  for (;;) {
    // 1. A server: the next one of the order whenever there is no session.
    while (!IsInitialised()) {
      std::string host = servers_->GetNext();
      if (host.empty()) {
        task_->PostStatus(kTaskFailed, Format("更新服务器连接出错! \n(%s)", errorDetail_));
        return false;
      }
      if (!IsAllowedServer(host)) {
        NOVATE_LOG(WARNING) << "更新服务器地址无效, 跳过 " << HostOf(host);
        // No session was opened, so the inner loop asks for another server.
        continue;
      }
      Init(host);
    }
    // 2-3. The address below the server.
    std::string base = servers_->GetCurrent();
    if (base.empty() || base.back() != '/')
      base += '/';
    if (!IsSafeRelativePath(address) || address.find("://") != std::string::npos) {
      NOVATE_LOG(WARNING) << "自动更新文件地址解析出错(" << HostOf(base) << "," << address << ")";
      task_->PostStatus(kTaskFailed,
                        Format("自动更新文件地址解析出错 (%s,%s)", HostOf(base), address));
      return false;
    }
    std::string url = base + EncodePath(address);
    std::string server = HostOf(url);
    // 4. The local folder.
    std::string folder = GetDirectoryPart(localPath);
    if (!folder.empty() && !DirectoryExists(folder)) {
      bool made = false;
      // Up to ten tries, 100 ms apart, so a folder that cannot be made for a moment does not end
      // the task.
      for (int attempt = 0; attempt < 10 && !made; ++attempt) {
        made = CreateDirectoryTree(folder);
        if (!made)
          platform::GetClock().Sleep(100);
      }
      if (!made) {
        NOVATE_LOG(ERROR) << "无法创建本地目录" << folder;
        task_->PostStatus(kTaskFailed, Format("无法创建本地目录 (%s)", folder));
        return false;
      }
    }
    // 5. The address must name an object on a server.
    if (server.empty()) {
      NOVATE_LOG(ERROR) << "自动更新文件地址解析出错" << address;
      task_->PostStatus(kTaskFailed, Format("自动更新文件地址解析出错 (%s)", address));
      return false;
    }
    if (address.empty()) {
      NOVATE_LOG(ERROR) << "自动更新文件地址空" << server;
      task_->PostStatus(kTaskFailed, Format("自动更新文件地址空（%s)", server));
      return false;
    }
    // 6. The local file, inside the program folder by no link; a link standing at the file
    // itself is replaced, not followed.
    const std::string& root = task_->GetProgramFolder();
    if (localPath.compare(0, root.size(), root) != 0 ||
        !HasNoLinksBelow(root, localPath.substr(root.size()))) {
      NOVATE_LOG(ERROR) << "打开本地文件出错" << localPath;
      task_->PostStatus(kTaskFailed, Format("打开本地文件出错!(%s)", localPath));
      Cleanup();
      return false;
    }
    platform::RemoveFile(localPath);
    // Emptied so that a failed transfer cannot leave the digest of the previous file behind.
    fetchedDigest_.clear();
    WriteTarget target;
    target.file = platform::OpenFile(localPath, "wb");
    if (!target.file && IsDiskFull(errno))
      return FailDiskFull(localPath, folder);
    if (!target.file) {
      NOVATE_LOG(ERROR) << "打开本地文件出错" << localPath;
      task_->PostStatus(kTaskFailed, Format("打开本地文件出错!(%s)", localPath));
      Cleanup();
      return false;
    }
    // The update list has no record to give its size, so the general limit applies.
    target.limit = record ? record->zipSize : GetDownloadLimits().maxListBytes;
    // 7. Progress.
    DownloadProgress& progress = *progress_;
    // The block outlives the transfer: `received` and `startTick` carry on, which makes the speed
    // an average over all transfers, while `previous` goes back to 0 because libcurl counts each
    // transfer from zero.
    progress.record = record;
    progress.task = task_;
    progress.speed = &speed_;
    progress.lastReportTick = &lastReportTick_;
    progress.byteCounter = &byteCounter_;
    progress.interval = 500;
    progress.previous = 0;
    progress.transferStart = NowMs();
    progress.tooSlow = false;
    if (progress.received == 0)
      progress.startTick = progress.transferStart;
    // 8. The transfer.
    CURL* curl = static_cast<CURL*>(handle_);
    const DownloadLimits& limits = GetDownloadLimits();
    // The session may be a kept one, so everything that depends on this transfer is set again.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // Without this libcurl may use signals for time-outs, which does not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Turns HTTP answers of 400 and above into failures; otherwise the server's error page would
    // be stored as the zip.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    // For a zip of 10485760 bytes the default limits give 120000 + 10240000 = 10360000 ms.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.TotalDeadlineMs(target.limit)));
    // Refuses a file whose size is announced as too large; WriteCallback holds the limit when the
    // size is not known beforehand.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(target.limit));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, XferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    // 9.
    CURLcode result = curl_easy_perform(curl);
    lastResult_ = int(result);
    errno = 0;
    // Closing writes out what the stream still buffers, so a disk can turn out full only here. It
    // also has to precede any removal of the file and the success test.
    bool closed = std::fclose(target.file) == 0;
    if (!closed && target.error == 0)
      target.error = errno;  // the last bytes, held in the stream, could not be stored
    // 10.
    if (result == CURLE_OK && closed) {
      fetchedDigest_ = target.digest.Finish();
      return true;
    }
    // A full disk fails every server alike: the task ends here, saying so.
    if (IsDiskFull(target.error))
      return FailDiskFull(localPath, folder);
    // 11.
    NOVATE_LOG(ERROR) << "libCurl 下载出错:" << curl_easy_strerror(result) << " 服务器:" << server
                      << " 文件:" << address;
    if (progress.tooSlow)
      NOVATE_LOG(WARNING) << "下载太慢,换下一个服务器 文件:" << address;
    // Both a cancel and a slow transfer abort through the callback; only tooSlow tells them apart.
    // On a cancel the callback has already posted kTaskStopped, so no failure is posted here.
    if (result == CURLE_ABORTED_BY_CALLBACK && !progress.tooSlow) {
      NOVATE_LOG(INFO) << "任务被强制取消" << address;
      Cleanup();
      return false;
    }
    // The next attempt starts from byte zero, as the local file is removed and opened anew.
    Cleanup();  // the next server
  }
}

// Called only with no stream open on the file: either opening failed or Download has closed it.
bool CurlFtpDownLoader::FailDiskFull(const std::string& localPath, const std::string& folder) {
  NOVATE_LOG(ERROR) << DiskFullLog(localPath);
  platform::RemoveFile(localPath);  // what fitted of it only keeps the disk full
  diskFull_ = true;
  task_->PostStatus(kTaskFailed, DiskFullStatus(folder));
  Cleanup();
  return false;
}

int CurlFtpDownLoader::ProgressCallback(void* data, int64_t totalToReceive, int64_t received,
                                        int64_t totalToSend, int64_t sent) {
  auto* progress = static_cast<DownloadProgress*>(data);
  IUpdateStepHost* task = progress->task;
  int64_t position = received;
  // libcurl also calls when nothing new has come, and with a total of 0 while the size is unknown;
  // neither is reported.
  if (position != progress->previous && totalToReceive > 0 && received > 0) {
    int64_t delta = position - progress->previous;
    progress->previous = position;
    progress->received += delta;
    *progress->byteCounter += delta;
    uint64_t now = NowMs();
    UpdateFileRecord* record = progress->record;
    // Speed is worked out and posted at most once per interval, kTaskProgress on every advance.
    // 1500000 bytes in 3000 ms give 500000 bytes/s; adding 0.5 rounds to the nearest. The update
    // list has no record and posts neither.
    if (now - *progress->lastReportTick >= progress->interval) {
      *progress->lastReportTick = now;
      uint64_t elapsed = now - progress->startTick;
      *progress->speed =
          elapsed ? int(double(progress->received) * 1000.0 / double(elapsed) + 0.5) : 0;
      if (record) {
        task->PostStatus(kTaskSpeed, record->name, *progress->speed, position, record->zipSize);
      }
    }
    if (record)
      task->PostStatus(kTaskProgress, record->name, *progress->speed, position, record->zipSize);
  }
  // Tested on every call, so that a stalled transfer is cancelled too.
  if (task->IsCancelled()) {
    task->PostStatus(kTaskStopped, kStopped);
    // Any non-zero value makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK.
    return 1;
  }
  // Past its grace time a transfer keeps up the slowest rate allowed, or the next server
  // gets the work.
  const DownloadLimits& limits = GetDownloadLimits();
  // Negative during the grace time, so nothing is judged then. At 130 s `late` is 10000 ms and
  // 10240 bytes must have come: with 8000 received, 8000000 < 10240000 and the transfer is
  // dropped. Only this transfer's bytes count.
  const int64_t late = int64_t(NowMs() - progress->transferStart) - limits.totalBaseSeconds * 1000;
  if (late > 0 && received * 1000 < late * limits.slowestBytesPerSecond) {
    progress->tooSlow = true;
    return 1;
  }
  return 0;
}
