/*
 * Sends one ICMP echo request per Ping and times the answer. Ping opens a socket, resolves the
 * host, sends through SendEchoRequest, waits for the socket to become readable and lets
 * RecvEchoReply take the packet. The caller's Result carries the failure count from one probe to
 * the next.
 */
#include "utility/ping.h"

#include <atomic>

#include "base/log_thread.h"
#include "base/ping.h"
#include "platform/net/icmp.h"
#include "platform/net/socket.h"
#include "utility/text/time_format.h"

namespace {

// Atomic because all CPing objects share the counters; they wrap from 65535 to 0.
std::atomic<uint16_t> g_identifier{1};
std::atomic<uint16_t> g_sequence{1};

void LogError(const char* line) {
  Base::CLogThread::Write(Base::CLogThread::kError, line);
}

}  // namespace

std::string CPing::MakeRequest(uint16_t identifier, uint16_t sequence, uint32_t ticks) {
  std::string m(kRequestSize, '\0');
  m[0] = 8;  // echo request
  m[4] = char(identifier & 0xFF);
  m[5] = char(identifier >> 8);
  m[6] = char(sequence & 0xFF);
  m[7] = char(sequence >> 8);
  for (int i = 0; i < 4; ++i)
    m[12 + i] = char((ticks >> (8 * i)) & 0xFF);
  for (size_t i = 16; i < kRequestSize; ++i)
    m[i] = char(0x20 + (i - 16));
  // The checksum must be taken last, over the finished message with its own two bytes still zero.
  const uint16_t sum = Base::IcmpChecksum(m.data(), m.size());
  m[2] = char(sum & 0xFF);
  m[3] = char(sum >> 8);
  return m;
}

long CPing::SendEchoRequest(int socket, uint32_t address) {
  const std::string request =
      MakeRequest(g_identifier.fetch_add(1), g_sequence.fetch_add(1), uint32_t(GetTickCount64()));
  int err = 0;
  const long sent = platform::net::SendIcmp(socket, address, request.data(), request.size(), &err);
  if (sent < 0)
    LogError("CPing::SendEchoRequest sendto error");
  return sent;
}

long CPing::RecvEchoReply(uint8_t& ttl, int socket, uint32_t& address) {
  char reply[kReplyBuffer];
  int err = 0;
  int replyTtl = -1;
  const long got =
      platform::net::ReceiveIcmp(socket, reply, sizeof reply, &address, &replyTtl, &err);
  if (got < 0) {
    LogError("CPing::RecvEchoReply recvfrom error");
    return got;
  }
  ttl = replyTtl < 0 ? 0 : uint8_t(replyTtl);
  return got;
}

bool CPing::Ping(const std::string& host, Result& result) {
  namespace net = platform::net;
  int err = 0;
  const int fd = net::OpenIcmpEchoSocket(&err);
  if (fd < 0) {
    LogError("CPing::Ping socket error");
    return false;
  }
  // Closes the socket on every return below, early ones included.
  struct Closer {
    int fd;
    ~Closer() { net::CloseSocket(fd); }
  } closer{fd};
  if (host.empty()) {
    LogError("CPing::Ping ip is empty");
    return false;
  }
  uint32_t address = 0;
  if (!net::ResolveIPv4(host.substr(0, host.find(':')), &address)) {
    LogError("CPing::Ping lpHost is null");
    return false;
  }

  const uint64_t start = GetTickCount64();
  // Stays at 5000 on a time-out, which is logged but not counted as a failure.
  int measured = kLostTimeMs;
  bool failed = SendEchoRequest(fd, address) < 0;
  if (!failed) {
    const int ready = net::WaitReadable(fd, kTimeoutMs, &err);
    uint8_t ttl = 0;
    uint32_t from = 0;
    if (ready < 0) {
      LogError("CPing::Ping WaitForEchoReply socket error");
      failed = true;
    } else if (ready == 0) {
      LogError("CPing::Ping request timed out");
    } else if (RecvEchoReply(ttl, fd, from) < 0) {
      failed = true;
    } else {
      measured = int(GetTickCount64() - start);
    }
  }
  if (failed)
    ++result.failures;
  // Failures from earlier probes count too: with one already in the result, a reply after 20 ms
  // still gives 5000.
  result.timeMs = result.failures > 0 ? kLostTimeMs : measured;
  result.done = true;
  return true;
}
