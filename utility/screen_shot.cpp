#include "utility/screen_shot.h"

#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"
#include "utility/dated_folder.h"

namespace Utility {

std::string ScreenShotFolder(const std::string& cutPath, const std::string& programFolder) {
  if (!cutPath.empty() && (!platform::PathExists(cutPath) || platform::IsDirectory(cutPath)))
    return cutPath;
  return programFolder + "screenshot";
}

void CScreenShot::Init(const std::string& imageFolder, const std::string& saveFolder,
                       int watermarkAlpha) {
  watermark_ = LoadImageFile(imageFolder + "common/logo.png");
  saveFolder_ = saveFolder;
  alpha_ = watermarkAlpha;
}

std::string CScreenShot::Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                                 const platform::Surface& source, platform::Rect rect,
                                 const std::tm& when) {
  if (rect.Width() <= 0 || rect.Height() <= 0)
    rect = source.Bounds();
  rect = rect.Intersected(source.Bounds());
  if (rect.Width() <= 0 || rect.Height() <= 0)
    return {};
  platform::Surface shot(rect.Width(), rect.Height());
  {
    platform::DeviceContext dc(shot);
    dc.DrawSurface(source, rect, platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
    if (watermark_)
      dc.DrawSurface(watermark_->surface, watermark_->Bounds(),
                     platform::Point{watermarkX, watermarkY}, alpha_);
  }
  platform::SetClipboardPicture(shot);
  const std::string folder = MakeDatedFolder(saveFolder_, subFolder, when);
  if (folder.empty())
    return {};
  const std::string path = folder + TimeOfDayFileName(when, ".jpg");
  if (!platform::WriteJpegFile(platform::ResolvePath(path), shot))
    return {};
  return path;
}

std::string CScreenShot::Capture(const std::string& subFolder, int watermarkX, int watermarkY,
                                 const platform::Surface& source, platform::Rect rect) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Capture(subFolder, watermarkX, watermarkY, source, rect, local);
}

}  // namespace Utility
