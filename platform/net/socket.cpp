/*
 * Wraps the IPv4 TCP calls on plain descriptors, from creation and options through connecting or
 * listening to transfer and close. Failures come back as a return value, with the errno stored
 * through `err` where a function takes one; `err` may be null. Addresses are held in network order
 * and ports in host order, converted only where a sockaddr_in is filled or read. Connecting,
 * listening and accepting all leave non-blocking sockets, so later transfers can report EAGAIN.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

namespace platform::net {

namespace {

sockaddr_in ToSockAddr(uint32_t addr, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = addr;
  sa.sin_port = htons(port);
  return sa;
}

bool SetIntOption(int fd, int level, int name, int value) {
  return setsockopt(fd, level, name, &value, sizeof(value)) == 0;
}

// Runs a receive or send again while a signal interrupts it. A failure reports its errno
// in `err`, EWOULDBLOCK as EAGAIN so callers test one value.
template <typename Transfer>
long RetryInterrupted(Transfer transfer, int* err) {
  for (;;) {
    const ssize_t n = transfer();
    // Zero is passed on as a result: on a receive it means the peer has finished sending.
    if (n >= 0)
      return long(n);
    if (errno == EINTR)
      continue;
    if (err)
      *err = (errno == EWOULDBLOCK) ? EAGAIN : errno;
    return -1;
  }
}

// The IPv4 address getpeername or getsockname gives for `fd`; false for any other family.
bool QueryAddress(int (*query)(int, sockaddr*, socklen_t*), int fd, Ipv4Address* out) {
  if (fd < 0)
    return false;
  sockaddr_in sa{};
  socklen_t len = sizeof(sa);
  if (query(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
    return false;
  out->addr = sa.sin_addr.s_addr;
  out->port = ntohs(sa.sin_port);
  return true;
}

}  // namespace

int CreateTcpSocket(int* err) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0 && err)
    *err = errno;
  return fd < 0 ? kInvalidSocket : fd;
}

void CloseSocket(int fd) {
  if (fd >= 0)
    close(fd);
}

// Ends only our sending direction: the peer sees the end of the stream after the queued data, and
// we can still receive.
void ShutdownWrite(int fd) {
  if (fd >= 0)
    shutdown(fd, SHUT_WR);
}

bool SetNoDelay(int fd) {
  return SetIntOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
}
bool SetReceiveBufferSize(int fd, int bytes) {
  return SetIntOption(fd, SOL_SOCKET, SO_RCVBUF, bytes);
}
bool SetSendBufferSize(int fd, int bytes) {
  return SetIntOption(fd, SOL_SOCKET, SO_SNDBUF, bytes);
}
bool SetReuseAddress(int fd) {
  return SetIntOption(fd, SOL_SOCKET, SO_REUSEADDR, 1);
}

// Stops at the first option that fails, leaving the earlier ones set. With a user timeout of 0, 30
// idle seconds and 3 probes 5 seconds apart end a silent connection after about 45 seconds.
bool SetDeadPeerDetection(int fd, const DeadPeerDetection& d) {
  return SetIntOption(fd, SOL_SOCKET, SO_KEEPALIVE, d.keepAlive ? 1 : 0) &&
         SetIntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, d.idleSeconds) &&
         SetIntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, d.intervalSeconds) &&
         SetIntOption(fd, IPPROTO_TCP, TCP_KEEPCNT, d.probes) &&
         SetIntOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, int(d.userTimeoutMs));
}

bool GetDeadPeerDetection(int fd, DeadPeerDetection* d) {
  auto get = [fd](int level, int name, int* value) {
    socklen_t size = sizeof(*value);
    return getsockopt(fd, level, name, value, &size) == 0;
  };
  // The kernel writes plain ints, so the bool and the unsigned field go through locals. On failure
  // those two fields stay untouched, while the others may already be overwritten.
  int keepAlive = 0, userTimeout = 0;
  if (!get(SOL_SOCKET, SO_KEEPALIVE, &keepAlive) ||
      !get(IPPROTO_TCP, TCP_KEEPIDLE, &d->idleSeconds) ||
      !get(IPPROTO_TCP, TCP_KEEPINTVL, &d->intervalSeconds) ||
      !get(IPPROTO_TCP, TCP_KEEPCNT, &d->probes) ||
      !get(IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout))
    return false;
  d->keepAlive = keepAlive != 0;
  d->userTimeoutMs = unsigned(userTimeout);
  return true;
}

bool SetNonBlocking(int fd) {
  // The current flags are read first so that only O_NONBLOCK changes.
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool ParseIPv4(const char* text, uint32_t* addr) {
  in_addr in{};
  if (!text || inet_pton(AF_INET, text, &in) != 1)
    return false;
  *addr = in.s_addr;
  return true;
}

std::string FormatIPv4(uint32_t addr) {
  in_addr in{};
  in.s_addr = addr;
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &in, text, sizeof(text)))
    return "0.0.0.0";
  return text;
}

// Blocks the calling thread until the connection is made, refused or timed out. The socket stays
// non-blocking afterwards and is not closed on failure; that is left to the caller.
bool ConnectWithTimeout(int fd, const char* ip, uint16_t port, uint64_t timeoutMs, int* err) {
  uint32_t addr = 0;
  if (!ParseIPv4(ip, &addr)) {
    if (err)
      *err = EINVAL;
    return false;
  }
  if (!SetNonBlocking(fd)) {
    if (err)
      *err = errno;
    return false;
  }
  sockaddr_in sa = ToSockAddr(addr, port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0)
    return true;
  // EINPROGRESS is the normal answer of a non-blocking connect; any other error is final.
  if (errno != EINPROGRESS) {
    if (err)
      *err = errno;
    return false;
  }
  // Wait in short kernel slices so that the deadline follows the process clock.
  Clock& clock = GetClock();
  const uint64_t deadline = clock.TickMs() + timeoutMs;
  for (;;) {
    pollfd pfd{fd, POLLOUT, 0};
    // Readiness is looked at before the clock, so a connection completed in the last slice still
    // counts. A timeout of 50 ms with quiet slices ends at about 60, and a timeout of 0 still gets
    // one slice.
    int ready = poll(&pfd, 1, 20);
    if (ready > 0)
      break;
    // An interrupted poll falls through to the deadline check, so signals cannot prolong the wait.
    if (ready < 0 && errno != EINTR) {
      if (err)
        *err = errno;
      return false;
    }
    if (clock.TickMs() >= deadline) {
      if (err)
        *err = ETIMEDOUT;
      return false;
    }
  }
  // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
  int soError = 0;
  socklen_t len = sizeof(soError);
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
    soError = errno;
  if (soError != 0) {
    if (err)
      *err = soError;
    return false;
  }
  return true;
}

bool BindLoopback(int fd, uint16_t port, int* err) {
  // INADDR_LOOPBACK is in host order, while ToSockAddr takes the address in network order. With
  // port 0 the kernel picks a free port, which LocalAddress can then read.
  sockaddr_in sa = ToSockAddr(htonl(INADDR_LOOPBACK), port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) {
    if (err)
      *err = errno;
    return false;
  }
  return true;
}

bool Listen(int fd, int* err) {
  // The listening socket is non-blocking so that AcceptNonBlocking returns with EAGAIN when no
  // connection is queued.
  if (listen(fd, SOMAXCONN) != 0 || !SetNonBlocking(fd)) {
    if (err)
      *err = errno;
    return false;
  }
  return true;
}

bool ListenLoopback(int fd, uint16_t port, int* err) {
  return BindLoopback(fd, port, err) && Listen(fd, err);
}

int AcceptNonBlocking(int listenFd, Ipv4Address* peer, int* err) {
  sockaddr_in sa{};
  socklen_t len = sizeof(sa);
  // On Linux an accepted socket does not inherit the listener's non-blocking mode. Setting both
  // flags in the call also leaves no moment in which another thread's fork and exec could leak the
  // descriptor.
  int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    if (err)
      *err = errno;
    return kInvalidSocket;
  }
  if (peer) {
    peer->addr = sa.sin_family == AF_INET ? sa.sin_addr.s_addr : 0;
    peer->port = sa.sin_family == AF_INET ? ntohs(sa.sin_port) : 0;
  }
  return fd;
}

long Receive(int fd, void* buffer, size_t size, int* err) {
  return RetryInterrupted([&] { return recv(fd, buffer, size, 0); }, err);
}

long Send(int fd, const void* data, size_t size, int* err) {
  // May send fewer than `size` bytes, so the caller must keep the rest. MSG_NOSIGNAL turns a
  // closed connection into EPIPE where SIGPIPE would end the process.
  return RetryInterrupted([&] { return send(fd, data, size, MSG_NOSIGNAL); }, err);
}

bool PeerAddress(int fd, Ipv4Address* out) {
  return QueryAddress(getpeername, fd, out);
}

bool LocalAddress(int fd, Ipv4Address* out) {
  return QueryAddress(getsockname, fd, out);
}

}  // namespace platform::net
