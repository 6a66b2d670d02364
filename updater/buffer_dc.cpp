#include "updater/buffer_dc.h"

CBufferDC::CBufferDC(platform::DeviceContext& target, const platform::Rect& area, bool buffered)
    : target_(target), area_(area) {
  if (!buffered || area_.IsEmpty())
    return;
  surface_ = platform::Surface(area_.Width(), area_.Height());
  memoryDc_ = std::make_unique<platform::DeviceContext>(surface_);
  memoryDc_->SetViewportOrigin({-area_.left, -area_.top});
}

CBufferDC::~CBufferDC() {
  if (!memoryDc_)
    return;
  memoryDc_.reset();
  // Only what the target would let a paint change goes back: an empty clip copies nothing.
  const platform::Rect copy = area_.Intersected(target_.ClipBounds());
  if (copy.IsEmpty())
    return;
  target_.DrawSurface(surface_, copy.Translated({-area_.left, -area_.top}), copy.TopLeft(), 255,
                      platform::BlitMode::kCopy);
}
