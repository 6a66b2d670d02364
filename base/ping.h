// ICMP echo ("ping") of the namespace Base: the echo request, its checksum, and a probe
// that waits for one reply. It runs over the unprivileged ICMP datagram socket of the
// platform layer (platform/net/icmp.h); where the system does not allow that socket the
// probe reports a failure. Diagnostics go to the standard streams, as for the other
// helpers of the socket layer. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Base {

// The Internet checksum (RFC 1071) of `size` bytes: the one's complement of the one's
// complement sum of the 16-bit words, a last odd byte padded with zero. Stored as it comes
// out (the first byte of the sum in the first byte of the field), a message that carries
// its own checksum sums to 0.
uint16_t IcmpChecksum(const void* data, size_t size);

inline constexpr size_t kEchoRequestSize = 64;

// The 64-byte echo request: type 8, code 0, checksum, identifier, sequence number 0, the
// 32-bit send time (little-endian), then the bytes EF BE AD DE repeated.
std::string MakeEchoRequest(uint16_t identifier, uint32_t sendTimeMs);

// Sends one echo request to `host` (dotted address or name; the socket's time-to-live is
// 30) and waits at most `timeoutMs` for the reply. True when a reply came.
bool Ping(const std::string& host, int timeoutMs);

}  // namespace Base
