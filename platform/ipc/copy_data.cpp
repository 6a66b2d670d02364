#include "platform/ipc/copy_data.h"
#include "platform/ipc/stream_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ipc/unix_address.h"
#include "platform/process.h"
#include "platform/ui/desktop.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/window.h"

namespace platform::ipc {

namespace {

using local_socket::MakeAddress;
using local_socket::PeerCredentials;

// Frame of a request: magic, target, sender, tag, size (32 bytes), then the payload.
// Frame of an answer: magic, status, result (16 bytes). Little-endian, field by field.
constexpr uint32_t kRequestMagic = 0x44434347;  // "GCCD"
constexpr uint32_t kAnswerMagic = 0x41434347;   // "GCCA"
constexpr size_t kRequestHeaderSize = 32;
constexpr size_t kAnswerSize = 16;
constexpr int kRequestTimeoutMs = 5000;

enum WireStatus : uint32_t { kWireDelivered = 0, kWireNoWindow = 1, kWireRefused = 2 };

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i)
    out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t(p[i]) << (8 * i);
  return v;
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= uint64_t(p[i]) << (8 * i);
  return v;
}

void SetTimeouts(int fd, int readMs, int writeMs) {
  timeval r{readMs / 1000, (readMs % 1000) * 1000};
  timeval w{writeMs / 1000, (writeMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &w, sizeof w);
}

// Runs the target window's handler on its thread with a copy of the payload.
bool Deliver(WindowHandle target, WindowHandle sender, uint64_t tag, std::vector<uint8_t>& data,
             LResult* result) {
  return detail::RunOnWindow(
      target,
      [&](Window& w) {
        return detail::WindowFriend::CopyData(w, sender, tag, std::span<uint8_t>(data));
      },
      result);
}

using Clock = std::chrono::steady_clock;

// Connections the listener serves at once; more wait in the socket's backlog.
constexpr size_t kMaxConnections = 64;
// How often the listener looks at deliveries whose window thread ended without running them.
constexpr int kDeliveryPollMs = 50;

// The listener's wake-up pipe. Delivery calls keep it alive: one may finish after the
// connection that asked for it was given up.
struct Waker {
  int fds[2] = {-1, -1};
  bool Open() { return pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0; }
  void Wake() const {
    const char byte = 1;
    if (write(fds[1], &byte, 1) < 0) {
    }  // a full pipe already wakes the listener
  }
  void Drain() const {
    char bytes[64];
    while (read(fds[0], bytes, sizeof bytes) > 0) {
    }
  }
  ~Waker() {
    for (int fd : fds)
      if (fd >= 0)
        close(fd);
  }
};

// What a delivery on the window's thread reports back to the listener.
struct Delivery {
  std::mutex mutex;
  bool answered = false;
  bool found = false;
  LResult result = 0;
};

// One connection of the listener: it reads the request, has it delivered on the target
// window's thread without waiting for it, and writes the answer, all without blocking.
struct Connection {
  enum class Phase { kReading, kDelivering, kAnswering };
  int fd = -1;
  uint32_t peer = 0;  // the process at the other end, from the kernel
  Phase phase = Phase::kReading;
  std::vector<uint8_t> bytes;  // the request so far, then the answer
  size_t done = 0;             // bytes of the answer written
  Clock::time_point deadline;
  std::shared_ptr<detail::SendItem> item;
  std::shared_ptr<Delivery> delivery;
};

struct Listener {
  std::mutex mutex;
  bool started = false;
  bool ok = false;
  int fd = -1;
  std::shared_ptr<Waker> waker;
  std::atomic<bool> stopping{false};
  bool ended = false;                           // guarded by the stopper's mutex
  std::shared_ptr<detail::QueueState> stopper;  // the thread waiting in Stop, if any
  // Stands in for a waiting thread in the send items the listener hands to windows.
  std::shared_ptr<detail::QueueState> self = std::make_shared<detail::QueueState>();
  std::string path;
  std::thread thread;
};

Listener& GetListener() {
  static Listener* listener = new Listener;
  return *listener;
}

void Answer(Connection& c, uint32_t status, LResult result) {
  c.bytes.clear();
  PutU32(c.bytes, kAnswerMagic);
  PutU32(c.bytes, status);
  PutU64(c.bytes, uint64_t(result));
  c.done = 0;
  c.phase = Connection::Phase::kAnswering;
  c.deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
}

// Hands the complete request to the target window's thread. The call runs there whenever
// that thread serves sends (also while it waits in a send of its own), so a handler that
// sends back to its sender, which then sends to us again, never waits behind itself.
void StartDelivery(Connection& c, const std::shared_ptr<Waker>& waker,
                   const std::shared_ptr<detail::QueueState>& self) {
  const uint8_t* header = c.bytes.data();
  const WindowHandle target = GetU64(header + 4);
  const WindowHandle sender = GetU64(header + 12);
  const uint64_t tag = GetU64(header + 20);
  // The sender handle names its process: a peer may speak only for windows of its own, so
  // a receiver can trust which process a message came from.
  if (sender != kNoWindow && ProcessOfHandle(sender) != c.peer) {
    Answer(c, kWireRefused, 0);
    return;
  }
  std::shared_ptr<detail::QueueState> queue;
  if (ProcessOfHandle(target) == uint32_t(getpid()))
    queue = detail::LookupQueue(target);
  if (!queue) {
    Answer(c, kWireNoWindow, 0);
    return;
  }
  auto delivery = std::make_shared<Delivery>();
  auto item = std::make_shared<detail::SendItem>();
  item->sender = self;
  item->call = [delivery, waker, target, sender, tag,
                data = std::vector<uint8_t>(c.bytes.begin() + kRequestHeaderSize,
                                            c.bytes.end())]() mutable -> LResult {
    LResult result = 0;
    bool found = false;
    if (Window* window = detail::LookupWindow(target)) {
      found = true;
      result = detail::WindowFriend::CopyData(*window, sender, tag, std::span<uint8_t>(data));
    }
    {
      std::lock_guard<std::mutex> guard(delivery->mutex);
      delivery->answered = true;
      delivery->found = found;
      delivery->result = result;
    }
    waker->Wake();
    return result;
  };
  {
    std::lock_guard<std::mutex> guard(queue->mutex);
    if (!queue->alive) {
      Answer(c, kWireNoWindow, 0);
      return;
    }
    queue->sends.push_back(item);
  }
  queue->cv.notify_all();
  c.item = std::move(item);
  c.delivery = std::move(delivery);
  c.phase = Connection::Phase::kDelivering;
  // As long as a sender waits for its answer.
  c.deadline = Clock::now() + std::chrono::milliseconds(kCopyDataReplyTimeoutMs);
}

// Reads what has arrived; false when the connection is to be dropped without an answer.
bool ReadRequest(Connection& c, const std::shared_ptr<Waker>& waker,
                 const std::shared_ptr<detail::QueueState>& self) {
  for (;;) {
    size_t want = kRequestHeaderSize;
    if (c.bytes.size() >= kRequestHeaderSize)
      want += GetU32(c.bytes.data() + 28);
    if (c.bytes.size() == want) {
      StartDelivery(c, waker, self);
      return true;
    }
    uint8_t buffer[16384];
    const size_t room = std::min(sizeof buffer, want - c.bytes.size());
    const ssize_t n = recv(c.fd, buffer, room, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return true;
    if (n <= 0)
      return false;
    c.bytes.insert(c.bytes.end(), buffer, buffer + n);
    if (c.bytes.size() == kRequestHeaderSize) {
      if (GetU32(c.bytes.data()) != kRequestMagic)
        return false;
      if (GetU32(c.bytes.data() + 28) > kMaxCopyDataBytes) {
        Answer(c, kWireRefused, 0);
        return true;
      }
    }
  }
}

// Writes what the socket takes of the answer; false when the connection is finished.
bool WriteAnswer(Connection& c) {
  while (c.done < c.bytes.size()) {
    const ssize_t n = send(c.fd, c.bytes.data() + c.done, c.bytes.size() - c.done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return true;
    if (n <= 0)
      return false;
    c.done += size_t(n);
  }
  return false;
}

// Takes a finished delivery's result; true when there is one.
bool DeliveryFinished(Connection& c) {
  {
    std::lock_guard<std::mutex> guard(c.delivery->mutex);
    if (c.delivery->answered) {
      Answer(c, c.delivery->found ? kWireDelivered : kWireNoWindow, c.delivery->result);
      return true;
    }
  }
  // The window's thread ended with the call still queued: it completed it unrun.
  std::lock_guard<std::mutex> guard(c.item->sender->mutex);
  if (!c.item->done)
    return false;
  Answer(c, kWireNoWindow, 0);
  return true;
}

// The listener's one thread: accepts, reads, hands requests over and answers, for every
// connection at once, so no connection costs a thread and none waits behind another.
void ListenLoop(int listenFd, std::shared_ptr<Waker> waker,
                std::shared_ptr<detail::QueueState> self) {
  Listener& l = GetListener();
  std::vector<Connection> connections;
  bool stopping = false;
  for (;;) {
    if (!stopping && l.stopping.load()) {
      stopping = true;
      // Requests not yet complete are dropped; those handed over are still answered.
      std::erase_if(connections, [](const Connection& c) {
        if (c.phase != Connection::Phase::kReading)
          return false;
        close(c.fd);
        return true;
      });
    }
    if (stopping && connections.empty())
      break;

    const bool accepting = !stopping && connections.size() < kMaxConnections;
    std::vector<pollfd> fds;
    fds.push_back({waker->fds[0], POLLIN, 0});
    fds.push_back({accepting ? listenFd : -1, POLLIN, 0});
    const Clock::time_point now = Clock::now();
    int timeout = -1;
    for (const Connection& c : connections) {
      short events = c.phase == Connection::Phase::kReading     ? POLLIN
                     : c.phase == Connection::Phase::kAnswering ? POLLOUT
                                                                : 0;
      fds.push_back({c.fd, events, 0});
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
      int wait = int(std::clamp<int64_t>(left, 0, kCopyDataReplyTimeoutMs));
      if (c.phase == Connection::Phase::kDelivering)
        wait = std::min(wait, kDeliveryPollMs);
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
      break;
    if (fds[0].revents)
      waker->Drain();
    if (fds[1].revents & POLLIN) {
      while (connections.size() < kMaxConnections) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
          break;  // nothing more waiting, or no descriptor left: the backlog keeps them
        ucred cred{};
        // A peer of another user gets nothing read and nothing answered.
        if (!PeerCredentials(fd, &cred) || cred.uid != geteuid()) {
          close(fd);
          continue;
        }
        Connection c;
        c.fd = fd;
        c.peer = uint32_t(cred.pid);
        c.deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
        connections.push_back(std::move(c));
      }
    }
    const Clock::time_point after = Clock::now();
    std::erase_if(connections, [&](Connection& c) {
      bool keep = true;
      if (c.phase == Connection::Phase::kReading)
        keep = ReadRequest(c, waker, self);
      if (keep && c.phase == Connection::Phase::kDelivering)
        DeliveryFinished(c);
      if (keep && c.phase == Connection::Phase::kAnswering)
        keep = WriteAnswer(c);
      if (keep && after >= c.deadline)
        keep = false;  // a silent peer, or a window thread that never served the call
      if (!keep)
        close(c.fd);
      return !keep;
    });
  }
  for (const Connection& c : connections)
    close(c.fd);
  std::shared_ptr<detail::QueueState> stopper;
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    stopper = l.stopper;
  }
  if (stopper) {
    {
      std::lock_guard<std::mutex> guard(stopper->mutex);
      l.ended = true;
    }
    stopper->cv.notify_all();
  }
}

CopyDataStatus Exchange(uint32_t pid, const std::vector<uint8_t>& request, LResult* result) {
  sockaddr_un address;
  if (!MakeAddress(CopyDataSocketPath(pid), &address))
    return CopyDataStatus::kNoProcess;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return CopyDataStatus::kFailed;
  CopyDataStatus status = CopyDataStatus::kFailed;
  ucred cred{};
  uint8_t answer[kAnswerSize];
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    status = CopyDataStatus::kNoProcess;
  } else if (!PeerCredentials(fd, &cred) || cred.uid != geteuid() || uint32_t(cred.pid) != pid) {
    status = CopyDataStatus::kRefused;
  } else {
    SetTimeouts(fd, kCopyDataReplyTimeoutMs, kRequestTimeoutMs);
    if (ipc::SendAll(fd, request.data(), request.size()) &&
        ipc::ReceiveAll(fd, answer, sizeof answer) && GetU32(answer) == kAnswerMagic) {
      switch (GetU32(answer + 4)) {
        case kWireDelivered:
          status = CopyDataStatus::kDelivered;
          *result = LResult(GetU64(answer + 8));
          break;
        case kWireNoWindow:
          status = CopyDataStatus::kNoWindow;
          break;
        default:
          status = CopyDataStatus::kRefused;
          break;
      }
    }
  }
  close(fd);
  return status;
}

}  // namespace

