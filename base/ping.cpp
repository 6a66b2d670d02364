/*
 * Sends one ICMP echo request to a host and waits for its reply, reporting progress on stdout and
 * failures on stderr. Ping opens the socket, resolves the host, sends the message built by
 * MakeEchoRequest, then reads replies until one matches or the time runs out. The checksum helper
 * must see a finished message, so it runs last in the build.
 */
#include "base/ping.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/net/icmp.h"
#include "platform/net/socket.h"

namespace Base {
namespace {

constexpr int kSendTtl = 30;
constexpr size_t kReplyBuffer = 4096;
constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoRequest = 8;

// Cut to 32 bits, so the value wraps after about 49.7 days.
uint32_t MsSinceStart() {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// The hop count the reply's time-to-live suggests.
int Hops(int ttl) {
  if (ttl == 64)
    return 1;
  if (ttl == 128)
    return 0;
  return 256 - ttl;
}

struct SocketCloser {
  int fd;
  ~SocketCloser() { platform::net::CloseSocket(fd); }
};

}  // namespace

// Ones' complement sum of 16-bit words, read low byte first; the caller must store the result low
// byte first too. An odd last byte counts as a low byte.
uint16_t IcmpChecksum(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2)
    sum += uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8;
  if (size % 2)
    sum += bytes[size - 1];
  // Folds the carries back in: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
  while (sum >> 16)
    sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

std::string MakeEchoRequest(uint16_t identifier, uint32_t sendTimeMs) {
  std::string m(kEchoRequestSize, '\0');
  m[0] = char(kEchoRequest);
  m[4] = char(identifier & 0xFF);
  m[5] = char(identifier >> 8);
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i)
    m[8 + i] = char((sendTimeMs >> (8 * i)) & 0xFF);
  static const char kFiller[4] = {char(0xEF), char(0xBE), char(0xAD), char(0xDE)};
  for (size_t i = 12; i < kEchoRequestSize; ++i)
    m[i] = kFiller[(i - 12) % 4];
  // Bytes 2 and 3 must still be zero here, since the sum covers them.
  const uint16_t sum = IcmpChecksum(m.data(), m.size());
  m[2] = char(sum & 0xFF);
  m[3] = char(sum >> 8);
  return m;
}

bool Ping(const std::string& host, int timeoutMs) {
  namespace net = platform::net;
  int err = 0;
  const int fd = net::OpenIcmpEchoSocket(&err);
  if (fd < 0) {
    std::fprintf(stderr, "Failed to create ICMP socket: %d\n", err);
    return false;
  }
  // Declared once the descriptor is valid, so each return below closes it.
  SocketCloser closer{fd};
  if (!net::SetSendTtl(fd, kSendTtl)) {
    std::fprintf(stderr, "TTL setsockopt failed: %d\n", errno);
    return false;
  }
  uint32_t addr = 0;
  if (!net::ResolveIPv4(host, &addr)) {
    std::fprintf(stderr, "Failed to resolve %s\n", host.c_str());
    return false;
  }
  const std::string address = net::FormatIPv4(addr);
  const std::string request = MakeEchoRequest(uint16_t(getpid() & 0xFFFF), MsSinceStart());
  std::printf("Sending %zu bytes to %s...\n", request.size(), address.c_str());
  const long sent = net::SendIcmp(fd, addr, request.data(), request.size(), &err);
  if (sent < 0) {
    std::fprintf(stderr, "send failed: %d\n", err);
    return false;
  }
  // A short send is only reported; the wait for a reply goes on.
  if (size_t(sent) < request.size())
    std::printf("sent %ld bytes...\n", sent);

  const auto start = std::chrono::steady_clock::now();
  // Replies are matched against the socket's identifier, not the one put in the request; zero
  // turns that check off.
  const uint16_t identifier = net::IcmpEchoIdentifier(fd);
  char reply[kReplyBuffer];
  for (;;) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // Waits only for what is left, so skipped messages cannot extend the limit: with 1000 ms
    // allowed and 300 spent, 700 remain.
    if (spent >= timeoutMs || net::WaitReadable(fd, int(timeoutMs - spent), &err) != 1)
      return false;  // timed out, or the wait failed
    uint32_t from = 0;
    int ttl = -1;
    const long got = net::ReceiveIcmp(fd, reply, sizeof reply, &from, &ttl, &err);
    if (got < 0) {
      std::fprintf(stderr, "read failed: error #%d\n", err);
      return false;
    }
    // The header fields read below reach up to byte 7.
    if (got < 8) {
      std::fprintf(stderr, "too few bytes from %s\n", net::FormatIPv4(from).c_str());
      return false;
    }
    // The kernel writes the socket's identifier in network order.
    const uint16_t replyId = uint16_t(uint8_t(reply[4]) << 8 | uint8_t(reply[5]));
    if (uint8_t(reply[0]) != kEchoReply || (identifier && replyId != identifier))
      continue;  // not the answer to this request
    const uint16_t sequence = uint16_t(uint8_t(reply[6]) << 8 | uint8_t(reply[7]));
    const long elapsed = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    const int hops = Hops(ttl);
    std::printf("%zu bytes from %s, icmp_seq %u, %d hop%s, time: %ld ms.\n", request.size(),
                net::FormatIPv4(from).c_str(), unsigned(sequence), hops, hops == 1 ? "" : "s",
                elapsed);
    return true;
  }
}

}  // namespace Base
