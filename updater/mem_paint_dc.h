// CMemPaintDC: the drawing surface of one paint of the updater's windows, with the sprite
// drawing every widget uses: a sprite at its size or stretched, and a sprite cut into nine
// cells by four margins (corners at their size, edges and centre stretched).
//
// The memory form draws into a surface of its own that starts as a copy of the target's
// pixels under the covered rectangle and is copied back when the object goes, so a paint
// reaches the window in one step.
//
// User-interface thread only (one paint, on the stack).
#pragma once

#include <memory>

#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "updater/skin_image.h"

// Margins of a nine-cell drawing.
struct NineGridMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CMemPaintDC {
 public:
  // Covers the target's clip area; with `memory` false drawing goes straight to the target.
  CMemPaintDC(platform::DeviceContext& target, bool memory);
  // Always off-screen, covering `rect` (the target's logical coordinates).
  CMemPaintDC(platform::DeviceContext& target, const platform::Rect& rect);
  ~CMemPaintDC();
  CMemPaintDC(const CMemPaintDC&) = delete;
  CMemPaintDC& operator=(const CMemPaintDC&) = delete;

  // The context to draw with, in the target's logical coordinates.
  platform::DeviceContext& Dc() { return memory_ ? *memoryDc_ : target_; }
  const platform::Rect& Covered() const { return covered_; }

  // The sprite into the rectangle (x, y, width, height) with a constant alpha; false when
  // the sprite or its picture is missing.
  bool DrawSprite(const SkinSprite* sprite, int x, int y, int width, int height, int alpha = 255);
  // At its own size; false when the sprite is missing.
  bool DrawSprite(const SkinSprite* sprite, int x, int y);
  // Stretched into `rect`: false without a rectangle, true (nothing drawn) without a sprite.
  bool DrawSpriteStretched(const SkinSprite* sprite, const platform::Rect* rect);
  // Nine cells into `dest`; false when the sprite or its picture is missing.
  bool DrawNineGrid(const SkinSprite* sprite, const platform::Rect& dest,
                    const NineGridMargins& margins);

 private:
  void StartMemory();

  platform::DeviceContext& target_;
  bool memory_ = false;
  platform::Rect covered_;
  platform::Surface surface_;
  std::unique_ptr<platform::DeviceContext> memoryDc_;
};