std::string CopyDataSocketPath(uint32_t processId) {
  std::string folder = UserRuntimeFolder();
  if (folder.empty())
    return {};
  return folder + "copydata-" + std::to_string(processId);
}

bool StartCopyDataListener() {
  Listener& l = GetListener();
  std::lock_guard<std::mutex> guard(l.mutex);
  if (l.started)
    return l.ok;
  l.started = true;
  l.ok = false;
  l.path = CopyDataSocketPath(uint32_t(getpid()));
  sockaddr_un address;
  if (!MakeAddress(l.path, &address))
    return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return false;
  auto waker = std::make_shared<Waker>();
  // A file of that name can only be left by an earlier process of ours with our id.
  unlink(l.path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(l.path.c_str(), 0600) != 0 || listen(fd, 16) != 0 || !waker->Open()) {
    close(fd);
    unlink(l.path.c_str());
    return false;
  }
  l.stopping = false;
  l.ended = false;
  try {
    l.thread = std::thread(ListenLoop, fd, waker, l.self);
  } catch (const std::system_error&) {
    // No thread to be had: the process goes on without a listener.
    close(fd);
    unlink(l.path.c_str());
    return false;
  }
  l.fd = fd;
  l.waker = std::move(waker);
  l.ok = true;
  return true;
}

