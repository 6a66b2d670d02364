// An edit with a browse button at its right end. Mode 2 chooses a folder and mode 1 a file
// with the desktop's own chooser (platform/ui/file_chooser.h); mode 0 shows a "..." button
// whose press calls OnBrowse for a derived class. The chosen path replaces the text and the
// caret goes after its last character. A path too long for the field shows its start and
// its end with "..." between while the field has no focus.
//
// The button picture is a strip of four cells (normal, hover, pressed, disabled); the
// button is one cell wide, at the right end of the control. Every change of the text is
// sent to the owner as WM_EDIT_CHANGE (wparam the CMyEditBrowse), as the skinned edit does.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/edit_control.h"
#include "platform/ui/window.h"
#include "utility/draw/picture_cache.h"

namespace controls {

class CMyEditBrowse : public platform::Window {
 public:
  enum Mode { kModeCustom = 0, kModeFile = 1, kModeFolder = 2 };
  static constexpr int kInnerEditId = 11001;
  // The button's width while no picture is held.
  static constexpr int kPlainButtonWidth = 22;

  CMyEditBrowse();
  ~CMyEditBrowse() override;

  // Creates the control in `owner` at (0, 0, 300, 15) with `id`; `style` takes the edit
  // style bits of my_edit.h (visible, read-only, password, digits).
  bool Create(platform::Window* owner, int id, uint32_t style);
  // The button picture and the mode; the cached 10-point 微软雅黑 font. False when the
  // picture does not load (the button is then drawn plain).
  bool Init(const std::string& buttonPicture, int mode);
  // Replaces the button picture (when one is held) and repaints.
  void SetSkin(const std::string& buttonPicture);
  void SetColors(platform::ColorRef text, platform::ColorRef background);
  // The chooser's title (GBK); empty: the desktop's own.
  void SetBrowseTitle(const std::string& title) { browseTitle_ = title; }

  void SetText(const std::string& gbk);
  std::string GetText() const;
  // Caret after the last character, scrolled into view.
  void ScrollToEnd();
  void SetTabNext(platform::Window* next) { tabNext_ = next; }

  int Mode() const { return mode_; }
  platform::EditControl* InnerEdit() const;
  // The button's rectangle (client coordinates) and the cell it draws now.
  platform::Rect ButtonRect() const;
  int ButtonCell() const;

 protected:
  // The button was pressed and released over it. Modes 1 and 2 run the chooser and take
  // its answer; mode 0 leaves the work to a derived class.
  virtual void OnBrowse();

  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnCaptureLost() override;

 private:
  class Inner;
  void Layout();
  void SetHot(bool hot);
  void NotifyChange();

  platform::Window* owner_ = nullptr;
  platform::Window* tabNext_ = nullptr;
  std::unique_ptr<Inner> inner_;
  Utility::SharedPicture picture_;
  int mode_ = kModeCustom;
  std::string browseTitle_;
  platform::ColorRef textColor_ = 0x000000;
  platform::ColorRef backColor_ = 0xFFFFFF;
  bool hot_ = false;
  bool pressed_ = false;
  bool tracked_ = false;
};

}  // namespace controls
