/*
 * Keeps one loaded image and paints it stretched over the pane; SetPicture replaces it and
 * OnPaintContent draws whatever is held at that moment.
 */
#include "companions/picture_wnd.h"

#include "platform/gfx/device_context.h"

namespace companions {

CPictureWnd::CPictureWnd() {
  // A picture that does not load leaves a blank pane.
  SetFillColor(platform::MakeRgb(255, 255, 255));
}

bool CPictureWnd::Create(platform::Window* owner, int id) {
  return CreateChild(owner, platform::Rect::FromXYWH(0, 0, kSize.width, kSize.height), id,
                     "CPictureWnd");
}

void CPictureWnd::SetPicture(const std::string& path, const platform::Rect& rect) {
  picture_ = Utility::LoadImageFile(path);
  Move(rect);
  Show(platform::ShowMode::kShowNoActivate);
  // Needed when the pane is already up at the same place, where the former picture would otherwise
  // stay.
  InvalidateAll(false);
}

void CPictureWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (picture_)
    dc.DrawSurface(picture_->surface, platform::Rect{0, 0, picture_->Width(), picture_->Height()},
                   ClientRect());
}

}  // namespace companions
