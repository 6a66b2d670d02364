#include "utility/draw/picture_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files.h"
#include "utility/draw/picture_cache_testing.h"

namespace Utility {
namespace {

// A file's bytes stand for its picture: the same bytes decode to the same pixels, whatever
// the name or the time the file was written.
using ContentKey = std::pair<size_t, uint64_t>;  // size, hash of the bytes

// A decoding under way, and the most pixels it may give: a picture refused for a bound lower
// than a waiter's is decoded again for that waiter.
struct Pending {
  std::shared_future<SharedPicture> picture;
  int64_t maxPixels = 0;
};

// What a path held when it was last read: a file with the same stamp still holds those bytes.
struct PathEntry {
  platform::FileStamp stamp;
  ContentKey key;
};

struct Cache {
  std::mutex lock;
  std::map<ContentKey, std::weak_ptr<const Picture>> pictures;
  std::map<ContentKey, std::string> names;  // the path each was first read from
  // The pictures being decoded now: whoever asks for one of them meanwhile (a window taking
  // what a read-ahead is decoding) waits for that decoding rather than decoding the same
  // bytes a second time.
  std::map<ContentKey, Pending> decoding;
  // The bytes each path gave when it was last read, so that a look-up by path needs no
  // reading of the file.
  std::map<std::string, PathEntry, std::less<>> paths;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // pictures may be let go while the process ends
  return *cache;
}

std::atomic<void (*)(std::string_view bytes)> g_decodeHook{nullptr};

SharedPicture Decode(const std::string& bytes, int64_t maxPixels) {
  if (auto hook = g_decodeHook.load())
    hook(bytes);
  return DecodeImage(bytes, maxPixels);
}

int64_t PixelsOf(const SharedPicture& picture) {
  return int64_t(picture->Width()) * picture->Height();
}

// What a path's bytes were when read (the stamp read before them: a change while they were
// read leaves a stamp that matches no later one).
void RememberPath(Cache& cache, std::string_view gbkPath, const platform::FileStamp& stamp,
                  bool stamped, const ContentKey& key) {
  if (!stamped) {
    cache.paths.erase(std::string(gbkPath));
    return;
  }
  cache.paths[std::string(gbkPath)] = {stamp, key};
}

ContentKey KeyOf(const std::string& bytes) {
  return {bytes.size(), std::hash<std::string_view>()(bytes)};
}

}  // namespace

SharedPicture HeldSharedPicture(std::string_view gbkPath) {
  // By path: the file's stamp, not its bytes, tells whether it still holds what was read.
  platform::FileStamp stamp;
  if (!platform::ReadFileStamp(gbkPath, &stamp))
    return nullptr;
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto path = cache.paths.find(gbkPath);
  if (path == cache.paths.end() || !path->second.stamp.SameContentAs(stamp))
    return nullptr;
  auto it = cache.pictures.find(path->second.key);
  return it == cache.pictures.end() ? nullptr : it->second.lock();
}

SharedPicture LoadSharedPicture(std::string_view gbkPath) {
  return LoadSharedPicture(gbkPath, kMaxSharedPicturePixels);
}

SharedPicture LoadSharedPicture(std::string_view gbkPath, int64_t maxPixels) {
  maxPixels = std::min(maxPixels, kMaxSharedPicturePixels);
  platform::FileStamp stamp;
  const bool stamped = platform::ReadFileStamp(gbkPath, &stamp);
  std::string bytes;
  if (!platform::ReadWholeFile(gbkPath, &bytes))
    return nullptr;
  const ContentKey key = KeyOf(bytes);
  Cache& cache = TheCache();
  auto fits = [maxPixels](SharedPicture picture) {
    return picture && PixelsOf(picture) <= maxPixels ? picture : nullptr;
  };
  std::promise<SharedPicture> decoded;
  for (;;) {
    Pending elsewhere;
    {
      std::lock_guard<std::mutex> guard(cache.lock);
      RememberPath(cache, gbkPath, stamp, stamped, key);
      auto it = cache.pictures.find(key);
      if (it != cache.pictures.end())
        if (SharedPicture held = it->second.lock())
          return fits(held);
      auto pending = cache.decoding.find(key);
      if (pending != cache.decoding.end())
        elsewhere = pending->second;
      else
        cache.decoding.emplace(key, Pending{decoded.get_future().share(), maxPixels});
    }
    if (!elsewhere.picture.valid())
      break;
    SharedPicture picture = elsewhere.picture.get();
    // Refused for a lower bound than this one: decoded again, within this one.
    if (picture || elsewhere.maxPixels >= maxPixels)
      return fits(picture);
  }
  // Decoded without the lock: another thread's picture need not wait for this one.
  SharedPicture picture;
  try {
    picture = Decode(bytes, maxPixels);
  } catch (...) {
    // Out of memory, say: those waiting get the same error, and the next asker decodes
    // afresh.
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.decoding.erase(key);
    decoded.set_exception(std::current_exception());
    throw;
  }
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.decoding.erase(key);
  if (picture) {
    for (auto it = cache.pictures.begin(); it != cache.pictures.end();)
      if (it->second.expired()) {
        cache.names.erase(it->first);
        it = cache.pictures.erase(it);
      } else {
        ++it;
      }
    cache.pictures[key] = picture;
    cache.names[key] = std::string(gbkPath);
    std::erase_if(cache.paths,
                  [&cache](const auto& p) { return !cache.pictures.count(p.second.key); });
  }
  decoded.set_value(picture);
  return picture;
}

void SetDecodeHookForTesting(void (*hook)(std::string_view bytes)) {
  g_decodeHook = hook;
}

size_t SharedPictureCount() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  size_t held = 0;
  for (const auto& [key, picture] : cache.pictures)
    held += !picture.expired();
  return held;
}

std::vector<HeldPicture> HeldPictures() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  std::vector<HeldPicture> held;
  for (const auto& [key, weak] : cache.pictures)
    if (SharedPicture picture = weak.lock())
      held.push_back({cache.names[key], picture->Width(), picture->Height()});
  return held;
}

}  // namespace Utility
