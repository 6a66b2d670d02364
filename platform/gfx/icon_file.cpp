// Icon (.ico) and cursor (.cur) files: a directory of entries, each naming one picture of
// the image in the file, stored as a PNG or as a bitmap followed by a one-bit mask. The
// directory and the mask are read here; the pictures by the PNG and bitmap readers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gfx/cursor_file.h"
#include "platform/gfx/picture_decoders.h"
#include "platform/gfx/picture_file.h"

namespace platform {
namespace decoders {
namespace {

constexpr size_t kHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr int kCursorSide = 32;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct Entry {
  int width = 0, height = 0;  // as the directory says (0 there means 256)
  int depth = 0;              // bits per pixel of an icon's entry; cursors' entries do not say
  Point hotSpot;              // a cursor's
  uint32_t offset = 0, bytes = 0;
};

// The directory. Every entry's picture must lie inside the file, so a file cut short is
// refused whichever picture would be taken.
bool ReadDirectory(const uint8_t* data, size_t size, bool* isCursor, std::vector<Entry>* entries) {
  if (size < kHeaderBytes || U16(data) != 0)
    return false;
  const uint16_t type = U16(data + 2), count = U16(data + 4);
  if ((type != 1 && type != 2) || count == 0 || kHeaderBytes + count * kEntryBytes > size)
    return false;
  *isCursor = type == 2;
  const size_t pictures = kHeaderBytes + count * kEntryBytes;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + kHeaderBytes + i * kEntryBytes;
    Entry entry;
    entry.width = e[0] == 0 ? 256 : e[0];
    entry.height = e[1] == 0 ? 256 : e[1];
    // Bytes 4-7: planes and bits per pixel in an icon, the hot spot in a cursor.
    if (*isCursor)
      entry.hotSpot = {U16(e + 4), U16(e + 6)};
    else
      entry.depth = U16(e + 6);
    entry.bytes = U32(e + 8);
    entry.offset = U32(e + 12);
    if (entry.bytes == 0 || entry.offset < pictures || entry.offset > size ||
        entry.bytes > size - entry.offset)
      return false;
    entries->push_back(entry);
  }
  return true;
}

const Entry& Choose(const std::vector<Entry>& entries, IconChoice choice) {
  auto rank = [choice](const Entry& e) {
    const long long fit =
        choice == IconChoice::kLargest
            ? (long long)e.width * e.height
            : -(long long)(std::abs(e.width - kCursorSide) + std::abs(e.height - kCursorSide));
    return std::pair(fit, e.depth);
  };
  // The first of the best, as the entries stand in the file.
  return *std::max_element(entries.begin(), entries.end(),
                           [&](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
}

// A bitmap entry: the picture's rows, then the mask's (one bit per pixel, 1 = transparent).
// A 32-bit picture that uses its alpha bytes needs no mask.
bool DecodeBitmapEntry(const uint8_t* p, size_t size, DecodedPicture* out) {
  Dib dib;
  bool hasAlpha = false;
  if (!ReadDibHeader(p, size, true, &dib) ||
      !DecodeDibRows(dib, p + dib.headerEnd, p + size, out, &hasAlpha))
    return false;
  out->bitsPerPixel = 32;
  if (dib.bitsPerPixel == 32 && hasAlpha)
    return true;
  const size_t maskAt = dib.headerEnd + dib.rowBytes * size_t(dib.height);
  const size_t maskRowBytes = ((size_t(dib.width) + 31) / 32) * 4;
  if (maskRowBytes * size_t(dib.height) > size - maskAt)
    return false;
  for (int y = 0; y < dib.height; ++y) {
    const uint8_t* mask = p + maskAt + maskRowBytes * size_t(y);
    uint32_t* row = out->pixels.Row(dib.topDown ? y : dib.height - 1 - y);
    for (int x = 0; x < dib.width; ++x) {
      const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      row[x] = transparent ? 0 : row[x] | 0xFF000000u;
    }
  }
  return true;
}

}  // namespace

bool DecodeIcon(const uint8_t* data, size_t size, IconChoice choice, IconPicture* out) {
  std::vector<Entry> entries;
  if (!ReadDirectory(data, size, &out->isCursor, &entries))
    return false;
  const Entry& entry = Choose(entries, choice);
  const uint8_t* p = data + entry.offset;
  const bool png = entry.bytes >= sizeof(kPngSignature) && std::memcmp(p, kPngSignature, 8) == 0;
  if (png ? !DecodePng(p, entry.bytes, &out->picture)
          : !DecodeBitmapEntry(p, entry.bytes, &out->picture))
    return false;
  out->picture.bitsPerPixel = 32;  // an icon's pictures always carry their transparency
  const Surface& pixels = out->picture.pixels;
  out->hotSpot = out->isCursor ? Point{std::min(entry.hotSpot.x, pixels.Width() - 1),
                                       std::min(entry.hotSpot.y, pixels.Height() - 1)}
                               : Point{pixels.Width() / 2, pixels.Height() / 2};
  return true;
}

}  // namespace decoders

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorPicture* out) {
  *out = {};
  decoders::IconPicture icon;
  if (!data || !decoders::DecodeIcon(data, size, decoders::IconChoice::kCursorSize, &icon))
    return false;
  out->pixels = std::move(icon.picture.pixels);
  PremultiplyAlpha(out->pixels);
  out->hotSpot = icon.hotSpot;
  return true;
}

bool ReadCursorFile(const std::string& diskPath, CursorPicture* out) {
  *out = {};
  std::vector<uint8_t> data;
  return decoders::ReadDiskFile(diskPath, &data) && DecodeCursorFile(data.data(), data.size(), out);
}

}  // namespace platform
