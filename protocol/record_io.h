// Field walkers for the message records. Every record lists its fields once, in wire order,
// in a static template `Serialize(io, record)`; the reader and the writer below walk that
// list field by field with the stream codec, so no record is ever copied to the wire as a
// C++ object. Field names only serve walkers that describe a record (the tests' dumps).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "protocol/bin_stream.h"

namespace record_io {

// Every member of a record starts at zero, so zeroing its bytes (padding included) is the
// same as a fresh record, without building a temporary of up to 10 KB first.
template <typename T>
void Zero(T& record) {
  static_assert(std::is_trivially_copyable_v<T>, "records are plain data");
  std::memset(static_cast<void*>(&record), 0, sizeof(T));
}

// Reads a record from a stream. Counts are checked or clamped before anything is stored
// behind them: a count "within 0..max" outside that range throws agproexception(2); a
// clamped count is cut to 0..max and the record keeps the cut value.
class Reader {
 public:
  explicit Reader(BinStream& s) : s_(s) {}

  void I32(const char*, int32_t& v, int = -1) { v = s_.ReadInt32(); }
  void I16(const char*, int16_t& v, int = -1) { v = s_.ReadInt16(); }
  void U8(const char*, uint8_t& v, int = -1) { v = s_.ReadByte(); }
  void I64Raw(const char*, int64_t& v) {
    uint8_t b[8];
    s_.ReadRawSwapped(b, 8);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
      u = (u << 8) | b[i];
    v = static_cast<int64_t>(u);
  }
  template <size_t N>
  void Text(const char*, char (&field)[N], size_t bound = N, int = -1) {
    static_assert(N > 0);
    s_.ReadString(field, std::min(bound, N));
  }
  // A text that a sender may let fill its whole field; read like any text of that field.
  template <size_t N>
  void FullText(const char* name, char (&field)[N]) {
    Text(name, field);
  }
  template <size_t N>
  void Raw(const char*, uint8_t (&field)[N]) {
    s_.ReadRaw(field, N);
  }
  // `n` bytes of a block whose length the record has already bounded.
  void Data(const char*, uint8_t* dest, int32_t n) { s_.ReadRaw(dest, static_cast<size_t>(n)); }

  int32_t Count32Within(const char*, int32_t& count, int32_t max) {
    count = s_.ReadInt32();
    if (count < 0 || count > max)
      throw agproexception{2};
    return count;
  }
  int32_t Count16Within(const char*, int16_t& count, int32_t max) {
    count = s_.ReadInt16();
    if (count < 0 || count > max)
      throw agproexception{2};
    return count;
  }
  int32_t Count32Clamped(const char*, int32_t& count, int32_t max) {
    count = std::clamp(s_.ReadInt32(), int32_t{0}, max);
    return count;
  }
  int32_t Count16Clamped(const char*, int16_t& count, int32_t max) {
    count = static_cast<int16_t>(std::clamp<int32_t>(s_.ReadInt16(), 0, max));
    return count;
  }

  template <typename R>
  void Sub(const char*, R& sub, int = -1) {
    Zero(sub);
    R::Serialize(*this, sub);
  }

 private:
  BinStream& s_;
};

// Writes a record to a stream. Texts end at their terminator or at their field's end.
// Clamped counts are written clamped; a count that must lie within a range and does not is
// refused with agproexception(2), as the reader would refuse it.
class Writer {
 public:
  explicit Writer(BinStream& s) : s_(s) {}

  void I32(const char*, const int32_t& v, int = -1) { s_.WriteInt32(v); }
  void I16(const char*, const int16_t& v, int = -1) { s_.WriteInt16(v); }
  void U8(const char*, const uint8_t& v, int = -1) { s_.WriteByte(v); }
  void I64Raw(const char*, const int64_t& v) {
    uint8_t b[8];
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
      b[i] = static_cast<uint8_t>(u >> (8 * i));
    s_.WriteRaw(b, 8);
  }
  template <size_t N>
  void Text(const char*, const char (&field)[N], size_t bound = N, int = -1) {
    s_.WriteString(field, std::min(bound, N) - 1);
  }
  // A text that may fill its whole field without a terminator: up to N bytes go out.
  template <size_t N>
  void FullText(const char*, const char (&field)[N]) {
    s_.WriteString(field, N);
  }
  // Fixed blocks such as the session token go out byte by byte.
  template <size_t N>
  void Raw(const char*, const uint8_t (&field)[N]) {
    for (size_t i = 0; i < N; ++i)
      s_.WriteByte(field[i]);
  }
  void Data(const char*, const uint8_t* src, int32_t n) {
    s_.WriteRaw(src, static_cast<size_t>(n));
  }

  int32_t Count32Within(const char*, const int32_t& count, int32_t max) {
    if (count < 0 || count > max)
      throw agproexception{2};
    s_.WriteInt32(count);
    return count;
  }
  int32_t Count16Within(const char*, const int16_t& count, int32_t max) {
    if (count < 0 || count > max)
      throw agproexception{2};
    s_.WriteInt16(count);
    return count;
  }
  int32_t Count32Clamped(const char*, const int32_t& count, int32_t max) {
    int32_t n = std::clamp(count, int32_t{0}, max);
    s_.WriteInt32(n);
    return n;
  }
  int32_t Count16Clamped(const char*, const int16_t& count, int32_t max) {
    int32_t n = std::clamp<int32_t>(count, 0, max);
    s_.WriteInt16(static_cast<int16_t>(n));
    return n;
  }

  template <typename R>
  void Sub(const char*, const R& sub, int = -1) {
    R::Serialize(*this, sub);
  }

 private:
  BinStream& s_;
};

}  // namespace record_io
