#include "update/shared/channel.h"

#include <unistd.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "update/shared/message.h"

namespace IPC {

namespace ipc = platform::ipc;

namespace {

constexpr size_t kReadSize = 8192;

uint32_t PayloadSizeAt(const uint8_t* frame) {
  return uint32_t(frame[0]) | uint32_t(frame[1]) << 8 | uint32_t(frame[2]) << 16 |
         uint32_t(frame[3]) << 24;
}

// Thread affinity: the reader state (read buffer, pending bytes) belongs to the I/O
// thread; the outgoing queue and the connected socket's writes are guarded by lock_.
class Channel final : public IChannel, public IOHandler {
 public:
  Channel(const std::string& name, IListener* listener, int mode)
      : mode_(mode), listener_(listener) {
    if (mode_ == 0) {
      listenFd_ = ipc::ListenPipe(name);
      waitingForClient_ = true;
    } else {
      fd_ = ipc::ConnectPipe(name);
    }
    if (listenFd_ >= 0 || fd_ >= 0) {
      auto hello = std::make_unique<Message>(kRoutingNone, kTypeHello, kFlagsDefault);
      const uint32_t pid = uint32_t(getpid());
      const uint8_t bytes[4] = {uint8_t(pid), uint8_t(pid >> 8), uint8_t(pid >> 16),
                                uint8_t(pid >> 24)};
      hello->SetSerial();
      if (hello->WriteBytes(bytes, sizeof bytes)) {
        queuedBytes_ += hello->FrameSize();
        queue_.push_back(std::move(hello));
      } else {
        ipc::ClosePipe(listenFd_);
        ipc::ClosePipe(fd_);
        listenFd_ = fd_ = -1;
      }
    }
  }

  ~Channel() { Close(); }

  bool Connect() override {
    if (mode_ == 0) {
      return listenFd_ >= 0 && ipc::Watch(listenFd_, this, false);
    }
    if (fd_ < 0 || !ipc::Watch(fd_, this, false))
      return false;
    std::lock_guard<std::mutex> hold(lock_);
    int error = 0;
    return RunWriter(&error);
  }

  bool IsServer() const override { return mode_ == 0; }

  void Close() override {
    closed_ = true;
    ipc::Unwatch(listenFd_);
    ipc::Unwatch(fd_);
    ipc::Unwatch(helloDeadlineFd_);
    std::lock_guard<std::mutex> hold(lock_);
    ipc::ClosePipe(listenFd_);
    ipc::ClosePipe(fd_);
    ipc::ClosePipe(helloDeadlineFd_);
    listenFd_ = fd_ = helloDeadlineFd_ = -1;
    queue_.clear();
    queuedBytes_ = 0;
    written_ = 0;
    pending_.clear();
    connected_ = false;
  }

  void SetListener(IListener* listener) override { listener_ = listener; }
  bool IsConnected() const override { return connected_; }

  bool Send(const void* bytes, size_t length) override {
    auto message = std::make_unique<Message>(kRoutingNone, kTypeData, kFlagsDefault);
    if (!message->WriteBytes(bytes, length))
      return false;
    message->SetSerial();
    return SendMessage(std::move(message));
  }

  void Release() override { delete this; }

  // Queues a ready message; written at once when the peer is there and nothing waits.
  bool SendMessage(std::unique_ptr<Message> message) {
    std::lock_guard<std::mutex> hold(lock_);
    if (closed_ || message->FrameSize() > kMaxQueuedBytes - queuedBytes_)
      return false;
    queuedBytes_ += message->FrameSize();
    queue_.push_back(std::move(message));
    if (waitingForClient_ || writeInterest_)
      return true;
    int error = 0;
    return RunWriter(&error);
  }

  // I/O thread.
  void OnIOCompleted(int fd, ipc::IoEvents events) override {
    if (fd == listenFd_) {
      AcceptClient();
      return;
    }
    if (fd == helloDeadlineFd_) {
      EndHelloDeadline();
      if (!connected_) {
        // A peer that stays silent would hold the one place for good.
        Fail(kErrorNoHello);
      }
      return;
    }
    if (fd != fd_)
      return;
    if (events.writable) {
      int error = 0;
      bool ok;
      {
        std::lock_guard<std::mutex> hold(lock_);
        ok = RunWriter(&error);
      }
      if (!ok) {
        Fail(error);
        return;
      }
    }
    if (events.readable || events.failed)
      Read();
  }

 private:
  void AcceptClient() {
    const int peer = ipc::AcceptPipePeer(listenFd_);
    if (peer < 0)
      return;
    // One peer at a time: the listening socket goes, a later updater finds the pipe busy.
    ipc::Unwatch(listenFd_);
    ipc::ClosePipe(listenFd_);
    listenFd_ = -1;
    if (!ipc::Watch(peer, this, false)) {
      ipc::ClosePipe(peer);
      return;
    }
    int error = 0;
    bool ok;
    {
      std::lock_guard<std::mutex> hold(lock_);
      fd_ = peer;
      waitingForClient_ = false;
      ok = RunWriter(&error);
    }
    if (!ok) {
      Fail(error);
      return;
    }
    helloDeadlineFd_ = ipc::StartDeadline(kHelloDeadlineMs);
    if (helloDeadlineFd_ >= 0 && !ipc::Watch(helloDeadlineFd_, this, false))
      EndHelloDeadline();
  }

