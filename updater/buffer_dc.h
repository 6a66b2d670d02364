// CBufferDC: the double-buffered surface of the skinned scroll bar's paint. Drawing goes into
// a blank memory surface the size of the bar's area; when the object goes, what the target's
// clip lets through is copied to the same place of the target in one step, so the bar never
// shows half drawn. Without buffering, drawing goes straight to the target.
//
// User-interface thread only (one paint, on the stack).
#pragma once

#include <memory>

#include "platform/geometry.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"

// Whether the scroll bar paints through a buffer: on, and never changed.
inline constexpr bool kScrollBarDoubleBuffer = true;

class CBufferDC {
 public:
  // Covers `area` (the target's logical coordinates).
  CBufferDC(platform::DeviceContext& target, const platform::Rect& area,
            bool buffered = kScrollBarDoubleBuffer);
  ~CBufferDC();
  CBufferDC(const CBufferDC&) = delete;
  CBufferDC& operator=(const CBufferDC&) = delete;

  // The context to draw with, in the target's logical coordinates.
  platform::DeviceContext& Dc() { return memoryDc_ ? *memoryDc_ : target_; }
  bool IsBuffering() const { return memoryDc_ != nullptr; }

 private:
  platform::DeviceContext& target_;
  platform::Rect area_;
  platform::Surface surface_;
  std::unique_ptr<platform::DeviceContext> memoryDc_;
};
