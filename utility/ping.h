// CPing: an ICMP echo probe that measures the round-trip time to a server, over the
// platform's unprivileged ICMP datagram socket (platform/net/icmp.h). Where the system does
// not allow that socket, Ping reports failure through its result and the log.
//
// One object is used from one thread at a time; the echo counters are process-wide.
#pragma once

#include <cstdint>
#include <string>

class CPing {
 public:
  // What the probes of one server found.
  struct Result {
    bool done = false;  // set by a completed probe
    int timeMs = 0;     // the round trip; 5000 after a time-out or once a probe failed
    int failures = 0;   // counted up by each failed probe
  };

  static constexpr int kTimeoutMs = 1000;
  static constexpr int kLostTimeMs = 5000;
  static constexpr size_t kRequestSize = 48;
  static constexpr size_t kReplyBuffer = 324;

  // One probe of `host` (a name or dotted address; a ":port" is dropped). False when no
  // probe could be made (no socket, empty host, unknown host); then `result` is unchanged.
  bool Ping(const std::string& host, Result& result);

  // Builds and sends one echo request; the bytes sent, or -1.
  long SendEchoRequest(int socket, uint32_t address);
  // Receives one reply of at most 324 bytes; the bytes received, or -1. `ttl` gets the
  // reply's time-to-live (0 when not reported), `address` its sender (network order).
  long RecvEchoReply(uint8_t& ttl, int socket, uint32_t& address);

  // The 48-byte request: type 8, code 0, checksum, identifier, sequence, four zero bytes,
  // the tick count, then the bytes 0x20 to 0x3F.
  static std::string MakeRequest(uint16_t identifier, uint16_t sequence, uint32_t ticks);
};
