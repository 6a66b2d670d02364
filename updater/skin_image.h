// The bottom of the updater's skin engine: the 32-bit picture (CDIBitmap), the PNG loader
// with its own premultiplication, the sprite files that cut named rectangles (SkinSprite)
// out of the pictures, and the process-wide store of both (CImageManager).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gfx/surface.h"

// One loaded picture: premultiplied ARGB words (alpha high, then red, green, blue), rows top
// first, stride width x 4. Empty (no pixels) when it could not be made.
class CDIBitmap {
 public:
  bool Create(int width, int height);
  bool IsEmpty() const { return surface_.IsEmpty(); }
  int Width() const { return surface_.Width(); }
  int Height() const { return surface_.Height(); }
  int Stride() const { return surface_.Stride(); }
  uint32_t* Bits() { return surface_.Pixels(); }
  const platform::Surface& Surface() const { return surface_; }
  platform::Surface& Surface() { return surface_; }

 private:
  platform::Surface surface_;
};

// One named rectangle of a picture.
struct SkinSprite {
  std::string name;  // "<group>.<name>"
  int x = 0, y = 0, width = 0, height = 0;
  CDIBitmap* bitmap = nullptr;  // not owned
};

class CImageManager {
 public:
  static CImageManager& GetInstance();

  // Reads one sprite file (GBK path); true when it parsed and its picture is available.
  bool LoadSkinXml(const std::string& path);
  // The sprite of that full name, or null. Valid until the next Clear.
  SkinSprite* GetSprite(const std::string& fullName);
  // Deletes every picture and sprite.
  void Clear();
  // A new picture of a 32-bit PNG file, or null (also for pictures without alpha, palette,
  // grey or 16-bit pictures, and files libpng cannot decode). Each channel is stored as
  // channel x alpha >> 8, so an opaque 255 becomes 254.
  static std::unique_ptr<CDIBitmap> LoadPng(const std::string& path);

  size_t PictureCount() const { return pictures_.size(); }
  size_t SpriteCount() const { return sprites_.size(); }

 private:
  CImageManager() = default;
  bool ParseSkinXml(const std::string& xml, const std::string& xmlPath);

  std::map<std::string, std::unique_ptr<CDIBitmap>> pictures_;
  std::map<std::string, std::unique_ptr<SkinSprite>> sprites_;
};
