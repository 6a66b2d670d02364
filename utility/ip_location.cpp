/*
 * Finds the place texts for an IPv4 address in a database file held whole in memory. Load takes
 * the bounds of a sorted index from the file's first eight bytes and accepts the file only if
 * every indexed record can be read. Lookup then binary-searches the index, and ReadRecord follows
 * the entry's offset to a country and an area text, either of which may sit elsewhere behind a
 * redirect. After a failed Load the data is empty, and Lookup answers with the unknown text.
 */
#include "utility/ip_location.h"

#include "platform/files.h"
#include "utility/text/fields.h"

namespace {

constexpr char kUnknown[] = "异常ip";
constexpr uint8_t kRedirectWhole = 1;  // the location part lies elsewhere
constexpr uint8_t kRedirectText = 2;   // the text lies elsewhere

bool IsRedirect(uint8_t mode) {
  return mode == kRedirectWhole || mode == kRedirectText;
}

}  // namespace

bool IpLocationDb::ReadU32(uint32_t offset, uint32_t* out) const {
  // The sum is made in 64 bits: offset 0xFFFFFFFE plus 4 would wrap to 2 in 32 bits and pass the
  // check.
  if (uint64_t(offset) + 4 > data_.size())
    return false;
  const auto* p = reinterpret_cast<const uint8_t*>(data_.data() + offset);
  *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return true;
}

bool IpLocationDb::ReadU24(uint32_t offset, uint32_t* out) const {
  if (uint64_t(offset) + 3 > data_.size())
    return false;
  const auto* p = reinterpret_cast<const uint8_t*>(data_.data() + offset);
  *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  return true;
}

bool IpLocationDb::ReadText(uint32_t offset, std::string* out, uint32_t* next) const {
  if (offset < kHeaderSize || offset >= data_.size())
    return false;
  const size_t end = data_.find('\0', offset);
  if (end == std::string::npos)
    return false;
  out->assign(data_, offset, end - offset);
  // One past the terminator, where ReadRecord looks for the area; this can equal the data size,
  // which ReadArea refuses.
  if (next)
    *next = uint32_t(end + 1);
  return true;
}

bool IpLocationDb::ReadArea(uint32_t offset, std::string* out) const {
  if (offset >= data_.size())
    return false;
  if (!IsRedirect(uint8_t(data_[offset])))
    return ReadText(offset, out);
  uint32_t target = 0;
  if (!ReadU24(offset + 1, &target))
    return false;
  if (target == 0) {  // no area known
    out->clear();
    return true;
  }
  // Only one redirect is followed here: the target is read as plain text, so a damaged file cannot
  // cause a loop.
  return ReadText(target, out);
}

bool IpLocationDb::ReadRecord(uint32_t offset, Location* out) const {
  if (offset < kHeaderSize || !ReadU32(offset, &out->end))
    return false;
  const uint32_t part = offset + 4;
  if (part >= data_.size())
    return false;
  const uint8_t mode = uint8_t(data_[part]);
  uint32_t target = 0;
  uint32_t area = 0;
  if (mode == kRedirectWhole) {
    if (!ReadU24(part + 1, &target) || target >= data_.size())
      return false;
    if (IsRedirect(uint8_t(data_[target]))) {
      uint32_t country = 0;
      if (!ReadU24(target + 1, &country) || !ReadText(country, &out->country))
        return false;
      // The area follows the inner redirect's four bytes, not the record: with target 1000 the
      // country offset is at 1001 to 1003 and the area at 1004.
      area = target + 4;
    } else if (!ReadText(target, &out->country, &area)) {
      return false;
    }
  } else if (mode == kRedirectText) {
    if (!ReadU24(part + 1, &target) || !ReadText(target, &out->country))
      return false;
    // Skips the 4-byte range end, the mode byte and the 3-byte text offset.
    area = offset + 8;
  } else if (!ReadText(part, &out->country, &area)) {
    return false;
  }
  return ReadArea(area, &out->area);
}

uint32_t IpLocationDb::EntryStart(uint32_t index) const {
  uint32_t start = 0;
  ReadU32(first_ + index * kEntrySize, &start);
  return start;
}

uint32_t IpLocationDb::EntryRecord(uint32_t index) const {
  uint32_t record = 0;
  ReadU24(first_ + index * kEntrySize + 4, &record);
  return record;
}

bool IpLocationDb::Load(std::string_view path) {
  data_.clear();
  first_ = last_ = lastEnd_ = 0;
  std::string file;
  if (!platform::ReadWholeFile(path, &file) || file.size() < kHeaderSize)
    return false;
  data_.swap(file);
  uint32_t first = 0, last = 0;
  ReadU32(0, &first);
  ReadU32(4, &last);
  // last >= first is tested before the subtraction, which would otherwise wrap.
  const bool geometry = first >= kHeaderSize && last >= first && (last - first) % kEntrySize == 0 &&
                        uint64_t(last) + kEntrySize <= data_.size();
  if (!geometry) {
    data_.clear();
    return false;
  }
  first_ = first;
  last_ = last;
  data_.resize(size_t(last) + kEntrySize);
  // Every entry in order, and every record a lookup can reach, readable.
  Location location;
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    // Equal neighbouring starts pass; Lookup then takes the last of them.
    if ((i > 0 && EntryStart(i) < EntryStart(i - 1)) || !ReadRecord(EntryRecord(i), &location)) {
      data_.clear();
      first_ = last_ = 0;
      return false;
    }
  }
  return true;
}

std::string IpLocationDb::Lookup(uint32_t address) {
  if (data_.empty() || address < EntryStart(0) || address > EntryStart(EntryCount() - 1))
    return kUnknown;
  // The last entry whose range starts at or below the address.
  uint32_t low = 0, high = EntryCount() - 1;
  while (low < high) {
    // Rounds up so that low = mid makes progress: with low 0 and high 1, rounding down would give
    // mid 0 and could repeat forever.
    const uint32_t mid = low + (high - low + 1) / 2;
    if (EntryStart(mid) <= address)
      low = mid;
    else
      high = mid - 1;
  }
  Location location;
  if (!ReadRecord(EntryRecord(low), &location))
    return kUnknown;  // cannot happen after Load's check
  lastEnd_ = location.end;
  if (location.country == location.area)
    return location.country;
  return location.country + location.area;
}

std::string IpLocationDb::LookupText(std::string_view dotted) {
  return Lookup(Utility::ParseIPv4(dotted));
}
