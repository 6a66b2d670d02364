/*
 * Opens, accepts, reads and writes local stream sockets without blocking, and runs one thread that
 * tells handlers when a descriptor is ready. Descriptors from the listen, accept, connect and
 * deadline functions are registered with Watch; the thread waits in the poller, looks up the
 * event's token and calls the handler, leaving the actual reading and writing to it. Shared state
 * sits in one IoThread whose callLock is taken before tableLock wherever both are held.
 * StartIoThread has to precede Watch, and Unwatch has to precede ClosePipe, because a closed
 * descriptor's number can be reused while its old watch still stands.
 */
#include "platform/ipc/pipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ipc/unix_address.h"
#include "platform/net/poller.h"
#include "platform/process.h"

namespace platform::ipc {

namespace {

using local_socket::MakeAddress;
using local_socket::PeerCredentials;

// Unreadable credentials count as a foreign peer, so a failure here refuses the connection.
bool SameUserPeer(int fd) {
  ucred cred{};
  return PeerCredentials(fd, &cred) && cred.uid == geteuid();
}

int NewSocket() {
  return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A blocking connect to a local listener either completes at once or fails at once.
int ConnectTo(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address))
    return -1;
  int fd = NewSocket();
  if (fd < 0)
    return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The process-wide I/O thread. The call lock (recursive) is held around every handler
// call and by Watch/Unwatch, so a watch removed by another thread is never in a call, and
// a handler may change watches from inside its call. The table lock guards the two maps
// only and is never held while waiting for anything else.
struct IoThread {
  std::recursive_mutex callLock;
  std::mutex tableLock;
  std::unique_ptr<net::Poller> poller;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<std::thread::id> id{};
  struct Entry {
    int fd;
    IoHandler* handler;
  };
  // Tokens count up and are not reused, unlike descriptor numbers. If descriptor 7 is watched as
  // token 3, unwatched, closed, reopened and watched as token 4, an event already collected for
  // token 3 finds no entry and cannot reach the new handler.
  std::unordered_map<uintptr_t, Entry> entries;  // by token
  std::unordered_map<int, uintptr_t> tokens;     // by descriptor
  uintptr_t nextToken = 1;

  // Copies the entry out so that tableLock is free again before the handler runs; the handler may
  // then call Watch, Unwatch or SetWriteInterest, which take that non-recursive lock.
  bool Find(uintptr_t token, Entry* entry) {
    std::lock_guard<std::mutex> hold(tableLock);
    auto it = entries.find(token);
    if (it == entries.end())
      return false;
    *entry = it->second;
    return true;
  }
};

IoThread& Io() {
  static IoThread* io = new IoThread;  // outlives static destructors of other objects
  return *io;
}

void RunIoThread(net::Poller* poller, std::string name) {
  IoThread& io = Io();
  io.id = std::this_thread::get_id();
  // Linux allows 15 characters plus the terminating zero and rejects a longer name outright, hence
  // the cut.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  std::vector<net::Poller::Event> events;
  while (!io.stopping) {
    poller->Wait(events);
    for (const net::Poller::Event& e : events) {
      // Taken anew for each event, so other threads can change watches between two handler calls
      // of one batch.
      std::lock_guard<std::recursive_mutex> call(io.callLock);
      IoThread::Entry entry;
      if (io.stopping)
        break;
      if (!io.Find(reinterpret_cast<uintptr_t>(e.token), &entry))
        continue;  // unwatched after the wait returned
      entry.handler->OnIOCompleted(entry.fd, IoEvents{e.readable, e.writable, e.failed});
    }
  }
}

}  // namespace

std::string PipePath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return {};
  std::string folder = UserRuntimeFolder();
  if (folder.empty())
    return {};
  return folder + "tarnbow." + std::string(name);
}

int ListenPipe(std::string_view name) {
  std::string path = PipePath(name);
  sockaddr_un address;
  if (!MakeAddress(path, &address))
    return -1;
  // One listener per name: a live one answers a connect, a stale file does not.
  if (int probe = ConnectTo(path); probe >= 0) {
    close(probe);
    return -1;
  }
  // lstat does not follow a symbolic link, so a link or ordinary file at this path makes the call
  // fail instead of being removed.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || unlink(path.c_str()) != 0)
      return -1;
  }
  int fd = NewSocket();
  if (fd < 0)
    return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0 || !SetNonBlocking(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int AcceptPipePeer(int listenFd) {
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // ECONNABORTED concerns only a peer that left before being accepted; another may be waiting
      // behind it. The loop ends with EAGAIN because ListenPipe made the descriptor non-blocking.
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return -1;
    }
    if (SameUserPeer(fd))
      return fd;
    close(fd);
  }
}

