/*
 * Builds the install window's widgets as members, hangs them under the host's root, and then
 * passes text, progress and size changes on to them.
 */
#include "updater/install_wnd.h"

InstallWnd::~InstallWnd() {
  // The widgets are members and die before the base class that holds the root, so the root must
  // let go of them first.
  Root().ClearChildren();
  Destroy();
}

bool InstallWnd::OnCreateWidgets() {
  background_.SetImage("install.bkg", {8, 8, 8, 8});
  watermark_.AddAttribute("Picture", "install.watermark");
  watermark_.SetRect(-1, 0, 265, 60);
  text_ = "等待大厅退出...";
  label_.SetText(text_);
  label_.SetFont(12, 700, "宋体");
  label_.SetTextColour(0x000000);
  label_.SetFormat(0x8825);
  label_.SetRect(30, 15, 200, 20);
  progress_.SetRange(0, 100);
  progress_.SetPos(0);
  progress_.SetVisible(false);
  progress_.AddAttribute("LeftImg", "install.bar.left");
  progress_.AddAttribute("MidImg", "install.bar.middle");
  progress_.AddAttribute("RightImg", "install.bar.right");
  progress_.AddAttribute("BarImg", "install.bar.bg");
  progress_.SetRect(30, 42, 200, 10);
  RootWidget& root = Root();
  root.AddChild(&background_);
  root.AddChild(&watermark_);
  root.AddChild(&label_);
  root.AddChild(&progress_);
  watermark_.UpdateLayout();
  return true;
}

void InstallWnd::OnSize(platform::Size size) {
  background_.SetRect(0, 0, size.width, size.height);
  // The shape is cut from the background, so that gets its new size first.
  SetRegionFromFrame(background_);
  CHostWnd::OnSize(size);
}

void InstallWnd::SetText(const std::string& gbkText) {
  text_ = gbkText;
  label_.SetText(text_);
}

void InstallWnd::SetProgress(int current, int total) {
  progress_.SetVisible(total != 0);
  // The range precedes the position, so 30 of 120 is set against 0..120, not the previous total.
  progress_.SetRange(0, total);
  progress_.SetPos(current);
}
