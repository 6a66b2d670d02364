#include "net/packet_header.h"

#include <cstring>

namespace {

void PutInt16(char* out, int16_t v) {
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

BodyScrambler::BodyScrambler(std::string_view key) {
  if (key.empty())
    return;
  const size_t repeats = (1024 + key.size() - 1) / key.size();
  stream_.reserve(repeats * key.size());
  for (size_t i = 0; i < repeats; ++i)
    stream_.append(key);
}

void BodyScrambler::Apply(char* body, size_t len) const {
  Copy(body, body, len);
}

void BodyScrambler::Copy(char* out, const char* in, size_t len) const {
  if (stream_.empty()) {
    if (out != in)
      memmove(out, in, len);
    return;
  }
  // 32 bytes at a time (the compiler turns this into vector instructions), then the tail.
  typedef uint8_t Chunk __attribute__((vector_size(32)));
  const size_t block = stream_.size();  // every block starts at key position 0
  for (size_t start = 0; start < len; start += block) {
    const size_t n = len - start < block ? len - start : block;
    char* to = out + start;
    const char* from = in + start;
    const char* key = stream_.data();
    size_t i = 0;
    for (; i + sizeof(Chunk) <= n; i += sizeof(Chunk)) {
      Chunk a, b;
      memcpy(&a, from + i, sizeof a);
      memcpy(&b, key + i, sizeof b);
      a ^= b;
      memcpy(to + i, &a, sizeof a);
    }
    for (; i < n; ++i)
      to[i] = char(from[i] ^ key[i]);
  }
}

ParseResult PeekPacket(const char* data, int avail, PacketHeader* header) {
  if (avail < PacketHeader::kSize)
    return ParseResult::kNeedMore;
  PacketHeader h = PacketHeader::Read(data);
  if (h.length < 0 || h.length > PacketHeader::kMaxBody)
    return ParseResult::kBad;
  if (avail < PacketHeader::kSize + h.length)
    return ParseResult::kNeedMore;
  *header = h;
  return ParseResult::kPacket;
}
