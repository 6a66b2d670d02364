/*
 * Plays a GIF against a clock the caller passes in. Load decodes the file once into an animation
 * held read-only, while the picture keeps its own frame index and the time that frame began. Only
 * Animate moves these two; Draw and MsUntilChange just read them.
 */
#include "platform/ui/inline_picture.h"

#include "platform/gfx/device_context.h"

namespace platform {

std::shared_ptr<GifPicture> GifPicture::Load(const std::string& gbkPath) {
  auto animation = std::make_shared<GifAnimation>();
  if (!ReadGifFile(gbkPath, animation.get()))
    return nullptr;
  return std::make_shared<GifPicture>(std::move(animation));
}

GifPicture::GifPicture(std::shared_ptr<const GifAnimation> animation)
    : animation_(std::move(animation)) {}

Size GifPicture::GetSize() const {
  return {animation_->Width(), animation_->Height()};
}

void GifPicture::Draw(DeviceContext& dc, Point topLeft) const {
  const Surface& pixels = animation_->frames[frame_].pixels;
  dc.DrawSurface(pixels, pixels.Bounds(), topLeft);
}

bool GifPicture::Animate(uint64_t nowMs) {
  if (!started_) {
    started_ = true;
    frameStart_ = nowMs;
    return false;
  }
  const size_t count = animation_->frames.size();
  if (count < 2)
    return false;
  const size_t before = frame_;
  // Whole rounds missed while nobody looked are skipped, not replayed.
  uint64_t round = 0;
  for (const GifFrame& f : animation_->frames)
    round += uint64_t(f.delayMs);
  // With three 100 ms frames and 750 ms gone, frameStart_ moves on by 600 ms and the loop below
  // takes one step.
  if (round > 0 && nowMs - frameStart_ >= round)
    frameStart_ += (nowMs - frameStart_) / round * round;
  // The bound ends the loop even when every delay is zero: it comes back to the frame it started
  // from and reports no change.
  for (size_t steps = 0; steps < count; ++steps) {
    const uint64_t delay = uint64_t(animation_->frames[frame_].delayMs);
    if (nowMs - frameStart_ < delay)
      break;
    frameStart_ += delay;
    frame_ = (frame_ + 1) % count;
  }
  return frame_ != before;
}

int64_t GifPicture::MsUntilChange(uint64_t nowMs) const {
  if (!IsAnimated())
    return -1;
  if (!started_)
    return 0;
  const int64_t left = int64_t(animation_->frames[frame_].delayMs) - int64_t(nowMs - frameStart_);
  return left > 0 ? left : 0;
}

}  // namespace platform
