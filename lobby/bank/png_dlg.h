// A borderless window shaped by a picture's alpha channel (the gift bag's frame).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/skin_window.h"
#include "utility/draw/picture_cache.h"

namespace lobby {

// A borderless window shaped by a picture's alpha: the picture, or one frame of a strip of
// frames that changes every 300 ms. Hidden, it holds no picture: the strip is read again
// from its file when the window is next shown, at the size it had. A picture that does not
// load leaves the window at the size it was created with, without a picture or a timer.
class CPngDlg : public controls::CSkinWnd {
 public:
  static constexpr uint32_t kFrameTimer = 1010;
  static constexpr uint32_t kFrameMs = 300;

  ~CPngDlg() override;
  // Creates the hidden window owned by `owner`.
  bool Create(platform::Window* owner);
  // Loads the strip of `frames` frames and sizes the window to one frame.
  void SetPicture(const std::string& path, int frames = 1);
  // Replaces a loaded picture by the one at `path`; the frame size stays. (Hides the base's
  // folder reload on purpose: the frame is one picture, not a skin folder.)
  void ReloadSkin(const std::string& path);
  int CurrentFrame() const { return frame_; }
  // A picture was set and loaded (held now or not).
  bool HasPicture() const { return !path_.empty(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  void OnShow(bool shown) override;

 private:
  bool Measure(const std::string& path, platform::Size* size);
  // Decodes the picture when it is not held; false (and the picture forgotten) when it does
  // not decode.
  bool TakePicture();

  std::string path_;  // of the picture loaded; empty before one loads
  Utility::SharedPicture picture_;
  int frames_ = 1;
  int frame_ = 0;
  platform::Size frameSize_;
  platform::Size createdSize_;
};

}  // namespace lobby
