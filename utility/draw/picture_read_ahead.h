// Pictures a window is about to show, decoded ahead on a thread of their own (in the order
// given, through the picture cache) while the caller does other work; the window then takes
// each from the cache, which hands a picture still being decoded to whoever asks for it when
// that decoding ends, instead of decoding it a second time. The pictures are held until the
// read-ahead is let go, so that none is freed before the window takes it.
//
// What a read-ahead may cost is bounded: each picture by the cache's own bound, and all of
// them together by `maxPixels`; once that is reached the rest is left to the window, which
// decodes it when it shows it. Letting a read-ahead go never waits: it stops between two
// pictures, and the one being decoded then is finished on its own thread and let go (or
// handed to whoever asked for it meanwhile).
//
// Made and let go on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utility/draw/picture_cache.h"

namespace Utility {

class PictureReadAhead {
 public:
  // What all the pictures of one read-ahead may have together (64 MiB decoded): many times
  // the pictures of the largest window of our skins.
  static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

  // Told on the read-ahead's thread of each picture it has read: its index in the list and
  // the picture, null when the file gives none. Never after the read-ahead is let go; it
  // should only hand the picture on (to the window's thread).
  using Ready = std::function<void(size_t index, const SharedPicture& picture)>;

  explicit PictureReadAhead(std::vector<std::string> gbkPaths, int64_t maxPixels = kMaxPixels,
                            Ready ready = {});
  // Stops between pictures and lets the pictures go at once.
  ~PictureReadAhead();
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;

  // Whether the thread has gone through the list (read, refused or left over the bound).
  bool Done() const;

  struct Shared;  // what the thread and the read-ahead share (internal)

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace Utility
