#include "controls/control_fonts.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "utility/font_spec.h"

namespace controls {
namespace {

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

platform::Font GetFont(std::string_view spec) {
  static Utility::FontCache cache;
  std::lock_guard<std::mutex> lock(CacheMutex());
  return cache.Get(spec);
}

int PointSizeToHeight(int tenthsOfPoint) {
  // Points to pixels at 96 dots per inch, rounded, as an em size.
  return -((tenthsOfPoint * 96 + 360) / 720);
}

platform::Font GetPointFont(int tenthsOfPoint, std::string_view gbkFace) {
  static std::map<std::pair<std::string, int>, platform::Font> cache;
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto key = std::make_pair(std::string(gbkFace), tenthsOfPoint);
  auto it = cache.find(key);
  if (it != cache.end())
    return it->second;
  platform::Font font = platform::Font::Create(gbkFace, PointSizeToHeight(tenthsOfPoint));
  cache.emplace(key, font);
  return font;
}

}  // namespace controls
