#include "companions/splashy_dlg.h"

#include "platform/gfx/device_context.h"
#include "utility/font_spec.h"
#include "utility/picture.h"

namespace companions {

using platform::DeviceContext;
using platform::Rect;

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
      exit_(std::move(exit)) {}

CSplashyDlg::~CSplashyDlg() {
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
    exit_(0);
    return false;
  }
  background_ = Utility::LoadImageFile(SplashyBackgroundPath(programFolder_, args->style));
  countdown_ = CSplashyCountdown(args->seconds);
  if (background_) {
    Move(Rect{0, 0, background_->Width(), background_->Height()});
    CenterOnWorkArea();
  }
  color_ = SplashyCaptionColor(args->style);
  font_ = Utility::CreateFontFromSpec(kSplashyCaptionFont);
  caption_ = args->text;
  SetTimer(kSplashyRepaintTimer, kSplashyRepaintMs);
  SetTimer(kSplashyCountdownTimer, kSplashyCountdownMs);
  return true;
}

void CSplashyDlg::OnPaint(DeviceContext& dc) {
  // A fresh off-screen picture each time: black, then the background at its own size.
  dc.FillArgb(ClientRect(), platform::Argb(255, 0, 0, 0));
  if (background_) {
    dc.DrawSurface(background_->surface, background_->Bounds(), platform::Point{0, 0}, 255);
  }
  if (!caption_.empty()) {
    lastShown_ = countdown_.NextCaptionText(caption_);
    DrawOutlinedText(dc, font_, 0, lastShown_, color_, kSplashyCaptionRect);
  }
}

void CSplashyDlg::OnTimer(uint32_t id) {
  if (id == kSplashyRepaintTimer) {
    if (IsVisible())
      Invalidate(kSplashyCaptionRect, false);
  } else if (id == kSplashyCountdownTimer) {
    if (countdown_.OnSecond() && !ended_) {
      ended_ = true;
      exit_(0);
    }
  }
}

}  // namespace companions
