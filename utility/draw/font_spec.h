// Font specs: the skins' text form of a font, "face,height,bold[,underline[,italic]]",
// e.g. "微软雅黑,16,0". Any thread may parse specs and create fonts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/font.h"

namespace Utility {

// What a spec describes (the logical font record of the original system; other members 0).
struct FontRecord {
  int height = 0;  // logical height: < 0 em size, > 0 cell height (see platform::Font)
  int weight = 0;  // 700 when the bold field reads 1, else 100
  bool italic = false;
  bool underline = false;
  int charSet = 134;  // GB2312; recorded, not used for matching
  std::string face;   // GBK, at most kMaxFaceBytes bytes
};

// The face field holds 32 bytes with the terminating zero.
inline constexpr size_t kMaxFaceBytes = 31;

// Nothing for a spec of fewer than three comma-separated fields.
std::optional<FontRecord> ParseFontSpec(std::string_view spec);

// The null Font for a spec of fewer than three fields.
platform::Font CreateFontFromSpec(std::string_view spec);

// Fonts by spec text (exact bytes), each created once; a spec that makes no font is kept as
// the null font and not tried again. Not thread-safe: one cache per user-interface thread.
class FontCache {
 public:
  platform::Font Get(std::string_view spec);
  void Clear() { fonts_.clear(); }
  size_t Size() const { return fonts_.size(); }

 private:
  std::map<std::string, platform::Font, std::less<>> fonts_;
};

}  // namespace Utility
