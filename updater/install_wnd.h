// InstallWnd: the small window shown in the panel's place while the lobby itself is being
// installed: a text and a progress bar on a skinned background. It cannot be dragged.
//
// User-interface thread only.
#pragma once

#include <string>

#include "updater/host_wnd.h"
#include "updater/skin_widgets.h"

class InstallWnd : public CHostWnd {
 public:
  static constexpr int kWidth = 265;
  static constexpr int kHeight = 61;

  ~InstallWnd() override;

  void SetText(const std::string& gbkText);
  const std::string& Text() const { return text_; }
  // The bar shows while `total` is not 0: range 0..total at `current`.
  void SetProgress(int current, int total);
  const SkinProgress& Progress() const { return progress_; }
  const SkinLabel& Label() const { return label_; }

 protected:
  bool OnCreateWidgets() override;
  void OnSize(platform::Size size) override;

 private:
  SkinFrame background_;
  SkinImage watermark_;
  SkinLabel label_;
  SkinProgress progress_;
  std::string text_;
};
