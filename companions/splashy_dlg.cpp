/*
 * Shows the wait picture with its outlined caption and ends the process through the exit function.
 * OnCreate parses the parameter string, sets the look and starts two timers: one asks for repaints
 * of the caption area, the other drives the countdown. The dots advance with each paint, not with
 * the seconds. Once ended_ is set, the countdown no longer calls the exit function.
 */
#include "companions/splashy_dlg.h"

#include "platform/gfx/device_context.h"
#include "utility/draw/font_spec.h"
#include "utility/draw/picture.h"

namespace companions {

using platform::DeviceContext;
using platform::Rect;

// The black copies fill a 3 by 3 block of offsets and the coloured text sits at its centre,
// leaving a one-pixel outline on every side. The coloured text has to come last, or the black
// copies would cover it.
void DrawOutlinedText(DeviceContext& dc, const platform::Font& font, uint32_t format,
                      const std::string& text, platform::ColorRef color, const Rect& rect) {
  for (int dx = 0; dx <= 2; ++dx) {
    for (int dy = 0; dy <= 2; ++dy) {
      dc.DrawText(text, font, rect.Translated(dx, dy), format, platform::MakeRgb(0, 0, 0));
    }
  }
  dc.DrawText(text, font, rect.Translated(1, 1), format, color);
}

CSplashyDlg::CSplashyDlg(std::string parameter, std::string programFolder, ExitFunction exit)
    : parameter_(std::move(parameter)),
      programFolder_(std::move(programFolder)),
      exit_(std::move(exit)) {
  // A fresh picture each time: black, then the background at its own size.
  SetFillColor(platform::MakeRgb(0, 0, 0));
}

CSplashyDlg::~CSplashyDlg() {
  // Done here while this class's members and overrides still exist; from a base destructor,
  // virtual calls would no longer reach them.
  Destroy();
}

bool CSplashyDlg::CreateDialog() {
  CreateParams params;
  // Borderless, top-most, without a task-bar entry; the picture gives the real size.
  params.rect = Rect{0, 0, 0, 0};
  params.topMost = true;
  params.toolWindow = true;
  params.className = "Splashy";
  return Create(params);
}

bool CSplashyDlg::OnCreate() {
  std::optional<SplashyArgs> args = ParseSplashyArgs(parameter_);
  if (!args) {
    // Not exactly three fields: the process ends at once, showing nothing.
    ended_ = true;
    // An exit function that merely records the code returns, so the false below is needed to stop
    // before the skin and the timers are set up.
    exit_(0);
    return false;
  }
  SetSkinFolder(programFolder_);
  SetBackground(SplashyBackgroundPath("", args->style));  // its path below the program folder
  countdown_ = CSplashyCountdown(args->seconds);
  if (const Utility::Picture* background = Background()) {
    Move(Rect{0, 0, background->Width(), background->Height()});
    CenterOnWorkArea();
  }
  color_ = SplashyCaptionColor(args->style);
  font_ = Utility::CreateFontFromSpec(kSplashyCaptionFont);
  caption_ = args->text;
  SetTimer(kSplashyRepaintTimer, kSplashyRepaintMs);
  SetTimer(kSplashyCountdownTimer, kSplashyCountdownMs);
  return true;
}

void CSplashyDlg::OnPaintContent(DeviceContext& dc) {
  if (!caption_.empty()) {
    // Moves the dot phase on, so a paint that the repaint timer did not ask for also advances the
    // dots.
    lastShown_ = countdown_.NextCaptionText(caption_);
    DrawOutlinedText(dc, font_, 0, lastShown_, color_, kSplashyCaptionRect);
  }
}

void CSplashyDlg::OnTimer(uint32_t id) {
  if (id == kSplashyRepaintTimer) {
    if (IsVisible())
      Invalidate(kSplashyCaptionRect, false);
  } else if (id == kSplashyCountdownTimer) {
    // OnSecond stands first, so the count goes on even after ended_ is set. A start at 3 ends on
    // the third tick.
    if (countdown_.OnSecond() && !ended_) {
      ended_ = true;
      exit_(0);
    }
  }
}

}  // namespace companions
