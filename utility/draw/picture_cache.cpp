#include "utility/draw/picture_cache.h"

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

struct Cache {
  std::mutex lock;
  std::map<ContentKey, std::weak_ptr<const Picture>> pictures;
  std::map<ContentKey, std::string> names;  // the path each was first read from
  // The pictures being decoded now: whoever asks for one of them meanwhile (a window taking
  // what a read-ahead is decoding) waits for that decoding rather than decoding the same
  // bytes a second time.
  std::map<ContentKey, std::shared_future<SharedPicture>> decoding;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // pictures may be let go while the process ends
  return *cache;
}

std::atomic<void (*)(std::string_view bytes)> g_decodeHook{nullptr};

SharedPicture Decode(const std::string& bytes) {
  if (auto hook = g_decodeHook.load())
    hook(bytes);
  return DecodeImage(bytes, kMaxSharedPicturePixels);
}

ContentKey KeyOf(const std::string& bytes) {
  return {bytes.size(), std::hash<std::string_view>()(bytes)};
}

}  // namespace

SharedPicture HeldSharedPicture(std::string_view gbkPath) {
  std::string bytes;
  if (!platform::ReadWholeFile(gbkPath, &bytes))
    return nullptr;
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto it = cache.pictures.find(KeyOf(bytes));
  return it == cache.pictures.end() ? nullptr : it->second.lock();
}

SharedPicture LoadSharedPicture(std::string_view gbkPath) {
  std::string bytes;
  if (!platform::ReadWholeFile(gbkPath, &bytes))
    return nullptr;
  const ContentKey key = KeyOf(bytes);
  Cache& cache = TheCache();
  std::promise<SharedPicture> decoded;
  std::shared_future<SharedPicture> elsewhere;
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.pictures.find(key);
    if (it != cache.pictures.end())
      if (SharedPicture held = it->second.lock())
        return held;
    auto pending = cache.decoding.find(key);
    if (pending != cache.decoding.end())
      elsewhere = pending->second;
    else
      cache.decoding.emplace(key, decoded.get_future().share());
  }
  if (elsewhere.valid())
    return elsewhere.get();
  // Decoded without the lock: another thread's picture need not wait for this one.
  SharedPicture picture;
  try {
    picture = Decode(bytes);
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
