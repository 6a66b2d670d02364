/*
 * Encodes and decodes the items of a message body through one cursor that moves over a caller's
 * buffer. Writes ask NeedRoom first, reads compare against Remaining themselves, and the cursor
 * moves only once that check has passed. Counted strings are composed from the byte, int16, int32
 * and raw-block operations, so one string makes several checks and moves.
 */
#include "protocol/bin_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Integers are assembled byte by byte so the host's byte order and alignment never matter.
template <typename T>
void StoreInt(uint8_t* out, T value, bool swap) {
  auto u = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    // For the int32 0x01020304 the bytes are 04 03 02 01 without swap and 01 02 03 04 with it.
    size_t at = swap ? sizeof(T) - 1 - i : i;
    out[at] = static_cast<uint8_t>(u >> (8 * i));
  }
}

template <typename T>
T LoadInt(const uint8_t* in, bool swap) {
  std::make_unsigned_t<T> u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    size_t at = swap ? sizeof(T) - 1 - i : i;
    // With a 16-bit T the shift and the or are done in int, so the cast brings the result back to
    // T's width.
    u = static_cast<std::make_unsigned_t<T>>(
        u | (static_cast<std::make_unsigned_t<T>>(in[at]) << (8 * i)));
  }
  return static_cast<T>(u);
}

}  // namespace

BinStream::BinStream(const void* body, size_t len) : mode_(kModeRead) {
  Attach(body, len);
}

void BinStream::Attach(void* buffer, size_t len) {
  start_ = static_cast<uint8_t*>(buffer);
  cur_ = start_;
  end_ = start_ + len;
  readOnly_ = false;
}

void BinStream::Attach(const void* buffer, size_t len) {
  // The pointer is only ever read through while readOnly_ is set.
  Attach(const_cast<void*>(buffer), len);
  // Set after the call, because the writable overload clears the flag.
  readOnly_ = true;
}

void BinStream::NeedRoom(size_t n) const {
  if (readOnly_ || Remaining() < n)
    throw biosexception{2};
}

void BinStream::WriteInt32(int32_t value) {
  NeedRoom(4);
  StoreInt(cur_, value, swap_ != 0);
  cur_ += 4;
}

void BinStream::WriteInt16(int16_t value) {
  NeedRoom(2);
  StoreInt(cur_, value, swap_ != 0);
  cur_ += 2;
}

void BinStream::WriteByte(uint8_t value) {
  NeedRoom(1);
  *cur_++ = value;
}

void BinStream::WriteRaw(const void* data, size_t n) {
  NeedRoom(n);
  if (n == 0)
    return;
  const auto* in = static_cast<const uint8_t*>(data);
  if (swap_ != 0) {
    std::reverse_copy(in, in + n, cur_);
  } else {
    std::memcpy(cur_, in, n);
  }
  cur_ += n;
}

void BinStream::WriteString(const char* text) {
  WriteString(text, text ? std::strlen(text) : 0);
}

void BinStream::WriteString(const char* field, size_t fieldSize) {
  size_t len = field ? strnlen(field, fieldSize) : 0;
  // A length of 255 would look like the 0xFF marker, so one byte serves only up to 254; 300 goes
  // out as FF 2C 01.
  if (len <= 254) {
    WriteByte(static_cast<uint8_t>(len));
  } else if (len <= 65533) {
    // Marker and int16 are checked together, so a prefix is never left half written.
    NeedRoom(3);
    WriteByte(0xFF);
    WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(len)));
  } else {
    // A body is at most 10200 bytes, so a length beyond int32 never fits anyway.
    if (len > 0x7FFFFFFF)
      throw biosexception{2};
    NeedRoom(7);
    WriteByte(0xFF);
    // 0xFFFF lies above 65533, the largest length the int16 form carries, and so tells the reader
    // that an int32 follows.
    WriteInt16(static_cast<int16_t>(0xFFFF));
    WriteInt32(static_cast<int32_t>(len));
  }
  // The prefix and the text are checked for room separately; the stream is abandoned on
  // failure either way.
  WriteRaw(field, len);
}

int32_t BinStream::ReadInt32() {
  if (Remaining() < 4)
    throw biosexception{2};
  int32_t v = LoadInt<int32_t>(cur_, swap_ != 0);
  cur_ += 4;
  return v;
}

int16_t BinStream::ReadInt16() {
  if (Remaining() < 2)
    throw biosexception{2};
  int16_t v = LoadInt<int16_t>(cur_, swap_ != 0);
  cur_ += 2;
  return v;
}

uint8_t BinStream::ReadByte() {
  if (Remaining() < 1)
    throw biosexception{1};
  return *cur_++;
}

void BinStream::ReadRaw(void* dest, size_t n) {
  if (Remaining() < n)
    throw biosexception{1};
  if (n == 0)
    return;
  std::memcpy(dest, cur_, n);
  cur_ += n;
}

void BinStream::ReadRawSwapped(void* dest, size_t n) {
  if (Remaining() < n)
    throw biosexception{1};
  if (n == 0)
    return;
  auto* out = static_cast<uint8_t*>(dest);
  if (swap_ != 0) {
    std::reverse_copy(cur_, cur_ + n, out);
  } else {
    std::memcpy(out, cur_, n);
  }
  cur_ += n;
}

void BinStream::ReadString(char* dest, size_t n) {
  if (n == 0)
    throw agproexception{2};
  // Done before the first read, so the last byte is zero even when a read below throws.
  dest[n - 1] = 0;
  uint8_t first = ReadByte();
  uint32_t len = first;
  size_t lastField = 1;
  if (first == 0xFF) {
    auto v = static_cast<uint16_t>(ReadInt16());
    lastField = 2;
    len = v;
    if (v > 0xFFFD) {
      len = static_cast<uint32_t>(ReadInt32());
      lastField = 4;
    }
  }
  // Equality is refused too, because the last byte is kept for the terminator: a field of 21 takes
  // 20 bytes of text. After FF 2C 01 the cursor goes back 2 bytes, to just behind the marker.
  if (len >= n) {
    cur_ -= lastField;
    throw agproexception{2};
  }
  ReadRaw(dest, len);
}
