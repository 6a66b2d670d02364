#include "utility/draw/picture_read_ahead.h"

#include "utility/draw/picture_cache.h"

#include <mutex>
#include <utility>

#include "platform/background_threads.h"
#include "utility/draw/picture_cache_testing.h"

namespace Utility {

struct PictureReadAhead::Shared {
  std::mutex lock;
  bool stopped = false;  // let go: the thread stops at its next look
  bool done = false;
  std::vector<SharedPicture> held;
  Ready ready;
};

namespace {

// The read-ahead threads running (the tests' look); kept for the whole process (never
// destroyed), since the last thread may end while the process does.
struct Threads {
  std::mutex lock;
  size_t running = 0;
};

Threads& TheThreads() {
  static Threads* threads = new Threads;
  return *threads;
}

void CountThread(int change) {
  Threads& threads = TheThreads();
  std::lock_guard<std::mutex> guard(threads.lock);
  threads.running = size_t(int64_t(threads.running) + change);
}

int64_t PixelsOf(int width, int height) {
  return int64_t(width) * height;
}

// The picture of `path` if it fits in `left` pixels; `overBound` when it was not read for
// lack of them.
SharedPicture ReadWithin(const std::string& path, int64_t left, bool* overBound) {
  *overBound = false;
  // From the header when it holds: a picture the cache refuses is not read at all, nor one
  // larger than what is left.
  platform::Size size;
  if (ReadImageSize(path, &size)) {
    const int64_t pixels = PixelsOf(size.width, size.height);
    if (pixels > kMaxSharedPicturePixels)
      return nullptr;
    if (pixels > left) {
      *overBound = true;
      return nullptr;
    }
  } else if (left <= 0) {
    *overBound = true;
    return nullptr;
  }
  // Another kind (or a header that does not hold): decoded within what is left, so that a
  // larger picture is refused from its header. One refused then may have been over the bound.
  SharedPicture picture;
  try {
    picture = LoadSharedPicture(path, left);
  } catch (...) {
    // Out of memory, say: told as none, and the window meets the failure itself when it asks.
    return nullptr;
  }
  *overBound = !picture && left < kMaxSharedPicturePixels && !ReadImageSize(path, &size);
  return picture;
}

// Reads the list into `shared` until it is stopped or, when it stops there, the bound is
// reached.
void ReadAhead(const std::shared_ptr<PictureReadAhead::Shared>& shared,
               const std::vector<std::string>& paths, int64_t maxPixels,
               PictureReadAhead::Mode mode) {
  const bool hold = mode == PictureReadAhead::Mode::kHoldAndStopAtBound;
  int64_t spent = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    {
      std::lock_guard<std::mutex> guard(shared->lock);
      if (shared->stopped)
        return;
    }
    bool overBound = false;
    SharedPicture picture = ReadWithin(paths[i], maxPixels - spent, &overBound);
    if (overBound && hold)
      return;
    if (picture)
      spent += PixelsOf(picture->Width(), picture->Height());
    std::lock_guard<std::mutex> guard(shared->lock);
    if (shared->stopped)
      return;
    if (shared->ready)
      shared->ready(i, picture, overBound);
    if (picture && hold)
      shared->held.push_back(std::move(picture));
    if (spent >= maxPixels && hold)
      return;
  }
}

}  // namespace

size_t PictureReadAheadThreadsForTesting() {
  Threads& threads = TheThreads();
  std::lock_guard<std::mutex> guard(threads.lock);
  return threads.running;
}

PictureReadAhead::PictureReadAhead(std::vector<std::string> gbkPaths, int64_t maxPixels,
                                   Ready ready, Mode mode)
    : shared_(std::make_shared<Shared>()) {
  shared_->ready = std::move(ready);
  // Reading ahead only saves time: a thread that cannot start leaves every picture to the
  // window. A read-ahead let go leaves its thread to the process, which joins it at its end.
  CountThread(+1);
  const bool started = platform::StartBackgroundThread(
      [shared = shared_, paths = std::move(gbkPaths), maxPixels, mode]() mutable {
        {
          // What the thread owns goes before it is counted as ended.
          const std::shared_ptr<Shared> mine = std::move(shared);
          const std::vector<std::string> list = std::move(paths);
          ReadAhead(mine, list, maxPixels, mode);
          std::lock_guard<std::mutex> guard(mine->lock);
          mine->done = true;
        }
        CountThread(-1);
      });
  if (!started) {
    CountThread(-1);
    shared_->done = true;
  }
}

PictureReadAhead::~PictureReadAhead() {
  std::vector<SharedPicture> held;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->stopped = true;
    shared_->ready = nullptr;
    held.swap(shared_->held);
  }
  // The pictures go here, outside the lock.
}

bool PictureReadAhead::Done() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->done;
}

}  // namespace Utility