int ConnectPipe(std::string_view name) {
  int fd = ConnectTo(PipePath(name));
  if (fd < 0)
    return -1;
  if (!SameUserPeer(fd) || !SetNonBlocking(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

pid_t PipePeerProcess(int fd) {
  ucred cred{};
  return PeerCredentials(fd, &cred) ? cred.pid : 0;
}

ptrdiff_t ReadPipe(int fd, void* buffer, size_t size, int* error) {
  for (;;) {
    // `size` must be above 0: a zero-length recv also returns 0 and would be taken for a hang-up.
    ssize_t n = recv(fd, buffer, size, 0);
    if (n > 0)
      return n;
    if (n == 0) {
      *error = EPIPE;
      return -1;
    }
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return 0;
    // A peer that closed with our bytes unread resets the connection: it has gone as well.
    *error = errno == ECONNRESET ? EPIPE : errno;
    return -1;
  }
}

ptrdiff_t WritePipe(int fd, const void* data, size_t size, int* error) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a departed peer into EPIPE; otherwise SIGPIPE would by default
    // end the process.
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n >= 0)
      return n;
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return 0;
    *error = errno;
    return -1;
  }
}

int StartDeadline(int ms) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0)
    return -1;
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  // An all-zero it_value would disarm the timer, so 0 ms becomes 1 ns and fires at once. 1500 ms
  // gives 1 s and 500000000 ns.
  when.it_value.tv_nsec = long(ms % 1000) * 1000000 + (ms <= 0 ? 1 : 0);
  if (timerfd_settime(fd, 0, &when, nullptr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void ClosePipe(int fd) {
  if (fd >= 0)
    close(fd);
}

bool StartIoThread(std::string_view name) {
  IoThread& io = Io();
  std::lock_guard<std::recursive_mutex> call(io.callLock);
  // The poller doubles as the running mark; it stays set until StopIoThread has joined the thread,
  // so a start during a stop fails.
  if (io.poller)
    return false;
  auto poller = std::make_unique<net::Poller>();
  if (!poller->IsValid())
    return false;
  {
    std::lock_guard<std::mutex> hold(io.tableLock);
    io.entries.clear();
    io.tokens.clear();
    io.poller = std::move(poller);
  }
  // Cleared before the thread exists; left over from an earlier stop, it would end the new loop
  // immediately.
  io.stopping = false;
  io.thread = std::thread(RunIoThread, io.poller.get(), std::string(name));
  return true;
}

void StopIoThread() {
  IoThread& io = Io();
  std::thread thread;
  {
    std::lock_guard<std::recursive_mutex> call(io.callLock);
    if (!io.poller)
      return;
    // Set under callLock, where the loop rechecks it before each call, so no further handler
    // starts once this block is left.
    io.stopping = true;
    std::lock_guard<std::mutex> hold(io.tableLock);
    for (auto& [fd, token] : io.tokens)
      io.poller->Remove(fd);
    io.entries.clear();
    io.tokens.clear();
    io.poller->Wake();
    // Moved out so the join happens with no lock held: the I/O thread may need callLock to notice
    // the stop, and joining under it would deadlock.
    thread = std::move(io.thread);
  }
  if (thread.joinable())
    thread.join();
  std::lock_guard<std::recursive_mutex> call(io.callLock);
  std::lock_guard<std::mutex> hold(io.tableLock);
  // Only after the join, since the thread uses the poller through a raw pointer.
  io.poller.reset();
  io.id = std::thread::id();
}

bool IoThreadRunning() {
  IoThread& io = Io();
  std::lock_guard<std::recursive_mutex> call(io.callLock);
  return io.poller != nullptr;
}

bool OnIoThread() {
  return Io().id.load() == std::this_thread::get_id();
}

bool Watch(int fd, IoHandler* handler, bool write) {
  IoThread& io = Io();
  std::lock_guard<std::recursive_mutex> call(io.callLock);
  std::lock_guard<std::mutex> hold(io.tableLock);
  if (!io.poller || fd < 0 || io.tokens.count(fd))
    return false;
  uintptr_t token = io.nextToken++;
  // An event may fire before the entry below is stored; the I/O thread then waits for callLock and
  // finds the entry complete.
  if (!io.poller->Add(fd, reinterpret_cast<void*>(token), true, write))
    return false;
  io.entries[token] = {fd, handler};
  io.tokens[fd] = token;
  return true;
}

void SetWriteInterest(int fd, IoHandler* handler, bool write) {
  IoThread& io = Io();
  std::lock_guard<std::mutex> hold(io.tableLock);
  auto it = io.tokens.find(fd);
  // The handler must match, so a late call from a former owner cannot alter the watch of whoever
  // now uses the same descriptor number.
  if (!io.poller || it == io.tokens.end() || io.entries[it->second].handler != handler)
    return;
  io.poller->Modify(fd, reinterpret_cast<void*>(it->second), true, write);
}

void Unwatch(int fd) {
  IoThread& io = Io();
  std::lock_guard<std::recursive_mutex> call(io.callLock);
  std::lock_guard<std::mutex> hold(io.tableLock);
  auto it = io.tokens.find(fd);
  if (it == io.tokens.end())
    return;
  if (io.poller)
    io.poller->Remove(fd);
  io.entries.erase(it->second);
  io.tokens.erase(it);
}

}  // namespace platform::ipc