  // I/O thread.
  void EndHelloDeadline() {
    ipc::Unwatch(helloDeadlineFd_);
    ipc::ClosePipe(helloDeadlineFd_);
    helloDeadlineFd_ = -1;
  }

  // Under lock_. Writes the queue until it is empty or the socket is full; false on a
  // failed write or without a socket.
  bool RunWriter(int* error) {
    if (fd_ < 0)
      return false;
    while (!queue_.empty()) {
      const Message& head = *queue_.front();
      const ptrdiff_t n =
          ipc::WritePipe(fd_, head.Data() + written_, head.FrameSize() - written_, error);
      if (n < 0)
        return false;
      written_ += size_t(n);
      if (written_ < head.FrameSize()) {
        SetWriteInterest(true);
        return true;
      }
      queuedBytes_ -= head.FrameSize();
      queue_.pop_front();
      written_ = 0;
    }
    SetWriteInterest(false);
    return true;
  }

  void SetWriteInterest(bool on) {
    if (writeInterest_ != on) {
      writeInterest_ = on;
      ipc::SetWriteInterest(fd_, this, on);
    }
  }

  // I/O thread: one read of up to 8192 bytes, then every whole frame in arrival order.
  void Read() {
    int error = 0;
    const ptrdiff_t n = ipc::ReadPipe(fd_, readBuffer_, kReadSize, &error);
    if (n < 0) {
      Fail(error);
      return;
    }
    if (n == 0)
      return;
    if (pending_.empty()) {
      size_t used = 0;
      if (!Parse(readBuffer_, size_t(n), &used))
        return;
      pending_.assign(readBuffer_ + used, readBuffer_ + n);
      return;
    }
    pending_.insert(pending_.end(), readBuffer_, readBuffer_ + n);
    size_t used = 0;
    if (!Parse(pending_.data(), pending_.size(), &used))
      return;
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(used));
  }

  // Delivers the whole frames of [bytes, bytes + size); `*used` is where the rest starts.
  // False when the channel failed or was closed meanwhile.
  bool Parse(const uint8_t* bytes, size_t size, size_t* used) {
    size_t at = 0;
    while (size - at >= kHeaderSize) {
      if (PayloadSizeAt(bytes + at) > kMaxFramePayload) {
        FailTooLarge();
        return false;
      }
      const std::optional<size_t> frame = Message::NextFrame(bytes + at, bytes + size);
      if (!frame)
        break;
      Deliver(Message(bytes + at, *frame));
      if (closed_)
        return false;
      at += *frame;
    }
    *used = at;
    return true;
  }

  void Deliver(const Message& frame) {
    IListener* listener = listener_;
    if (frame.Routing() == kRoutingNone && frame.Type() == kTypeHello) {
      connected_ = true;
      EndHelloDeadline();
      size_t cursor = 0;
      uint32_t pid = 0;
      frame.ReadInt(&cursor, &pid);
      if (listener)
        listener->OnChannelConnected(this, pid);
      return;
    }
    if (listener)
      listener->OnMessageReceived(this, frame.Payload(), frame.PayloadSize());
  }

  // I/O thread. The descriptor stays open for the owner's Close, but is no longer watched:
  // a hung-up socket would otherwise be reported again and again.
  void Fail(int error) {
    ipc::Unwatch(fd_);
    if (IListener* listener = listener_)
      listener->OnChannelError(this, error);
  }

  // A peer that announces more than any message of the protocol is not one of ours:
  // stop reading from it at once.
  void FailTooLarge() {
    Close();
    if (IListener* listener = listener_)
      listener->OnChannelError(this, kErrorFrameTooLarge);
  }

  const int mode_;
  std::atomic<IListener*> listener_;
  std::mutex lock_;
  int listenFd_ = -1;
  int fd_ = -1;
  bool waitingForClient_ = false;
  bool writeInterest_ = false;
  int helloDeadlineFd_ = -1;                    // while an accepted peer has not said hello
  std::deque<std::unique_ptr<Message>> queue_;  // the head is being written
  size_t queuedBytes_ = 0;                      // the frames of queue_
  size_t written_ = 0;                          // bytes of the head already written
  uint8_t readBuffer_[kReadSize];
  std::vector<uint8_t> pending_;  // the start of a frame not complete yet
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace

bool StartIoThread(const std::string& name) {
  return ipc::StartIoThread(name);
}

void Shutdown() {
  ipc::StopIoThread();
}

IChannel* CreateChannel(const std::string& name, IListener* listener, int mode) {
  return new Channel(name, listener, mode);
}

}  // namespace IPC
