// The byte stream every message body of the server protocol is written with and read from:
// little-endian integers, counted strings and raw blocks over a caller's buffer. It never
// allocates and never grows; running out of bytes or room throws, and the caller abandons
// the whole record. These two exception types are the only ones the project throws.
//
// Not thread-safe: a stream belongs to the thread that attached it (the sender's or the
// dispatching thread) for the life of one record.
#pragma once

#include <cstddef>
#include <cstdint>

// Thrown by value. Code 1: a byte, counted string or raw block found fewer bytes than it
// needs. Code 2: an int16/int32 read found too few bytes, or a write found too little room.
struct biosexception {
  int32_t code;
};

// Thrown by value, code always 2: a counted string does not fit its field, the field size is
// 0, or a count lies outside the range its record allows.
struct agproexception {
  int32_t code;
};

class BinStream {
 public:
  static constexpr int32_t kModeRead = 1;
  static constexpr int32_t kModeWrite = 2;

  // A write-mode stream with no buffer: every operation throws until Attach.
  BinStream() = default;
  // A read-mode stream over `len` bytes of a received body.
  BinStream(const void* body, size_t len);

  // Attaching a buffer sets start and current to it and end to start + len.
  void Attach(void* buffer, size_t len);
  // A read-only attachment: writes on it throw biosexception(2), as if there were no room.
  void Attach(const void* buffer, size_t len);

  void SetMode(int32_t mode) { mode_ = mode; }
  int32_t Mode() const { return mode_; }
  // 0 little-endian (what the protocol uses), 1 big-endian integers and reversed raw blocks.
  void SetSwap(bool swap) { swap_ = swap ? 1 : 0; }
  bool Swap() const { return swap_ != 0; }

  size_t Remaining() const { return static_cast<size_t>(end_ - cur_); }
  size_t Written() const { return static_cast<size_t>(cur_ - start_); }

  // Writing. Too little room throws biosexception(2) and writes nothing of that item.
  void WriteInt32(int32_t value);
  void WriteInt16(int16_t value);
  void WriteByte(uint8_t value);
  void WriteRaw(const void* data, size_t n);  // reversed when the swap flag is set
  // The counted string of the C string `text` (its strlen).
  void WriteString(const char* text);
  // The counted string of the text in a fixed field of `field` bytes: it ends at the first
  // NUL or at the field's end, so an unterminated field never reads past itself.
  void WriteString(const char* field, size_t fieldSize);

  // Reading.
  int32_t ReadInt32();                        // fewer than 4 bytes: biosexception(2)
  int16_t ReadInt16();                        // fewer than 2 bytes: biosexception(2)
  uint8_t ReadByte();                         // no byte left: biosexception(1)
  void ReadRaw(void* dest, size_t n);         // as it comes; short: biosexception(1)
  void ReadRawSwapped(void* dest, size_t n);  // reversed when the swap flag is set
  // A counted string into a field of n bytes: at most n-1 text bytes; dest[n-1] is set to 0
  // and no terminator is written after the text, so the field must come zeroed.
  // n == 0 or a text of n bytes or more: agproexception(2), the stream stepped back over the
  // last length field it read.
  void ReadString(char* dest, size_t n);

 private:
  void NeedRoom(size_t n) const;

  uint8_t* start_ = nullptr;
  uint8_t* cur_ = nullptr;
  uint8_t* end_ = nullptr;
  int32_t mode_ = kModeWrite;
  uint8_t swap_ = 0;
  bool readOnly_ = false;
};
