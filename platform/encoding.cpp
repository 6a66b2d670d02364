/*
 * Converts strings between GB18030, UTF-8 and UTF-16 through one iconv routine. Each public
 * function names the two encodings, a replacement already encoded for the target, and the size of
 * a source unit. Input that cannot be converted costs one unit and leaves a replacement, so
 * callers get no error; the result is empty if iconv has no such converter.
 */
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// One conversion through iconv. The GBK side is GB18030, GBK's superset: every GBK
// character converts to and from the same bytes, and nothing in Unicode is unmappable.
std::string Convert(const char* to, const char* from, const char* data, size_t size,
                    const char* replacement, size_t replacementSize, size_t unit) {
  std::string out;
  if (size == 0) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return out;
  // Only a first guess; the E2BIG branch doubles it when needed.
  out.resize(size * 4 + 16);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  char* dst = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    if (rc != size_t(-1)) break;
    if (errno == E2BIG) {
      // Resizing may move the buffer, so the position is kept as an offset and the pointer
      // rebuilt. iconv has already advanced `in` and `dst` past what it converted.
      size_t used = size_t(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: skip one input unit and write the replacement.
    size_t skip = inLeft < unit ? inLeft : unit;
    in += skip;
    inLeft -= skip;
    if (outLeft < replacementSize) {
      size_t used = size_t(dst - out.data());
      out.resize(out.size() * 2 + replacementSize);
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    std::memcpy(dst, replacement, replacementSize);
    dst += replacementSize;
    outLeft -= replacementSize;
    // Returns the converter to its initial state before it goes on after the skipped unit.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(size_t(dst - out.data()));
  iconv_close(cd);
  return out;
}

const char kUtf8Replacement[] = "\xEF\xBF\xBD";
const char16_t kUtf16Replacement = u'\xFFFD';

std::u16string ToU16(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string GbkToUtf8(std::string_view gbk) {
  // ASCII bytes are the same in both encodings, and a multi-byte GBK character starts with a byte
  // of 0x80 or more, so this test cannot miss one.
  if (IsAscii(gbk)) return std::string(gbk);
  return Convert("UTF-8", "GB18030", gbk.data(), gbk.size(), kUtf8Replacement, 3, 1);
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("GB18030", "UTF-8", utf8.data(), utf8.size(), "?", 1, 1);
}

std::u16string GbkToUtf16(std::string_view gbk) {
  return ToU16(Convert("UTF-16LE", "GB18030", gbk.data(), gbk.size(),
                       reinterpret_cast<const char*>(&kUtf16Replacement), 2, 1));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
  // Sizes are in bytes here, hence the doubling. Skipping two bytes keeps the input aligned to
  // whole units: a lone surrogate becomes one "?".
  return Convert("GB18030", "UTF-16LE", reinterpret_cast<const char*>(utf16.data()),
                 utf16.size() * 2, "?", 1, 2);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return ToU16(Convert("UTF-16LE", "UTF-8", utf8.data(), utf8.size(),
                       reinterpret_cast<const char*>(&kUtf16Replacement), 2, 1));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  return Convert("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(utf16.data()),
                 utf16.size() * 2, kUtf8Replacement, 3, 2);
}

}  // namespace platform
