/*
 * Converts the packet header between its fields and its bytes, and tells whether received bytes
 * start with a whole packet. Numbers are split and joined by shifts, so the host's byte order and
 * alignment do not matter. Write and Read must keep the same offsets.
 */
#include "net/packet_header.h"

#include <cstring>

namespace {

void PutInt16(char* out, int16_t v) {
  // Unsigned, so the shift brings in no sign bits: 300 is written as 2C 01.
  uint16_t u = uint16_t(v);
  out[0] = char(u & 0xFF);
  out[1] = char(u >> 8);
}

void PutInt32(char* out, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i)
    out[i] = char((u >> (8 * i)) & 0xFF);
}

int16_t GetInt16(const char* in) {
  return int16_t(uint16_t(uint8_t(in[0])) | uint16_t(uint16_t(uint8_t(in[1])) << 8));
}

int32_t GetInt32(const char* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= uint32_t(uint8_t(in[i])) << (8 * i);
  return int32_t(u);
}

int64_t Join(int32_t low, int32_t high) {
  // The low half must pass through uint32_t, or a negative one would overwrite the high half:
  // Join(-1, 0) is 4294967295.
  return int64_t((uint64_t(uint32_t(high)) << 32) | uint64_t(uint32_t(low)));
}

}  // namespace

void PacketHeader::Write(char* out) const {
  PutInt16(out, length);
  PutInt16(out + 2, type);
  PutInt32(out + 4, int32_t(uint32_t(uint64_t(param1))));
  PutInt32(out + 8, int32_t(uint32_t(uint64_t(param1) >> 32)));
  PutInt32(out + 12, int32_t(uint32_t(uint64_t(param2))));
  PutInt32(out + 16, int32_t(uint32_t(uint64_t(param2) >> 32)));
}

PacketHeader PacketHeader::Read(const char* in) {
  PacketHeader h;
  h.length = GetInt16(in);
  h.type = GetInt16(in + 2);
  h.param1 = Join(GetInt32(in + 4), GetInt32(in + 8));
  h.param2 = Join(GetInt32(in + 12), GetInt32(in + 16));
  return h;
}

ParseResult PeekPacket(const char* data, int avail, PacketHeader* header) {
  if (avail < PacketHeader::kSize)
    return ParseResult::kNeedMore;
  PacketHeader h = PacketHeader::Read(data);
  // A negative length is no packet: parsing stops there and its bytes stay.
  if (h.length < 0)
    return ParseResult::kNeedMore;
  // Tested before the body's arrival, so a length of 10201 is refused from the header alone.
  if (h.length > PacketHeader::kMaxBody)
    return ParseResult::kBad;
  // With length 100, 119 bytes are still too few and 120 are enough.
  if (avail < PacketHeader::kSize + h.length)
    return ParseResult::kNeedMore;
  *header = h;
  return ParseResult::kPacket;
}
