// The wait screen's window: a borderless, top-most picture with one caption line and
// moving dots, which ends its own process when its countdown reaches zero. It has no
// input of its own: Enter, Escape and close requests do nothing, and it cannot be dragged.
//
// Everything runs on the program's one user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "companions/splashy_model.h"
#include "controls/skin_window.h"
#include "platform/gfx/font.h"

namespace companions {

class CSplashyDlg : public controls::CSkinWnd {
 public:
  // How the process ends itself (tests record the code instead of exiting).
  using ExitFunction = std::function<void(int code)>;

  // `parameter` is the command line's parameter string; `programFolder` ends with '/'.
  CSplashyDlg(std::string parameter, std::string programFolder, ExitFunction exit);
  ~CSplashyDlg() override;

  // Creates the window (its OnInitDialog steps run in OnCreate). A parameter string that
  // is not exactly three fields ends the process through the exit function at once.
  bool CreateDialog();

  // Read-outs for tests.
  const CSplashyCountdown& Countdown() const { return countdown_; }
  const std::string& Caption() const { return caption_; }
  bool HasBackground() const { return Background() != nullptr; }
  const std::string& LastShownText() const { return lastShown_; }

 protected:
  bool OnCreate() override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  void OnClose() override {}

 private:
  std::string parameter_;
  std::string programFolder_;
  ExitFunction exit_;
  std::string caption_;
  platform::Font font_;
  platform::ColorRef color_ = 0;
  CSplashyCountdown countdown_{0};
  std::string lastShown_;
  bool ended_ = false;
};

// Draws `text` nine times in black at offsets 0..2 in x and y, then once in `color` at
// +1, +1: the wait screen's outlined caption.
void DrawOutlinedText(platform::DeviceContext& dc, const platform::Font& font, uint32_t format,
                      const std::string& text, platform::ColorRef color,
                      const platform::Rect& rect);

}  // namespace companions
