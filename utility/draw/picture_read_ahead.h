// Pictures a window is about to show, decoded ahead on a thread of their own (in the order
// given, through the picture cache) while the caller does other work; the window then takes
// each from the cache, which hands a picture still being decoded to whoever asks for it when
// that decoding ends, instead of decoding it a second time. The pictures are held until the
// read-ahead is let go, so that none is freed before the window takes it.
//
// Made and let go on one thread.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "utility/draw/picture_cache.h"

namespace Utility {

class PictureReadAhead {
 public:
  explicit PictureReadAhead(std::vector<std::string> gbkPaths);
  // Waits for the decoding to end, then lets the pictures go.
  ~PictureReadAhead();
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;

 private:
  std::vector<SharedPicture> held_;  // the thread's alone until it is joined
  std::thread thread_;
};

}  // namespace Utility
