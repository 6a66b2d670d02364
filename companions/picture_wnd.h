// The picture preview of the file grid: a child pane that shows a screenshot stretched
// over its whole area while the mouse rests on the picture's cell.
//
// User-interface thread only.
#pragma once

#include <string>

#include "controls/skin_window.h"
#include "utility/draw/picture.h"

namespace companions {

class CPictureWnd : public controls::CSkinWnd {
 public:
  static constexpr platform::Size kSize{256, 184};

  CPictureWnd();
  ~CPictureWnd() override { Destroy(); }

  // A hidden kSize child of `owner` with the id.
  bool Create(platform::Window* owner, int id);
  // Replaces the picture with the file's (none when it does not load), moves the pane to
  // `rect` (owner client coordinates) and shows it.
  void SetPicture(const std::string& path, const platform::Rect& rect);
  const Utility::Picture* Picture() const { return picture_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;

 private:
  Utility::PicturePtr picture_;
};

}  // namespace companions