void StopCopyDataListener() {
  Listener& l = GetListener();
  std::shared_ptr<detail::QueueState> self = detail::CurrentQueueState();
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    if (!l.started)
      return;
    l.started = false;
    if (!l.ok)
      return;
    l.stopper = self;
  }
  l.stopping = true;
  l.waker->Wake();
  // A message may be on its way to a window of this very thread: keep serving it while
  // the listener answers the last connections.
  detail::WaitServingSends([&] { return l.ended; });
  l.thread.join();
  std::lock_guard<std::mutex> guard(l.mutex);
  l.stopper.reset();
  close(l.fd);
  l.fd = -1;
  l.waker.reset();
  unlink(l.path.c_str());
  l.ok = false;
}

CopyDataStatus SendCopyData(WindowHandle target, WindowHandle sender, uint64_t tag,
                            std::span<const uint8_t> data, LResult* result) {
  LResult ignored = 0;
  if (!result)
    result = &ignored;
  *result = 0;
  if (data.size() > kMaxCopyDataBytes)
    return CopyDataStatus::kRefused;
  uint32_t pid = ProcessOfHandle(target);
  if (pid == uint32_t(getpid())) {
    std::vector<uint8_t> copy(data.begin(), data.end());
    return Deliver(target, sender, tag, copy, result) ? CopyDataStatus::kDelivered
                                                      : CopyDataStatus::kNoWindow;
  }
  std::vector<uint8_t> request;
  request.reserve(kRequestHeaderSize + data.size());
  PutU32(request, kRequestMagic);
  PutU64(request, target);
  PutU64(request, sender);
  PutU64(request, tag);
  PutU32(request, uint32_t(data.size()));
  request.insert(request.end(), data.begin(), data.end());

  // The socket exchange runs beside us while this thread keeps serving sends made to it.
  std::shared_ptr<detail::QueueState> self = detail::CurrentQueueState();
  CopyDataStatus status = CopyDataStatus::kFailed;
  LResult answer = 0;
  bool done = false;
  std::thread exchange;
  try {
    exchange = std::thread([&] {
      CopyDataStatus s = Exchange(pid, request, &answer);
      {
        std::lock_guard<std::mutex> guard(self->mutex);
        status = s;
        done = true;
      }
      self->cv.notify_all();
    });
  } catch (const std::system_error&) {
    return CopyDataStatus::kFailed;  // no thread to be had: the message is not sent
  }
  detail::WaitServingSends([&] { return done; });
  exchange.join();
  *result = answer;
  return status;
}

}  // namespace platform::ipc
