// The daily gift bag: a top-most pop-up with a small web page and a get button that asks
// the lobby server for the day's gift, framed by a shaped picture window (CPngDlg) that
// follows it around.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "lobby/account/web_page_wnd.h"
#include "utility/picture.h"

namespace lobby {

// A borderless window shaped by a picture's alpha: the picture, or one frame of a strip of
// frames that changes every 300 ms.
class CPngDlg : public platform::Window {
 public:
  static constexpr uint32_t kFrameTimer = 1010;
  static constexpr uint32_t kFrameMs = 300;

  ~CPngDlg() override;
  // Creates the hidden window owned by `owner`.
  bool Create(platform::Window* owner);
  // Loads the strip of `frames` frames and sizes the window to one frame.
  void SetPicture(const std::string& path, int frames = 1);
  // Replaces a loaded picture by the one at `path`; the frame size stays.
  void ReloadSkin(const std::string& path);
  int CurrentFrame() const { return frame_; }
  bool HasPicture() const { return picture_ != nullptr; }

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  void OnOk() override {}
  void OnCancel() override {}

 private:
  Utility::PicturePtr picture_;
  int frames_ = 1;
  int frame_ = 0;
  platform::Size frameSize_;
};

class CGiftBagDlg : public CWebPageWnd {
 public:
  static constexpr int kCloseButton = 1001;
  static constexpr int kGetButton = 1002;

  explicit CGiftBagDlg(IWebPageHost* host);
  ~CGiftBagDlg() override;
  // Builds the hidden pop-up owned by `owner` and its frame from `skinFolder`.
  bool Create(platform::Window* owner, const std::string& skinFolder);
  std::string Address() const;
  CPngDlg* Frame() const { return frame_.get(); }
  void OnBtnClick(int id) override;

 protected:
  void OnOk() override { OnBtnClick(kGetButton); }
  void OnCancel() override { OnBtnClick(kCloseButton); }
  void OnShow(bool shown) override;
  void OnMove(platform::Point topLeft) override;
  void OnReloadSkin() override;

 private:
  void PlaceFrame();

  std::unique_ptr<CPngDlg> frame_;
};

}  // namespace lobby
