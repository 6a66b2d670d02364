// The player's screenshots: a rectangle of a window's own surface, with the logo as a
// watermark, put on the clipboard and saved as JPEG under the picture folder in a tree of
// sub-folder, year-month and day folders, named by the time of day (two captures within one
// second share the name; the second replaces the first). A window's picture of itself (a
// receipt) goes without watermark as PNG straight into the save folder, and never over a
// file that is there already.
//
// User-interface thread (it reads a window's surface).
#pragma once

#include <ctime>
#include <string>

#include "platform/geometry.h"
#include "platform/gfx/surface.h"
#include "utility/draw/picture.h"

namespace Utility {

// The folder screenshots go to: the player's cut path when it is a folder or does not exist
// yet (it is made then); otherwise, and when it is empty, the program folder's default.
std::string ScreenShotFolder(const std::string& cutPath, const std::string& programFolder);

class CScreenShot {
 public:
  // Takes the watermark "common/logo.png" of the image folder, read when first needed (none
  // when missing).
  void Init(const std::string& imageFolder, const std::string& saveFolder, int watermarkAlpha);
  void SetSaveFolder(const std::string& folder) { saveFolder_ = folder; }
  const std::string& SaveFolder() const { return saveFolder_; }
  const Picture* Watermark() const;

  // Captures `rect` of `source` (all of it for an empty rectangle) with the watermark at
  // (x, y) of the capture, at the local time `when`. The file's path, or empty when nothing
  // could be written (a sub-folder that is not one plain path component among them).
  std::string Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                      const platform::Surface& source, platform::Rect rect, const std::tm& when);
  // The same at the current local time.
  std::string Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                      const platform::Surface& source, platform::Rect rect);

  // Captures `rect` of `source` (all of it for an empty rectangle) without watermark, puts it
  // on the clipboard and saves it as "<save folder>/%02d%02d%02d.png" (the hour, minute and
  // second of `when`). Only inside the save folder, which must be an existing folder named
  // by an absolute path: no folder is made. A picture of the same second replaces the one
  // there (a link in its place is replaced, not followed). The file's path, or empty when
  // nothing was written.
  std::string SavePng(const platform::Surface& source, platform::Rect rect, const std::tm& when);
  std::string SavePng(const platform::Surface& source, platform::Rect rect);

 private:
  std::string watermarkPath_;
  mutable PicturePtr watermark_;
  mutable bool watermarkRead_ = true;  // no watermark named yet
  std::string saveFolder_;
  int alpha_ = 255;
};

}  // namespace Utility
