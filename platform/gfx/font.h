// A font to draw text with: face, height, weight, italic, underline.
// A cheap, shareable handle (copies share one font); the null Font means "no font given",
// and a device context then draws in its current font. Any thread may create and copy
// fonts; drawing happens on the thread that owns the device context.
//
// Height follows the skins' font heights (the logical font height of the original system):
//   height < 0: the characters' em size is -height pixels;
//   height > 0: the character cell (ascent + descent of the face) is height pixels, so the
//               em size is height * em / (ascent + descent) of the face;
//   height == 0: the default, an em size of 12 pixels.
// The face is GBK text ("微软雅黑", "宋体", ...); faces are matched through fontconfig with
// our fonts.conf, which maps the skins' faces, and any face not installed, to a CJK face.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FontImpl;

enum FontWeight : int {
  kFontWeightThin = 100,
  kFontWeightNormal = 400,
  kFontWeightBold = 700,
};

class Font {
 public:
  Font() = default;
  static Font Create(std::string_view gbkFace, int height, int weight = kFontWeightNormal,
                     bool italic = false, bool underline = false);
  // The font text is drawn in when none is given (宋体, an em of 12 pixels).
  static const Font& Default();

  bool IsNull() const { return impl_ == nullptr; }
  explicit operator bool() const { return impl_ != nullptr; }

  // What the font was created with (an empty face and 0 for the null font).
  const std::string& Face() const;  // GBK
  int Height() const;
  int Weight() const;
  bool Italic() const;
  bool Underline() const;
  // The em size in pixels the height maps to (see above).
  double PixelSize() const;

  // Two handles are equal when they share one font.
  friend bool operator==(const Font& a, const Font& b) { return a.impl_ == b.impl_; }

  // For the drawing code only.
  const FontImpl* Impl() const { return impl_.get(); }

 private:
  std::shared_ptr<const FontImpl> impl_;
};

}  // namespace platform
