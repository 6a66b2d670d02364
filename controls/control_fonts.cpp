/*
 * Hands out fonts from two caches, one keyed by spec text and one by face name and size, both held
 * in one static object behind a single mutex. GetPointFont creates a font on a miss while it still
 * holds the lock, so two threads asking for the same one cannot both create it. FreeFonts and
 * FreePointFonts each empty one cache and leave the other.
 */
#include "controls/control_fonts.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "utility/draw/font_spec.h"

namespace controls {
namespace {

struct Caches {
  std::mutex mutex;
  Utility::FontCache fonts;
  std::map<std::pair<std::string, int>, platform::Font> pointFonts;
};

Caches& TheCaches() {
  static Caches caches;
  return caches;
}

}  // namespace

platform::Font GetFont(std::string_view spec) {
  Caches& c = TheCaches();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.fonts.Get(spec);
}

// Adding 360, half the divisor, does the rounding: 110 tenths gives (10560 + 360) / 720 = 15, so
// the result is -15.
int PointSizeToHeight(int tenthsOfPoint) {
  // Points to pixels at 96 dots per inch, rounded, as an em size.
  return -static_cast<int>((static_cast<int64_t>(tenthsOfPoint) * 96 + 360) / 720);
}

platform::Font GetPointFont(int tenthsOfPoint, std::string_view gbkFace) {
  Caches& c = TheCaches();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto key = std::make_pair(std::string(gbkFace), tenthsOfPoint);
  auto it = c.pointFonts.find(key);
  if (it != c.pointFonts.end())
    return it->second;
  platform::Font font = platform::Font::Create(gbkFace, PointSizeToHeight(tenthsOfPoint));
  c.pointFonts.emplace(key, font);
  return font;
}

void FreeFonts() {
  Caches& c = TheCaches();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.fonts.Clear();
}

void FreePointFonts() {
  Caches& c = TheCaches();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.pointFonts.clear();
}

size_t FontCacheSize() {
  Caches& c = TheCaches();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.fonts.Size();
}

}  // namespace controls
