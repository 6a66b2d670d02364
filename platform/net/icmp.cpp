/*
 * Sends and receives ICMP messages over the kernel's datagram ICMP sockets, one system call or
 * short loop per function. A ping opens the socket, resolves the target, sends, waits for
 * readability and then receives. The caller owns the descriptor and closes it. Addresses stay in
 * network order throughout, so the result of ResolveIPv4 can go straight to SendIcmp.
 */
#include "platform/net/icmp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::net {

int OpenIcmpEchoSocket(int* err) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  // Asks the kernel to attach the time-to-live that ReceiveIcmp looks for; without it *ttl stays
  // -1.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
  return fd;
}

bool SetSendTtl(int fd, int ttl) {
  return ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) == 0;
}

uint16_t IcmpEchoIdentifier(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    return 0;
  // The kernel keeps the identifier in the port field. A socket not yet bound gets one at its
  // first send, so an earlier query gives 0.
  return ntohs(local.sin_port);
}

bool ResolveIPv4(const std::string& host, uint32_t* addr) {
  if (host.empty())
    return false;
  // Dotted text is settled here without asking the resolver.
  in_addr dotted{};
  if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
    *addr = dotted.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    return false;
  *addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

long SendIcmp(int fd, uint32_t addr, const void* message, size_t size, int* err) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = addr;
  const long sent =
      ::sendto(fd, message, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent < 0)
    *err = errno;
  return sent;
}

int WaitReadable(int fd, int timeoutMs, int* err) {
  using Clock = std::chrono::steady_clock;
  // A fixed deadline keeps repeated signals from stretching the wait: interrupted after 300 of
  // 1000 ms, it polls again with about 700.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    // Time already used up becomes 0, because a negative timeout would make poll wait forever.
    const int ready = ::poll(&p, 1, left > 0 ? int(left) : 0);
    if (ready > 0)
      return 1;
    if (ready == 0)
      return 0;
    if (errno != EINTR) {
      *err = errno;
      return -1;
    }
  }
}

long ReceiveIcmp(int fd, void* buffer, size_t size, uint32_t* from, int* ttl, int* err) {
  sockaddr_in sender{};
  iovec io{buffer, size};
  // Aligned because the kernel writes cmsghdr records into it; there is room for two int values.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int)) * 2];
  msghdr msg{};
  msg.msg_name = &sender;
  msg.msg_namelen = sizeof sender;
  msg.msg_iov = &io;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  const long received = ::recvmsg(fd, &msg, 0);
  if (received < 0) {
    *err = errno;
    return -1;
  }
  *from = sender.sin_addr.s_addr;
  *ttl = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
      int value;
      // Copied bytewise, as the payload need not be aligned for an int.
      std::memcpy(&value, CMSG_DATA(c), sizeof value);
      *ttl = value;
    }
  }
  return received;
}

}  // namespace platform::net
