// One frame of the update channel: a 16-byte little-endian header (payload size, routing,
// type, flags, serial) directly followed by the payload.
//
// An outgoing message owns its buffer and grows it as bytes are written; the payload is
// kept filled with zero bytes up to a multiple of 4, and those fill bytes are not sent. A
// view is a read-only message over received bytes it does not own.
//
// Not thread-safe: a message belongs to one thread at a time (the serial counter is the
// only shared state and is atomic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace IPC {

constexpr size_t kHeaderSize = 16;
constexpr int32_t kRoutingNone = -2;
constexpr uint16_t kTypeHello = 0xFFFF;
constexpr uint16_t kTypeData = 0xF001;
constexpr uint16_t kFlagsDefault = 2;

class Message {
 public:
  // A new message: a 64-byte buffer, payload size 0, serial 0.
  Message(int32_t routing, uint16_t type, uint16_t flags);
  // A read-only view over one whole frame of `length` bytes starting at `frame`.
  Message(const uint8_t* frame, size_t length);

  // Takes the next number of the process-wide counter (the first is 1001).
  void SetSerial();
  // Appends `length` bytes to the payload; false (message unchanged) when the buffer
  // cannot grow or the message is a view.
  bool WriteBytes(const void* data, size_t length);
  // The next 4 payload bytes at `*cursor` (an offset in the payload, starting at 0), which
  // advances by 4; false and nothing read when they are not wholly inside the payload.
  bool ReadInt(size_t* cursor, uint32_t* out) const;

  // The length of the frame that starts at `start` (16 + its payload size), when its
  // header and whole payload lie before `end`; none otherwise.
  static std::optional<size_t> NextFrame(const uint8_t* start, const uint8_t* end);

  uint32_t PayloadSize() const;
  int32_t Routing() const;
  uint16_t Type() const;
  uint16_t Flags() const;
  uint32_t Serial() const;
  // The frame as sent: header and payload.
  const uint8_t* Data() const { return view_ ? view_ : buffer_.data(); }
  size_t FrameSize() const { return kHeaderSize + PayloadSize(); }
  const uint8_t* Payload() const { return Data() + kHeaderSize; }
  // The buffer's size in bytes; -1 for a view.
  ptrdiff_t Capacity() const { return view_ ? -1 : ptrdiff_t(buffer_.size()); }

 private:
  std::vector<uint8_t> buffer_;    // header and payload of an owned message
  const uint8_t* view_ = nullptr;  // the frame of a view
};

}  // namespace IPC
