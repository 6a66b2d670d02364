// Pictures a window is about to show, decoded ahead on a thread of their own (in the order
// given, through the picture cache) while the caller does other work; the window then takes
// each from the cache, which hands a picture still being decoded to whoever asks for it when
// that decoding ends, instead of decoding it a second time. The pictures are held until the
// read-ahead is let go, so that none is freed before the window takes it.
//
// What a read-ahead may cost is bounded: each picture by the cache's own bound, and all of
// them together by `maxPixels`, whatever the kind of file (one whose size its header does not
// give at once is decoded within what is left, and refused from its header when larger).
// Letting a read-ahead go never waits: it stops between two pictures, and the one being
// decoded then is finished on its own thread and let go (or handed to whoever asked for it
// meanwhile). The process joins those threads before it ends (platform::EndBackgroundThreads).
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

  // What it does with what it reads, and at the bound.
  enum class Mode {
    // Holds each picture until let go, and ends at the first over what is left of the bound
    // (the window decodes the rest when it shows it): pictures a window is about to show.
    kHoldAndStopAtBound,
    // Holds nothing (whoever is told takes each picture) and tells of every picture, one over
    // what is left of the bound too, then goes on: a window that shows what fits.
    kTellEach,
  };

  // Told on the read-ahead's thread of each picture it has read: its index in the list and
  // the picture, null when the file gives none or, `overBound`, when it was not read for
  // lack of what is left of the bound. Never after the read-ahead is let go; it should only
  // hand the picture on (to the window's thread).
  using Ready = std::function<void(size_t index, const SharedPicture& picture, bool overBound)>;

  explicit PictureReadAhead(std::vector<std::string> gbkPaths, int64_t maxPixels = kMaxPixels,
                            Ready ready = {}, Mode mode = Mode::kHoldAndStopAtBound);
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
