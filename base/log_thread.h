// Base::CLogThread: the lobby's asynchronous log writer. Any thread hands it lines; one
// worker thread ("logthread") writes them, one file a day:
//   <log root><year>-<month>/<prefix>_<year>-<month:02>-<day:02>.log
// each line "YYYY-MM-DD hh:mm:ss [LEVEL] message" in China Standard Time (UTC+8),
// whatever the machine's zone. Handing a line over never touches the disk: the text is
// copied into a pooled packet and queued (at most 1024 waiting lines; more are lost).
//
// The threshold is 4 ("off") after construction and after Start, so nothing is written
// until SetLevel lowers it. Lines still queued when Stop is called are discarded.
//
// Never hand it message bodies, password digests or tokens.
//
// Every operation is safe to call from any thread. The static operations act on the
// process-wide writer; the object operations exist so that other programs and tests can
// run a writer of their own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "base/lock.h"
#include "base/memory_pool.h"
#include "base/thread.h"

namespace Base {

class CLogThread : public CThread, private IThreadLog {
 public:
  enum Level { kDebug = 0, kInfo = 1, kWarning = 2, kError = 3, kOff = 4 };
  static constexpr size_t kQueueLimit = 1024;
  static constexpr size_t kDataSize = 1024;

  class CLogPacket : public CMemoryPool_Public<CLogPacket, 5> {
   public:
    int8_t level = 0;
    uint8_t binary = 0;  // 0: a text line; 1: bytes to be dumped in hex
    int32_t length = 0;  // bytes of data (for a text: how much was copied)
    char data[kDataSize];
  };

  // `logRoot`: the folder that holds the month folders (GBK, ending with '/'); empty means
  // the program's folder + "log/". `prefix`: the file-name prefix.
  explicit CLogThread(const std::string& logRoot = std::string(),
                      const std::string& prefix = "Lobby");
  ~CLogThread() override;

  // ---- this writer
  // `logRoot` replaces the folder given at construction for this start (empty: that one).
  void StartWriter(const std::string& logRoot = std::string());
  // Stops the worker (waiting up to 500 ms, without holding the log lock, so a worker that
  // waits for that lock can still finish), then discards the queued lines.
  void StopWriter();
  // Sets the threshold, clamped to 0..4.
  void SetThreshold(int level);
  int Threshold() const { return threshold_.load(std::memory_order_relaxed); }
  bool IsStarted() const { return started_.load(std::memory_order_acquire); }
  void Put(int level, const char* text);
  void Putf(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void PutV(int level, const char* format, va_list args);
  // Queues at most 1024 bytes as a binary packet, written as "(0x)" and "  %02X" per byte.
  void PutBinary(int level, const void* data, int length);
  // The folder of the current month, as last made.
  std::string MonthFolder() const;
  // Sees every text line handed to this writer, whatever the threshold and whether or not
  // the writer runs, on the handing thread (the tests read the log back through it); an
  // empty function removes it. It must not hand lines to this writer itself.
  using Observer = std::function<void(int level, const char* text)>;
  void SetObserver(Observer observer);

  // ---- the process-wide writer
  static CLogThread& Instance();
  static void Start() { Instance().StartWriter(); }
  // The writer of a program that runs from another folder than its executable's (a lobby
  // of a test's own program folder): the month folders lie under `logRoot`.
  static void Start(const std::string& logRoot) { Instance().StartWriter(logRoot); }
  static void Stop() { Instance().StopWriter(); }
  static void SetLevel(int level) { Instance().SetThreshold(level); }
  static void Write(int level, const char* text) { Instance().Put(level, text); }
  static void Writef(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void WriteBinary(int level, const void* data, int length) {
    Instance().PutBinary(level, data, length);
  }

 protected:
  int Run() override;
  // The log's own writer does not write its start into the log it is starting.
  bool AnnouncesItself() const override { return false; }
  void WakeForStop() override;

 private:
  // The process-wide writer takes every thread's lines (installed by Instance).
  void WriteThreadLine(IThreadLog::Kind kind, const char* text) override;
  bool Accepts(int level) const;
  void Notify(int level, const char* text);
  void Enqueue(CLogPacket* packet);
  // Worker only (and Start/Stop while no worker runs).
  void MakeMonthFolder(int year, int month);
  void WriteLine(const CLogPacket& packet);
  void CloseFile();

  CCritSec logLock_;  // guards the queue and the start/stop steps
  std::deque<CLogPacket*> queue_;
  std::atomic<bool> started_{false};
  std::atomic<int> threshold_{kOff};
  std::string configuredRoot_;
  std::string logRoot_;
  std::string monthFolder_;
  std::string prefix_;
  bool folderReady_ = false;
  FILE* file_ = nullptr;
  int fileDay_ = 0;
  int folderMonth_ = 0;
  mutable std::mutex folderMutex_;  // guards monthFolder_ for MonthFolder()

  std::atomic<bool> observed_{false};
  std::mutex observerMutex_;
  Observer observer_;

  // The worker sleeps until a line is queued or Stop asks it to end.
  std::mutex waitMutex_;
  std::condition_variable wakeCv_;
  bool stopping_ = false;
  bool lineQueued_ = false;
};

}  // namespace Base
