/*
 * Fills in a font's description once, then shares it read-only between handles; the getters give
 * empty values for a null handle.
 */
#include "platform/gfx/font.h"

#include "platform/gfx/text_engine.h"

namespace platform {

Font Font::Create(std::string_view gbkFace, int height, int weight, bool italic, bool underline) {
  auto impl = std::make_shared<FontImpl>();
  impl->face = std::string(gbkFace);
  impl->height = height;
  impl->weight = weight;
  impl->italic = italic;
  impl->underline = underline;
  // Runs while the description is still writable: once moved into the handle it is reachable only
  // as const.
  text_engine::Describe(*impl);
  Font f;
  f.impl_ = std::move(impl);
  return f;
}

const Font& Font::Default() {
  static const Font font = Create("宋体", -12);
  return font;
}

const std::string& Font::Face() const {
  // Face returns a reference, so the null font needs a string that outlives the call.
  static const std::string kNone;
  return impl_ ? impl_->face : kNone;
}
int Font::Height() const {
  return impl_ ? impl_->height : 0;
}
int Font::Weight() const {
  return impl_ ? impl_->weight : 0;
}
bool Font::Italic() const {
  return impl_ && impl_->italic;
}
bool Font::Underline() const {
  return impl_ && impl_->underline;
}
double Font::PixelSize() const {
  return impl_ ? impl_->pixelSize : 0;
}

}  // namespace platform
