/*
 * Cuts a rectangle out of a surface, puts it on the clipboard and saves it as a picture file named
 * by the time. Capture adds the watermark and writes a JPEG into a dated folder; SavePng leaves
 * the picture plain and writes a PNG into the save folder itself. Init has to name the folders
 * first. An empty path can still mean that the clipboard was filled, since that step comes before
 * saving.
 */
#include "utility/screen_shot.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"
#include "utility/dated_folder.h"

namespace Utility {

namespace {

// `rect` of `source` (all of it when empty), clipped; an empty surface when nothing is left.
platform::Surface Cut(const platform::Surface& source, platform::Rect rect) {
  // Only a rectangle that arrives empty means the whole surface; one lying wholly outside is
  // clipped to nothing below and gives an empty result.
  if (rect.Width() <= 0 || rect.Height() <= 0)
    rect = source.Bounds();
  rect = rect.Intersected(source.Bounds());
  if (rect.Width() <= 0 || rect.Height() <= 0)
    return {};
  platform::Surface shot(rect.Width(), rect.Height());
  {
    // The inner block ends the drawing context before the surface is returned.
    platform::DeviceContext dc(shot);
    dc.DrawSurface(source, rect, platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
  }
  return shot;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string ScreenShotFolder(const std::string& cutPath, const std::string& programFolder) {
  if (!cutPath.empty() && (!platform::PathExists(cutPath) || platform::IsDirectory(cutPath)))
    return cutPath;
  // No separator is added, so the program folder must end with one.
  return programFolder + "screenshot";
}

void CScreenShot::Init(const std::string& imageFolder, const std::string& saveFolder,
                       int watermarkAlpha) {
  // Read at the first capture: most windows that can take one never do.
  watermarkPath_ = imageFolder + "common/logo.png";
  // Drops the cached picture, so the next Watermark call reads from the new path.
  watermark_.reset();
  watermarkRead_ = false;
  saveFolder_ = saveFolder;
  alpha_ = watermarkAlpha;
}

const Picture* CScreenShot::Watermark() const {
  if (!watermarkRead_) {
    watermark_ = LoadImageFile(watermarkPath_);
    // Set even when loading gave nothing, so a missing file is not tried again at each capture
    // until the next Init.
    watermarkRead_ = true;
  }
  return watermark_.get();
}

std::string CScreenShot::Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                                 const platform::Surface& source, platform::Rect rect,
                                 const std::tm& when) {
  platform::Surface shot = Cut(source, rect);
  if (shot.IsEmpty())
    return {};
  if (const Picture* mark = Watermark()) {
    platform::DeviceContext dc(shot);
    dc.DrawSurface(mark->surface, mark->Bounds(), platform::Point{watermarkX, watermarkY}, alpha_);
  }
  platform::SetClipboardPicture(shot);
  const std::string folder = MakeDatedFolder(saveFolder_, subFolder, when);
  if (folder.empty())
    return {};
  // The name is appended directly, so the dated folder's path has to end with a separator.
  const std::string path = folder + TimeOfDayFileName(when, ".jpg");
  if (!platform::WriteJpegFile(platform::ResolvePath(path), shot))
    return {};
  return path;
}

std::string CScreenShot::Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                                 const platform::Surface& source, platform::Rect rect) {
  return Capture(subFolder, watermarkX, watermarkY, source, rect, LocalNow());
}

std::string CScreenShot::SavePng(const platform::Surface& source, platform::Rect rect,
                                 const std::tm& when) {
  const platform::Surface shot = Cut(source, rect);
  if (shot.IsEmpty())
    return {};
  platform::SetClipboardPicture(shot);
  if (saveFolder_.empty() || saveFolder_.front() != '/' || !platform::IsDirectory(saveFolder_))
    return {};
  std::string path = saveFolder_;
  if (path.back() != '/')
    path += '/';
  path += TimeOfDayFileName(when, ".png");
  // Written beside and renamed over the name: a second picture of the same second replaces
  // the first, and a link in the file's place is replaced, never written through.
  const std::string part = path + ".part";
  // The "x" in the mode below asks for exclusive creation, which fails on an existing file, so a
  // part file left by an interrupted save must go first.
  platform::RemoveFile(part);
  FILE* file = platform::OpenFile(part, "wbx");
  if (!file)
    return {};
  const bool written = platform::WritePngStream(file, shot);
  // Buffered data may reach the disk only at the close, so its result counts as much as the
  // write's. The rename runs only after both succeeded, and an existing picture survives a failed
  // save.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || platform::RenamePath(part, path) != 0) {
    platform::RemoveFile(part);
    return {};
  }
  return path;
}

std::string CScreenShot::SavePng(const platform::Surface& source, platform::Rect rect) {
  return SavePng(source, rect, LocalNow());
}

}  // namespace Utility
