#include "base/dispatcher.h"

#include <cassert>

#include <algorithm>
#include <limits>

#include "base/log_thread.h"
#include "platform/clock.h"

namespace Base {

CDispatcher::CDispatcher() : CThread("dispatcher") {}

CDispatcher::~CDispatcher() {
  StopDispatcher(1000);
}

void CDispatcher::Attach(IDispatcherPool* pool, IDispatcherSockets* sockets, int lane) {
  pool_ = pool;
  sockets_ = sockets;
  lane_ = lane;
  lastSecond_ = platform::GetClock().TickMs() / 1000;
}

bool CDispatcher::StartDispatcher() {
  {
    std::lock_guard<std::mutex> guard(queueMutex_);
    stop_ = false;
  }
  return Start();
}

bool CDispatcher::StopDispatcher(uint64_t timeoutMs) {
  {
    std::lock_guard<std::mutex> guard(queueMutex_);
    stop_ = true;
    WakeLocked();
  }
  bool stopped = Stop(timeoutMs);
  if (stopped) {
    std::lock_guard<std::mutex> guard(queueMutex_);
    queue_.DeleteAll();
  }
  return stopped;
}

void CDispatcher::WakeLocked() {
  // The dispatcher itself looks at the queue before it waits again.
  if (sleeping_ && sockets_ && !IsDispatcherThread()) {
    sleeping_ = false;
    sockets_->Wake(lane_);
  }
}

void CDispatcher::Push(CPacket* packet) {
  std::lock_guard<std::mutex> guard(queueMutex_);
  queue_.Push(packet);
  WakeLocked();
}

void CDispatcher::Push(PacketQueue& packets) {
  if (packets.Empty())
    return;
  std::lock_guard<std::mutex> guard(queueMutex_);
  queue_.Append(packets);
  WakeLocked();
}

void CDispatcher::ForgetPendingFlush(CConnect* connection) {
  pendingFlush_.erase(std::remove(pendingFlush_.begin(), pendingFlush_.end(), connection),
                      pendingFlush_.end());
  TakeStaged(connection);
}

char* CDispatcher::Stage(CConnect* connection, size_t len) {
  if (stagedFor_ != nullptr && stagedFor_ != connection)
    return nullptr;
  stagedFor_ = connection;
  return staged_.Extend(len);
}

std::string_view CDispatcher::TakeStaged(CConnect* connection) {
  if (stagedFor_ != connection || connection == nullptr)
    return {};
  const std::string_view bytes(staged_.Data(), staged_.Size());
  // Emptied but kept: the bytes stay readable until the next Stage writes over them.
  staged_.Consume(staged_.Size());
  stagedFor_ = nullptr;
  return bytes;
}

void CDispatcher::FlushPending() {
  if (pendingFlush_.empty())
    return;
  // Both lists keep their room: this runs after every read, and a fresh list each time was
  // an allocation per read. Flushing a connection calls nothing back into the pool, so the
  // list being worked through never grows or runs twice at once.
  assert(flushing_.empty());
  flushing_.swap(pendingFlush_);
  for (CConnect* connection : flushing_)
    connection->FlushFromDispatcher();
  flushing_.clear();
  if (stagedFor_ == nullptr)
    staged_.Clear();  // gives back a block grown far beyond the usual burst
}

void CDispatcher::AddBlockedIP(const std::string& ip) {
  CAutoLock guard(blockedLock_);
  blocked_.insert(ip);
}

void CDispatcher::RemoveBlockedIP(const char* ip) {
  CAutoLock guard(blockedLock_);
  if (ip)
    blocked_.erase(ip);
  else
    blocked_.clear();
}

bool CDispatcher::IsBlocked(const std::string& ip) {
  CAutoLock guard(blockedLock_);
  return blocked_.count(ip) != 0;
}

int CDispatcher::Run() {
  threadId_ = std::this_thread::get_id();
  platform::Clock& clock = platform::GetClock();
  // A manual clock does not move in real time: have every Advance wake the wait below.
  // Only the first lane keeps the pool's time.
  const bool primary = lane_ == 0;
  platform::ManualClock* manual = primary ? dynamic_cast<platform::ManualClock*>(&clock) : nullptr;
  int listener = manual ? manual->AddListener([this] {
    std::lock_guard<std::mutex> guard(queueMutex_);
    WakeLocked();
  })
                        : -1;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(queueMutex_);
      if (stop_)
        break;
    }
    if (primary && pool_->OnIdle()) {
      // Looping again at once must not starve the sockets: look at them without waiting.
      sockets_->PollOnce(lane_, 0);
      continue;
    }
    const uint64_t now = primary ? clock.TickMs() : 0;
    const uint64_t dueSecond = primary ? pool_->NextTimerSecond(lastSecond_) : 0;
    if (primary && now / 1000 >= dueSecond) {
      lastSecond_ = now / 1000;
      pool_->OnTimer();
      FlushPending();
      continue;  // back through OnIdle: the timer's work counts as a turn of the loop
    }
    PacketQueue batch;
    {
      std::lock_guard<std::mutex> guard(queueMutex_);
      batch.Append(queue_);
    }
    if (!batch.Empty()) {
      while (CPacket* packet = batch.Pop())
        OnPacket(packet);
      FlushPending();
      continue;
    }
    FlushPending();
    if (primary)
      pool_->OnSleep();
    // Nothing queued: wait for the sockets, a pushed event or the pool's next timer second.
    {
      std::lock_guard<std::mutex> guard(queueMutex_);
      if (stop_ || !queue_.Empty())
        continue;
      sleeping_ = true;
    }
    // The clock is read again now that a push or a manual clock's Advance wakes the wait: one
    // that came after the reading above would otherwise be slept through until the due time.
    const uint64_t due = dueSecond * 1000;
    const uint64_t waitFrom = primary ? clock.TickMs() : 0;
    const uint64_t left = due > waitFrom ? due - waitFrom : 0;
    // Real milliseconds for the system clock; a manual clock's Advance wakes us sooner. The
    // other lanes have no timer to keep: they wait for their sockets or a push alone.
    constexpr uint64_t kLongestWait = std::numeric_limits<int>::max();
    sockets_->PollOnce(lane_, primary ? int(std::min(left, kLongestWait)) : -1);
    std::lock_guard<std::mutex> guard(queueMutex_);
    sleeping_ = false;
  }
  if (manual)
    manual->RemoveListener(listener);
  pendingFlush_.clear();
  TakeStaged(stagedFor_);
  threadId_ = std::thread::id();
  CLogThread::Writef(CLogThread::kInfo, "Info: dispatcher thread exit");
  return 0;
}

void CDispatcher::OnPacket(CPacket* packet) {
  CConnect* connection = packet->connect;
  if (!connection) {
    delete packet;
    return;
  }
  switch (packet->kind) {
    case PT_ACCEPT:
      CLogThread::Writef(CLogThread::kInfo, "Info: CPacket::PT_ACCEPT, %p",
                         static_cast<void*>(connection));
      pool_->OnAccept(connection);
      break;
    case PT_SETCALLBACK:
      connection->HandleSetCallback(packet->callback);
      break;
    case PT_CLOSE_ACTIVE:
    case PT_CLOSE_PASSIVE: {
      const bool active = packet->kind == PT_CLOSE_ACTIVE;
      IConnectCallback* callback = connection->Callback();
      if (callback)
        callback->OnClose(active);
      pool_->OnClose(connection, active, callback == nullptr);
      CLogThread::Writef(CLogThread::kInfo,
                         active ? "Info: CDispatcher::OnPacket delete socket active %p"
                                : "Info: CDispatcher::OnPacket delete socket passtive %p",
                         static_cast<void*>(connection));
      break;
    }
    default:
      break;
  }
  delete packet;
}

}  // namespace Base
