// Test walkers over a record's field list: Dumper writes "path -> value" pairs in the test
// centre's notation (ints in decimal, bytes in hex, "-" for none); Filler gives every field
// a distinct value so a field sent in the wrong place or width shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "protocol/record_io.h"

namespace testing_records {

using FieldMap = std::map<std::string, std::string>;

inline std::string Hex(const uint8_t* p, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out.empty() ? "-" : out;
}

class Dumper {
 public:
  FieldMap fields;

  void I32(const char* name, const int32_t& v, int i = -1) { Put(name, i, std::to_string(v)); }
  void I16(const char* name, const int16_t& v, int i = -1) { Put(name, i, std::to_string(v)); }
  void U8(const char* name, const uint8_t& v, int i = -1) { Put(name, i, std::to_string(v)); }
  void I64Raw(const char* name, const int64_t& v) { Put(name, -1, std::to_string(v)); }
  template <size_t N>
  void Text(const char* name, const char (&f)[N], size_t = N, int i = -1) {
    Put(name, i, Hex(reinterpret_cast<const uint8_t*>(f), strnlen(f, N)));
  }
  template <size_t N>
  void FullText(const char* name, const char (&f)[N]) {
    Text(name, f);
  }
  template <size_t N>
  void Raw(const char* name, const uint8_t (&f)[N]) {
    Put(name, -1, Hex(f, N));
  }
  void Data(const char* name, const uint8_t* p, int32_t n) { Put(name, -1, Hex(p, n)); }
  template <typename C>
  int32_t Count32Within(const char* name, const C& c, int32_t max) {
    return Count(name, c, max);
  }
  template <typename C>
  int32_t Count16Within(const char* name, const C& c, int32_t max) {
    return Count(name, c, max);
  }
  template <typename C>
  int32_t Count32Clamped(const char* name, const C& c, int32_t max) {
    return Count(name, c, max);
  }
  template <typename C>
  int32_t Count16Clamped(const char* name, const C& c, int32_t max) {
    return Count(name, c, max);
  }
  template <typename R>
  void Sub(const char* name, const R& sub, int i = -1) {
    std::string saved = prefix_;
    prefix_ += Key(name, i) + ".";
    R::Serialize(*this, sub);
    prefix_ = saved;
  }

 private:
  // What goes on the wire is the count cut to its range; that is what a peer sees.
  int32_t Count(const char* name, int32_t c, int32_t max) {
    int32_t n = std::clamp(c, int32_t{0}, max);
    Put(name, -1, std::to_string(n));
    return n;
  }
  std::string Key(const char* name, int i) const {
    return i < 0 ? std::string(name) : std::string(name) + "[" + std::to_string(i) + "]";
  }
  void Put(const char* name, int i, std::string v) { fields[prefix_ + Key(name, i)] = v; }

  std::string prefix_;
};

template <typename R>
FieldMap Dump(const R& r) {
  Dumper d;
  R::Serialize(d, r);
  return d.fields;
}

// Fills a record. Style 0: texts of varied lengths, small counts. Style 1: every text at the
// longest its field takes, every count at its maximum. Style 2: counts beyond their range
// (a sender must cut them).
class Filler {
 public:
  explicit Filler(int style) : style_(style) {}

  void I32(const char*, int32_t& v, int = -1) { v = static_cast<int32_t>(Next()); }
  void I16(const char*, int16_t& v, int = -1) { v = static_cast<int16_t>(Next()); }
  void U8(const char*, uint8_t& v, int = -1) { v = static_cast<uint8_t>(Next()); }
  void I64Raw(const char*, int64_t& v) { v = static_cast<int64_t>(Next() * 0x100000001ULL); }
  template <size_t N>
  void Text(const char*, char (&f)[N], size_t bound = N, int = -1) {
    Fill(f, std::min(bound, N) - 1);
  }
  // Style 1 fills the whole field, leaving no terminator.
  template <size_t N>
  void FullText(const char*, char (&f)[N]) {
    Fill(f, N);
  }
  template <size_t N>
  void Raw(const char*, uint8_t (&f)[N]) {
    for (size_t i = 0; i < N; ++i)
      f[i] = static_cast<uint8_t>(Next());
  }
  void Data(const char*, uint8_t* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      p[i] = static_cast<uint8_t>(Next());
  }
  int32_t Count32Within(const char*, int32_t& c, int32_t max) { return Count(c, max, false); }
  int32_t Count16Within(const char*, int16_t& c, int32_t max) { return Set16(c, max, false); }
  int32_t Count32Clamped(const char*, int32_t& c, int32_t max) { return Count(c, max, true); }
  int32_t Count16Clamped(const char*, int16_t& c, int32_t max) { return Set16(c, max, true); }
  template <typename R>
  void Sub(const char*, R& sub, int = -1) {
    R::Serialize(*this, sub);
  }

 private:
  uint32_t Next() { return static_cast<uint32_t>(++k_ * 0x9E3779B1u + 0x1234567u); }
  int32_t Count(int32_t& c, int32_t max, bool clamped) {
    int32_t want = style_ == 0 ? std::min(3, max) : max;
    c = (style_ == 2 && clamped) ? max + 20 : want;
    return std::min(c, max);
  }
  int32_t Set16(int16_t& c, int32_t max, bool clamped) {
    int32_t v = 0;
    int32_t n = Count(v, max, clamped);
    c = static_cast<int16_t>(v);
    return n;
  }
  template <size_t N>
  void Fill(char (&f)[N], size_t limit) {
    static const char kPattern[] = "\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4-abc 019";  // GBK bytes
    size_t n = style_ == 0 ? (++k_ * 7) % (limit + 1) : limit;
    std::memset(f, 0, N);
    for (size_t i = 0; i < n; ++i)
      f[i] = kPattern[(k_ + i) % (sizeof kPattern - 1)];
  }

  int style_;
  uint64_t k_ = 0;
};

}  // namespace testing_records
