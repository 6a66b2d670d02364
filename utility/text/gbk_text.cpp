/*
 * Compares, folds, cuts and checks GBK texts by walking them character by character. Each loop
 * asks platform::IsGbkLeadByte whether a byte starts a pair and then steps over both bytes, so a
 * second byte that looks like a letter or a separator is not taken for one. A lead byte at the
 * very end has no partner and counts as a single byte.
 */
#include "utility/text/gbk_text.h"

#include "platform/files.h"

namespace Utility {

namespace {

unsigned char LowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

bool GbkEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (platform::IsGbkLeadByte(x) && i + 1 < a.size()) {
      // Equal lead bytes keep both texts in step, so testing only a for a lead byte is enough.
      if (x != y || a[i + 1] != b[i + 1])
        return false;
      ++i;
      continue;
    }
    if (LowerAscii(x) != LowerAscii(y))
      return false;
  }
  return true;
}

std::string GbkFoldNoCase(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    if (platform::IsGbkLeadByte(c) && i + 1 < folded.size())
      ++i;  // the pair stays as it is
    else
      folded[i] = static_cast<char>(LowerAscii(c));
  }
  return folded;
}

std::string CutGbk(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t width =
        platform::IsGbkLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2
                                                                                                : 1;
    // Stops before a character that does not fit: with two double-byte characters and a limit of
    // 3, the result has 2 bytes.
    if (end + width > limit)
      break;
    end += width;
  }
  return std::string(text.substr(0, end));
}

bool IsPlainPathComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (platform::IsGbkLeadByte(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || c == ':' || c < 0x20)
      return false;
  }
  return true;
}

}  // namespace Utility
