// A 32-bit picture in memory: every window paints into one, pictures load into one.
// Pixels are premultiplied ARGB in native byte order (0xAARRGGBB as a uint32_t, which is
// cairo's ARGB32), rows `Stride()` bytes apart. Knows nothing of windows.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// Memory outside a surface that its pixels may live in: a segment shared with the display
// server, which reads it after the surface was painted, so that the window's picture exists
// once. Held as long as a surface points into it.
class SurfaceMemory {
 public:
  virtual ~SurfaceMemory() = default;
  // The first pixel; rows lie the surface's Stride() apart.
  virtual uint32_t* Words() = 0;
  // Waits until nobody else reads the memory any more, so that it may be written.
  virtual void BeforeWrite() = 0;
};

// An allocator whose elements start with no value of their own unless one is given: a
// vector that grows by resize() leaves the new pixels as they are, for a writer that sets
// every one of them.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

class Surface {
 public:
  Surface() = default;
  // A transparent surface of the given size (negative sizes count as 0).
  Surface(int width, int height) { Resize(width, height); }
  // A surface of the given size whose pixels are not set: for a writer that sets every
  // one of them before anything reads them (a picture decoder), which spares filling
  // and touching the memory twice.
  static Surface Unfilled(int width, int height) {
    Surface s;
    s.width_ = width > 0 ? width : 0;
    s.height_ = height > 0 ? height : 0;
    s.pixels_.resize(size_t(s.width_) * size_t(s.height_));
    return s;
  }
  // A copy has pixels of its own, wherever the original's live.
  Surface(const Surface& o)
      : width_(o.width_), height_(o.height_), pixels_(o.Data(), o.Data() + o.Count()) {
    opacity_.store(o.opacity_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  Surface(Surface&& o) noexcept
      : width_(o.width_),
        height_(o.height_),
        pixels_(std::move(o.pixels_)),
        memory_(std::move(o.memory_)),
        external_(o.external_) {
    opacity_.store(o.opacity_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    o.width_ = o.height_ = 0;
    o.pixels_.clear();
    o.external_ = nullptr;
    o.Touch();
  }
  Surface& operator=(Surface o) noexcept {
    width_ = o.width_;
    height_ = o.height_;
    pixels_.swap(o.pixels_);
    memory_.swap(o.memory_);
    std::swap(external_, o.external_);
    opacity_.store(o.opacity_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Size GetSize() const { return {width_, height_}; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  int Stride() const { return width_ * 4; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

  // Writable access: the pixels may change, so opacity is worked out again when asked.
  uint32_t* Pixels() {
    Touch();
    return Data();
  }
  const uint32_t* Pixels() const { return Data(); }
  uint32_t* Row(int y) {
    Touch();
    return Data() + size_t(y) * size_t(width_);
  }
  const uint32_t* Row(int y) const { return Data() + size_t(y) * size_t(width_); }

  // The premultiplied pixel at (x, y); 0 outside the surface.
  uint32_t PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
      return 0;
    return Row(y)[x];
  }
  void SetPixel(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      Row(y)[x] = argb;
  }

  // True when every pixel is fully opaque, so drawing the surface over anything replaces
  // what is below. Worked out on first use and remembered until writable access. Empty
  // surfaces are not opaque.
  bool IsOpaque() const {
    uint8_t known = opacity_.load(std::memory_order_relaxed);
    if (known == kUnknown) {
      known = kTranslucent;
      if (Count() != 0) {
        uint32_t all = 0xFF000000u;
        const uint32_t* words = Data();
        for (size_t i = 0, n = Count(); i < n; ++i)
          all &= words[i];
        known = (all & 0xFF000000u) == 0xFF000000u ? kOpaque : kTranslucent;
      }
      opacity_.store(known, std::memory_order_relaxed);
    }
    return known == kOpaque;
  }
  // Says that the pixels changed through a pointer taken earlier (a drawing context that
  // writes through cairo): opacity is worked out again.
  void PixelsChanged() { Touch(); }

  // Changes the size; the contents become transparent, in memory of the surface's own.
  void Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    memory_.reset();
    external_ = nullptr;
    pixels_.assign(size_t(width_) * size_t(height_), 0u);
    Touch();
  }
  void Fill(uint32_t argb) {
    std::fill_n(Data(), Count(), argb);
    Touch();
  }

  // Moves the pixels into `memory` (room for Height() rows of Stride() bytes), where they
  // live from now on, and lets the surface's own go; until a resize.
  void MoveInto(std::shared_ptr<SurfaceMemory> memory) {
    uint32_t* words = memory->Words();
    std::copy_n(Data(), Count(), words);
    memory_ = std::move(memory);
    external_ = words;
    std::vector<uint32_t, UnfilledAllocator<uint32_t>>().swap(pixels_);
  }
  // The memory the pixels live in, when not the surface's own (nullptr).
  const SurfaceMemory* Memory() const { return memory_.get(); }
  // Call before writing the pixels when they may live in memory someone else reads.
  void PrepareWrite() {
    if (memory_)
      memory_->BeforeWrite();
  }

 private:
  static constexpr uint8_t kUnknown = 0, kOpaque = 1, kTranslucent = 2;
  void Touch() { opacity_.store(kUnknown, std::memory_order_relaxed); }
  uint32_t* Data() { return external_ ? external_ : pixels_.data(); }
  const uint32_t* Data() const { return external_ ? external_ : pixels_.data(); }
  size_t Count() const { return size_t(width_) * size_t(height_); }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t, UnfilledAllocator<uint32_t>> pixels_;
  std::shared_ptr<SurfaceMemory> memory_;
  uint32_t* external_ = nullptr;  // memory_'s words
  mutable std::atomic<uint8_t> opacity_{kUnknown};
};

// Channel helpers for premultiplied ARGB values.
constexpr uint32_t Argb(int a, int r, int g, int b) {
  return (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
         uint32_t(b & 0xFF);
}
constexpr int AlphaOf(uint32_t argb) {
  return int(argb >> 24);
}
constexpr int RedOfArgb(uint32_t argb) {
  return int((argb >> 16) & 0xFF);
}
constexpr int GreenOfArgb(uint32_t argb) {
  return int((argb >> 8) & 0xFF);
}
constexpr int BlueOfArgb(uint32_t argb) {
  return int(argb & 0xFF);
}

}  // namespace platform
