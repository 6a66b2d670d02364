#include "platform/ipc/copy_data.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ipc/unix_address.h"
#include "platform/ui/desktop.h"
#include "platform/ui/queue_state.h"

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

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= size_t(n);
  }
  return true;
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

struct Listener {
  std::mutex mutex;
  bool started = false;
  bool ok = false;
  int fd = -1;
  int wake[2] = {-1, -1};
  std::atomic<int> connections{0};
  std::shared_ptr<detail::QueueState> stopper;  // the thread waiting in Stop, if any
  std::string path;
  std::thread thread;
};

Listener& GetListener() {
  static Listener* listener = new Listener;
  return *listener;
}

void ServeConnection(int fd) {
  ucred cred{};
  // A peer of another user gets nothing read and nothing answered.
  if (!PeerCredentials(fd, &cred) || cred.uid != geteuid())
    return;
  SetTimeouts(fd, kRequestTimeoutMs, kRequestTimeoutMs);
  uint8_t header[kRequestHeaderSize];
  if (!ReadAll(fd, header, sizeof header) || GetU32(header) != kRequestMagic)
    return;
  WindowHandle target = GetU64(header + 4);
  WindowHandle sender = GetU64(header + 12);
  uint64_t tag = GetU64(header + 20);
  uint32_t size = GetU32(header + 28);
  uint32_t status = kWireRefused;
  LResult result = 0;
  if (size <= kMaxCopyDataBytes) {
    std::vector<uint8_t> data(size);
    if (size > 0 && !ReadAll(fd, data.data(), size))
      return;
    status = kWireNoWindow;
    if (ProcessOfHandle(target) == uint32_t(getpid()) &&
        Deliver(target, sender, tag, data, &result))
      status = kWireDelivered;
  }
  std::vector<uint8_t> answer;
  PutU32(answer, kAnswerMagic);
  PutU32(answer, status);
  PutU64(answer, uint64_t(result));
  WriteAll(fd, answer.data(), answer.size());
}

void AcceptLoop(int listenFd, int wakeFd) {
  Listener& l = GetListener();
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    if (fds[1].revents)
      return;
    if (!(fds[0].revents & POLLIN))
      continue;
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    ++l.connections;
    // One thread per message: a handler that sends back to its sender's process, which
    // then sends to us again, must not wait behind itself.
    std::thread([fd] {
      ServeConnection(fd);
      close(fd);
      Listener& l = GetListener();
      --l.connections;
      std::shared_ptr<detail::QueueState> stopper;
      {
        std::lock_guard<std::mutex> guard(l.mutex);
        stopper = l.stopper;
      }
      if (stopper)
        detail::WakeQueue(*stopper);
    }).detach();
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
    if (WriteAll(fd, request.data(), request.size()) && ReadAll(fd, answer, sizeof answer) &&
        GetU32(answer) == kAnswerMagic) {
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

std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = (xdg && *xdg) ? std::string(xdg) + "/gamecentre"
                                     : "/tmp/" + std::to_string(geteuid()) + "-gamecentre";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return {};
  struct stat st {};
  // lstat: a symbolic link planted in /tmp by someone else is not our folder.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return {};
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
    return {};
  return folder;
}

std::string CopyDataSocketPath(uint32_t processId) {
  std::string folder = RuntimeFolder();
  if (folder.empty())
    return {};
  return folder + "/copydata-" + std::to_string(processId);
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
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // A file of that name can only be left by an earlier process of ours with our id.
  unlink(l.path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(l.path.c_str(), 0600) != 0 || listen(fd, 16) != 0 || pipe2(l.wake, O_CLOEXEC) != 0) {
    close(fd);
    unlink(l.path.c_str());
    return false;
  }
  l.fd = fd;
  l.thread = std::thread(AcceptLoop, fd, l.wake[0]);
  l.ok = true;
  return true;
}

void StopCopyDataListener() {
  Listener& l = GetListener();
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    if (!l.started)
      return;
    l.started = false;
    if (!l.ok)
      return;
    char byte = 1;
    if (write(l.wake[1], &byte, 1) < 0) {
    }
    thread = std::move(l.thread);
  }
  thread.join();
  // A message may be on its way to a window of this very thread: keep serving it while
  // the last connections finish.
  {
    std::lock_guard<std::mutex> guard(l.mutex);
    l.stopper = detail::CurrentQueueState();
  }
  detail::WaitServingSends([&] { return l.connections.load() == 0; });
  std::lock_guard<std::mutex> guard(l.mutex);
  l.stopper.reset();
  close(l.fd);
  close(l.wake[0]);
  close(l.wake[1]);
  l.fd = l.wake[0] = l.wake[1] = -1;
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
  std::thread exchange([&] {
    CopyDataStatus s = Exchange(pid, request, &answer);
    {
      std::lock_guard<std::mutex> guard(self->mutex);
      status = s;
      done = true;
    }
    self->cv.notify_all();
  });
  detail::WaitServingSends([&] { return done; });
  exchange.join();
  *result = answer;
  return status;
}

}  // namespace platform::ipc
