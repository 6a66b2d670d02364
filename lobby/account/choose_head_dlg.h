// The avatar picker: a small rounded pop-up with the avatar grid and a close button. A click
// on an avatar is sent on to the window that notifies (WM_HEADWND_CLICK, the grid's
// wParam, lParam 0) and hides the picker.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/head_wnd.h"
#include "controls/skin_window.h"

namespace lobby {

class CChooseHeadDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kBtnClose = 1001;
  static constexpr int kHeads = 12;
  static constexpr platform::Size kSize{340, 330};

  CChooseHeadDlg() = default;
  ~CChooseHeadDlg() override;

  // A hidden pop-up kept above `owner` (a top-level window); the chosen avatar goes to
  // `notify`.
  bool Create(platform::Window* owner, platform::Window* notify);
  // `skinFolder` holds "btn_cls.png", "headbkg.png" and "scrollbar.png".
  void Init(const std::string& skinFolder, platform::ColorRef fill, platform::ColorRef frame);
  void Reload(const std::string& skinFolder, platform::ColorRef fill, platform::ColorRef frame);

  void OnBtnClick(int id) override;

  controls::CHeadWnd* Grid() const { return grid_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  platform::ColorRef FillColor() const { return fill_; }
  platform::ColorRef FrameColor() const { return frame_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  platform::Window* notify_ = nullptr;
  platform::ColorRef fill_ = 0;
  platform::ColorRef frame_ = 0;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CHeadWnd> grid_;
};

}  // namespace lobby
