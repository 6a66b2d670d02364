// The framing of the server protocol: a 20-byte little-endian header, never scrambled,
// followed by a body scrambled with the protocol key. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr short LINK_VERSION = 1;
constexpr short LINK_HEARTBEAT = 2;
constexpr int32_t PROTOCOL_VERSION = 278520;
constexpr int16_t HEARTBEAT_VALUE = 180;

struct PacketHeader {
  static constexpr int kSize = 20;
  static constexpr int kMaxBody = 10200;

  int16_t length = 0;  // body bytes; negative is not a packet
  int16_t type = 0;
  int64_t param1 = 0;  // travels as two int32, low half first
  int64_t param2 = 0;

  void Write(char* out) const;
  static PacketHeader Read(const char* in);
};

// Result of looking at the front of the received bytes.
enum class ParseResult { kNeedMore, kPacket, kBad };

// Finds one packet at the front of `data`: kNeedMore for fewer than 20 bytes, a negative
// length (no packet: parsing stops and the bytes stay unconsumed) or an incomplete body;
// kBad for a body longer than 10200 bytes; kPacket fills `header` (consumed = 20 +
// header.length).
ParseResult PeekPacket(const char* data, int avail, PacketHeader* header);
