// Pictures that a rich text control shows inside its text: a still picture or an animated
// GIF whose frames follow the platform clock with the delays from the file.
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/surface.h"

namespace platform {

class DeviceContext;

class InlinePicture {
 public:
  virtual ~InlinePicture() = default;
  virtual Size GetSize() const = 0;
  virtual void Draw(DeviceContext& dc, Point topLeft) const = 0;
  // Moves an animation on to the clock's time `nowMs`; true when what it shows changed.
  virtual bool Animate(uint64_t nowMs) { return false; }
  virtual bool IsAnimated() const { return false; }
  // Milliseconds from `nowMs` until what it shows changes next; -1 never.
  virtual int64_t MsUntilChange(uint64_t nowMs) const { return -1; }
};

// A GIF face: the first frame at once, then each frame for its own delay, looping.
class GifPicture : public InlinePicture {
 public:
  // Null when the file cannot be read as a GIF.
  static std::shared_ptr<GifPicture> Load(const std::string& gbkPath);
  explicit GifPicture(std::shared_ptr<const GifAnimation> animation);

  Size GetSize() const override;
  void Draw(DeviceContext& dc, Point topLeft) const override;
  bool Animate(uint64_t nowMs) override;
  bool IsAnimated() const override { return animation_->frames.size() > 1; }
  int64_t MsUntilChange(uint64_t nowMs) const override;
  size_t FrameIndex() const { return frame_; }

 private:
  std::shared_ptr<const GifAnimation> animation_;
  size_t frame_ = 0;
  uint64_t frameStart_ = 0;  // clock time the current frame began; 0 before the first call
  bool started_ = false;
};

}  // namespace platform
