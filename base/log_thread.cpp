#include "base/log_thread.h"

#include <cstring>

#include "base/base_util.h"
#include "platform/files.h"

namespace Base {

namespace {

constexpr uint64_t kStopWaitMs = 500;

const char* const kLevelText[] = {" [DEBUG] ", " [INFO ] ", " [WARN ] ", " [ERROR] "};

struct Fields {
  int year, month, day, hour, minute, second;
};

// The current time in China Standard Time, from the process clock.
Fields NowUtc8() {
  std::tm tm = TimeToFieldsUtc8(GetTime());
  return Fields{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool IsFolder(const std::string& path) {
  return platform::IsDirectory(path);
}

bool MakeFolder(const std::string& path) {
  return platform::IsDirectory(path) || platform::MakeDirectory(path);
}

}  // namespace

CLogThread::CLogThread(const std::string& logRoot, const std::string& prefix)
    : CThread("logthread"), configuredRoot_(logRoot), prefix_(prefix) {}

CLogThread::~CLogThread() {
  StopWriter();
  CThread::Stop(kStopWaitMs);
  CAutoLock guard(logLock_);
  for (CLogPacket* packet : queue_) {
    delete packet;
  }
  queue_.clear();
}

CLogThread& CLogThread::Instance() {
  // Never destroyed: threads may log while the process's static objects are torn down.
  static CLogThread* instance = [] {
    auto* writer = new CLogThread();
    CThread::SetLog(writer);
    return writer;
  }();
  return *instance;
}

void CLogThread::WriteThreadLine(IThreadLog::Kind kind, const char* text) {
  Put(kind == IThreadLog::Kind::kError ? kError : kInfo, text);
}

void CLogThread::Writef(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Instance().PutV(level, format, args);
  va_end(args);
}

void CLogThread::StartWriter(const std::string& logRoot) {
  CAutoLock guard(logLock_);
  if (started_.load())
    return;
  logRoot_ = !logRoot.empty()          ? logRoot
             : configuredRoot_.empty() ? GetAppDir() + "log/"
                                       : configuredRoot_;
  if (!logRoot_.empty() && logRoot_.back() != '/')
    logRoot_ += '/';
  threshold_.store(kOff);
  Fields now = NowUtc8();
  MakeMonthFolder(now.year, now.month);
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    stopping_ = false;
  }
  started_.store(true, std::memory_order_release);
  if (!CThread::Start())
    started_.store(false, std::memory_order_release);
}

void CLogThread::StopWriter() {
  {
    CAutoLock guard(logLock_);
    if (!started_.load())
      return;
    // From here on new lines are dropped.
    started_.store(false, std::memory_order_release);
  }
  // The log lock is not held while waiting: the worker may need it to take its next line.
  // Stop wakes the sleeping worker (WakeForStop).
  bool stopped = CThread::Stop(kStopWaitMs);
  CAutoLock guard(logLock_);
  if (stopped) {
    CloseFile();  // otherwise the worker closes it as it leaves Run
  }
  for (CLogPacket* packet : queue_) {
    delete packet;
  }
  queue_.clear();
  // The packet blocks stay on the pool's free list for the next start: other threads may
  // be allocating from the lock-free list right now, and freeing its blocks under them
  // would let them read freed memory.
}

void CLogThread::SetThreshold(int level) {
  CAutoLock guard(logLock_);
  threshold_.store(level < kDebug ? kDebug : level > kOff ? kOff : level);
}

bool CLogThread::Accepts(int level) const {
  int threshold = threshold_.load(std::memory_order_relaxed);
  return started_.load(std::memory_order_acquire) && threshold != kOff && level >= threshold;
}

void CLogThread::Enqueue(CLogPacket* packet) {
  {
    CAutoLock guard(logLock_);
    // A line that arrives while Stop runs is dropped with the rest of the queue.
    if (!started_.load() || queue_.size() >= kQueueLimit) {
      delete packet;  // the queue is full: the line is lost
      return;
    }
    queue_.push_back(packet);
  }
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    lineQueued_ = true;
  }
  wakeCv_.notify_one();
}

void CLogThread::WakeForStop() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    stopping_ = true;
  }
  wakeCv_.notify_all();
}

void CLogThread::SetObserver(Observer observer) {
  std::lock_guard<std::mutex> guard(observerMutex_);
  observer_ = std::move(observer);
  observed_.store(bool(observer_), std::memory_order_release);
}

void CLogThread::Notify(int level, const char* text) {
  std::lock_guard<std::mutex> guard(observerMutex_);
  if (observer_)
    observer_(level, text);
}

