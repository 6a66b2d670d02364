/*
 * Builds outgoing frames in a growable buffer and reads received ones in place; both go through
 * Data(), so the same header getters serve either kind. The payload size is kept only in the
 * header's first four bytes, which WriteBytes updates and ReadInt checks against. A view does not
 * check its length, so NextFrame must confirm a whole frame before one is made.
 */
#include "update/shared/message.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace IPC {

namespace {

constexpr size_t kInitialCapacity = 64;

std::atomic<uint32_t> serialCounter{1000};

// Going byte by byte fixes the little-endian order on any host and allows a frame at an unaligned
// address.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

size_t RoundUp(size_t n, size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

Message::Message(int32_t routing, uint16_t type, uint16_t flags) : buffer_(kInitialCapacity) {
  // The vector starts zeroed, so payload size and serial are 0 without being written.
  Put32(&buffer_[4], uint32_t(routing));
  Put16(&buffer_[8], type);
  Put16(&buffer_[10], flags);
}

Message::Message(const uint8_t* frame, size_t length) : view_(frame) {}

void Message::SetSerial() {
  if (!view_)
    Put32(&buffer_[12], ++serialCounter);
}

bool Message::WriteBytes(const void* data, size_t length) {
  if (view_)
    return false;
  // Each write starts on a multiple of 4: after 5 bytes the next begins at offset 8, and the three
  // zero bytes between then count as payload.
  const size_t start = RoundUp(PayloadSize(), 4);
  if (length > std::numeric_limits<uint32_t>::max() - start - kHeaderSize - 3)
    return false;
  const size_t needed = kHeaderSize + start + length;
  if (buffer_.size() < needed) {
    try {
      // The header is still untouched here, so a failed allocation leaves the message as it was.
      buffer_.resize(RoundUp(std::max(buffer_.size() * 2, needed), 64));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  Put32(&buffer_[0], uint32_t(start + length));
  if (length)
    std::memcpy(&buffer_[kHeaderSize + start], data, length);
  const size_t fillEnd = std::min(buffer_.size(), kHeaderSize + RoundUp(start + length, 4));
  std::memset(&buffer_[kHeaderSize + start + length], 0, fillEnd - (kHeaderSize + start + length));
  return true;
}

bool Message::ReadInt(size_t* cursor, uint32_t* out) const {
  // Testing the cursor first keeps the subtraction from wrapping.
  if (*cursor > PayloadSize() || PayloadSize() - *cursor < 4)
    return false;
  *out = Get32(Payload() + *cursor);
  *cursor += 4;
  return true;
}

std::optional<size_t> Message::NextFrame(const uint8_t* start, const uint8_t* end) {
  if (end < start || size_t(end - start) < kHeaderSize)
    return std::nullopt;
  // The 64-bit sum cannot wrap, even for the largest announced size.
  const uint64_t frame = uint64_t(kHeaderSize) + Get32(start);
  if (frame > uint64_t(end - start))
    return std::nullopt;
  return size_t(frame);
}

uint32_t Message::PayloadSize() const {
  return Get32(Data());
}
int32_t Message::Routing() const {
  return int32_t(Get32(Data() + 4));
}
uint16_t Message::Type() const {
  return Get16(Data() + 8);
}
uint16_t Message::Flags() const {
  return Get16(Data() + 10);
}
uint32_t Message::Serial() const {
  return Get32(Data() + 12);
}

}  // namespace IPC
