// Pictures decoded once and shared. The windows of a program show many of the same pictures
// (a room background behind four views, the same button strip in several skin folders, a
// web page's background built with its window): each file's pixels are held once, by
// whoever shows them, and freed when the last of them lets go.
//
// Any thread may load; the pictures are never written after loading (the cache hands them
// out as const).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "utility/draw/picture.h"

namespace Utility {

using SharedPicture = std::shared_ptr<const Picture>;

// The picture of the file, as LoadImageFile reads it; null when it does not load. A file
// whose bytes are those of a picture still held (under any name) gives that picture
// without decoding it again, and one whose bytes another thread is decoding now waits for
// that thread's picture.
SharedPicture LoadSharedPicture(std::string_view gbkPath);

// How many distinct pictures are held now.
size_t SharedPictureCount();

// Pictures a window is about to show, decoded ahead on a thread of their own (in the order
// given, as LoadSharedPicture) while the caller does other work; the window then takes each
// from the cache, waiting only for one still being decoded. They are held until the
// read-ahead is let go, so that none is freed before the window takes it.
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