void CLogThread::Put(int level, const char* text) {
  if (!text)
    return;
  if (observed_.load(std::memory_order_acquire))
    Notify(level, text);
  if (!Accepts(level))
    return;
  CLogPacket* packet = new CLogPacket;
  size_t length = strnlen(text, kDataSize - 1);
  std::memcpy(packet->data, text, length);
  packet->data[length] = '\0';
  packet->level = int8_t(level);
  packet->binary = 0;
  packet->length = int32_t(length);
  Enqueue(packet);
}

void CLogThread::Putf(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PutV(level, format, args);
  va_end(args);
}

void CLogThread::PutV(int level, const char* format, va_list args) {
  if (!format)
    return;
  if (observed_.load(std::memory_order_acquire)) {
    char text[kDataSize];
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
      text[0] = '\0';
    Put(level, text);
    return;
  }
  if (!Accepts(level))
    return;
  CLogPacket* packet = new CLogPacket;
  int n = std::vsnprintf(packet->data, kDataSize, format, args);
  if (n < 0) {
    packet->data[0] = '\0';
    n = 0;
  }
  packet->level = int8_t(level);
  packet->binary = 0;
  packet->length = int32_t(size_t(n) < kDataSize ? n : kDataSize - 1);
  Enqueue(packet);
}

void CLogThread::PutBinary(int level, const void* data, int length) {
  if (!Accepts(level) || !data || length <= 0)
    return;
  CLogPacket* packet = new CLogPacket;
  size_t count = size_t(length) < kDataSize ? size_t(length) : kDataSize;
  std::memcpy(packet->data, data, count);
  packet->level = int8_t(level);
  packet->binary = 1;
  packet->length = int32_t(count);
  Enqueue(packet);
}

std::string CLogThread::MonthFolder() const {
  std::lock_guard<std::mutex> lock(folderMutex_);
  return monthFolder_;
}

int CLogThread::Run() {
  while (IsRunning()) {
    CLogPacket* packet = nullptr;
    {
      CAutoLock guard(logLock_);
      if (!queue_.empty()) {
        packet = queue_.front();
        queue_.pop_front();
      }
    }
    if (!packet) {
      // Asleep until a line is queued or the writer stops: an idle log costs no wake-ups.
      // A line queued since the queue was found empty has set the flag already.
      std::unique_lock<std::mutex> lock(waitMutex_);
      wakeCv_.wait(lock, [this] { return stopping_ || lineQueued_; });
      lineQueued_ = false;
      if (stopping_)
        break;
      continue;
    }
    if (packet->binary) {
      // Queued again as a text, behind the lines queued meanwhile.
      std::string hex = "(0x)";
      static const char kDigits[] = "0123456789ABCDEF";
      for (int i = 0; i < packet->length; ++i) {
        uint8_t b = uint8_t(packet->data[i]);
        hex += "  ";
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
      }
      Put(packet->level, hex.c_str());
    } else {
      WriteLine(*packet);
    }
    delete packet;
  }
  CloseFile();
  return 0;
}

void CLogThread::MakeMonthFolder(int year, int month) {
  folderReady_ = false;
  if (!IsFolder(logRoot_) && !MakeFolder(logRoot_))
    return;
  std::string folder = logRoot_ + std::to_string(year) + "-" + std::to_string(month) + "/";
  {
    std::lock_guard<std::mutex> lock(folderMutex_);
    monthFolder_ = folder;
  }
  if (MakeFolder(folder)) {
    folderReady_ = true;
    folderMonth_ = month;
  }
}

void CLogThread::CloseFile() {
  if (file_)
    std::fclose(file_);
  file_ = nullptr;
}

void CLogThread::WriteLine(const CLogPacket& packet) {
  Fields now = NowUtc8();
  bool outOfDate = false;
  if (now.month != folderMonth_) {
    MakeMonthFolder(now.year, now.month);
    outOfDate = true;
  }
  if (!folderReady_)
    return;
  if (!file_ || fileDay_ != now.day || outOfDate) {
    CloseFile();
    char name[64];
    std::snprintf(name, sizeof name, "_%02d-%02d-%02d.log", now.year, now.month, now.day);
    std::string path = MonthFolder() + prefix_ + name;
    file_ = platform::OpenFile(path, "ab");
    if (!file_)
      return;
    fileDay_ = now.day;
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  int level = packet.level < 0 ? 0 : packet.level > 3 ? 3 : int(packet.level);
  // Lines end with CR LF, as in the files other tools of the system read; a line break
  // inside the message gets the same form.
  std::string line = stamp;
  line += kLevelText[level];
  for (const char* p = packet.data; *p; ++p) {
    if (*p == '\n' && (p == packet.data || p[-1] != '\r'))
      line += '\r';
    line += *p;
  }
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace Base
