#include "utility/draw/picture_read_ahead.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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

std::atomic<size_t> g_threads{0};

int64_t PixelsOf(int width, int height) {
  return int64_t(width) * height;
}

// Reads the list into `shared` until it is stopped or the bound is reached.
void ReadAhead(const std::shared_ptr<PictureReadAhead::Shared>& shared,
               const std::vector<std::string>& paths, int64_t maxPixels) {
  int64_t spent = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    {
      std::lock_guard<std::mutex> guard(shared->lock);
      if (shared->stopped)
        return;
    }
    // From the header when it holds: a picture the cache refuses is not read at all, and
    // one larger than what is left ends the reading ahead.
    SharedPicture picture;
    platform::Size size;
    const bool known = ReadImageSize(paths[i], &size);
    const int64_t pixels = known ? PixelsOf(size.width, size.height) : 0;
    if (pixels > maxPixels - spent && pixels <= kMaxSharedPicturePixels)
      return;
    if (pixels <= kMaxSharedPicturePixels) {
      try {
        picture = LoadSharedPicture(paths[i]);
      } catch (...) {
        // Out of memory, say: the window meets the failure itself when it asks.
        continue;
      }
    }
    if (picture)
      spent += PixelsOf(picture->Width(), picture->Height());
    std::lock_guard<std::mutex> guard(shared->lock);
    if (shared->stopped)
      return;
    if (shared->ready)
      shared->ready(i, picture);
    if (picture)
      shared->held.push_back(std::move(picture));
    if (spent >= maxPixels)
      return;
  }
}

}  // namespace

size_t PictureReadAheadThreadsForTesting() {
  return g_threads.load();
}

PictureReadAhead::PictureReadAhead(std::vector<std::string> gbkPaths, int64_t maxPixels,
                                   Ready ready)
    : shared_(std::make_shared<Shared>()) {
  shared_->ready = std::move(ready);
  // Reading ahead only saves time: a thread that cannot start leaves every picture to the
  // window.
  ++g_threads;
  try {
    std::thread([shared = shared_, paths = std::move(gbkPaths), maxPixels] {
      ReadAhead(shared, paths, maxPixels);
      {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->done = true;
      }
      --g_threads;
    }).detach();
  } catch (const std::system_error&) {
    --g_threads;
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
