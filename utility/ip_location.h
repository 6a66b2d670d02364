// IpLocationDb: turns an IPv4 address into a place name with an IP-location database file.
//
// The file (integers little-endian, offsets from the start of the file): a header of two
// uint32, the offsets of the first and the last index entry; index entries of 7 bytes in
// ascending address order (uint32 first address of a range, 3-byte offset of its record);
// a record is the range's uint32 last address and a location part, whose country and area
// texts (GBK, zero-terminated) lie inline or are reached through one redirect each.
//
// Load checks the whole file before it is used: the header, every index entry, and every
// offset and text that a lookup can reach must lie inside the file, so a truncated or lying
// file is refused instead of read out of bounds. One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class IpLocationDb {
 public:
  // Reads and checks the file; false (and nothing loaded) when it cannot be read or does
  // not hold a consistent database.
  bool Load(std::string_view path);
  bool IsLoaded() const { return !data_.empty(); }

  // The country followed by the area (the country alone when both are the same) of the
  // range holding `address` (host order); "异常ip" outside the index or when nothing is
  // loaded.
  std::string Lookup(uint32_t address);
  // The dotted address text, first part in the high byte, looked up.
  std::string LookupText(std::string_view dotted);

  // The last address of the range of the latest successful lookup.
  uint32_t LastEndAddress() const { return lastEnd_; }

 private:
  struct Location {
    uint32_t end = 0;
    std::string country;
    std::string area;
  };
  uint32_t EntryCount() const { return (last_ - first_) / kEntrySize + 1; }
  uint32_t EntryStart(uint32_t index) const;
  uint32_t EntryRecord(uint32_t index) const;
  // Each reads inside data_ only; false when the bytes are not there.
  bool ReadRecord(uint32_t offset, Location* out) const;
  bool ReadArea(uint32_t offset, std::string* out) const;
  bool ReadText(uint32_t offset, std::string* out, uint32_t* next = nullptr) const;
  bool ReadU24(uint32_t offset, uint32_t* out) const;
  bool ReadU32(uint32_t offset, uint32_t* out) const;

  static constexpr uint32_t kHeaderSize = 8;
  static constexpr uint32_t kEntrySize = 7;

  std::string data_;  // the file from its start through the end of the last index entry
  uint32_t first_ = 0;
  uint32_t last_ = 0;
  uint32_t lastEnd_ = 0;
};
