// The skinned drop-down combo box: an edit field with an arrow button drawn from a strip of
// four cells (normal, hover, pressed, disabled) and a drop-down list of texts. The owner
// fills it with AddString and reads the choice with GetCurSel / GetLBText; a choice from the
// list is reported to the owner with WM_COMBO_SELCHANGE (sent, wparam the control id,
// lparam the new selection). Tab hops to the Tab-next window; with the keyboard disabled
// every other key and typed character is ignored.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/edit_control.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"
#include "utility/draw/picture_cache.h"

namespace controls {

class CMyComboBox;

// The combo box's edit part: hands Tab and (with the keyboard disabled) every key to the box.
class ComboEdit : public platform::EditControl {
 public:
  explicit ComboEdit(CMyComboBox* box) : box_(box) {}
  ~ComboEdit() override { Destroy(); }

 protected:
  bool OnKeyDown(const platform::KeyEvent& e) override;
  bool OnChar(const std::string& gbkText) override;
  void OnKillFocus(platform::WindowHandle next) override;

 private:
  CMyComboBox* box_;
};

class CMyComboBox : public platform::Window {
 public:
  static constexpr uint32_t kStyle = 0x10210042;  // visible, scroll bar, tab stop, drop-down
  static constexpr int kArrowWidth = 18;

  CMyComboBox();
  ~CMyComboBox() override;

  // Creates the box in `owner` at (0, 0, 100, 20) with the id.
  bool Create(platform::Window* owner, int id);
  // Loads folder + arrow picture; 微软雅黑 9.5 pt when `useYaHei`, else 宋体 11 pt.
  void Init(const std::string& folder, const std::string& arrowPicture,
            platform::ColorRef background, platform::ColorRef text, bool keyboardEnabled,
            bool useYaHei);
  // The save manager's build: 宋体 12.5 pt, the system's colours, no keyboard filtering and
  // no Tab hop.
  void InitSaveManager(const std::string& folder, const std::string& arrowPicture,
                       platform::ColorRef fill);
  void SetTabNext(platform::Window* next) { tabNext_ = next; }

  // The standard combo-box operations.
  int AddString(const std::string& gbk);
  void ResetContent();
  int GetCount() const;
  int SetCurSel(int index);  // the index, or -1 (and the edit emptied) for a bad one
  int GetCurSel() const;
  std::string GetLBText(int index) const;
  std::string GetWindowText() const;
  void ShowDropDown(bool show);
  bool IsDroppedDown() const;

  int ArrowState() const { return arrowState_; }
  platform::Rect ArrowRect() const;
  ComboEdit& Edit() { return *edit_; }
  platform::ListBox& List() { return *list_; }
  bool KeyboardEnabled() const { return keyboard_; }

 protected:
  friend class ComboEdit;
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  void OnSetFocus(platform::WindowHandle previous) override;

  // Key handling shared with the edit part; true when consumed.
  bool FilterKey(const platform::KeyEvent& e);
  void OnChoose(int index);

 private:
  void SetArrowState(int state);
  void LayoutEdit();

  platform::Window* owner_ = nullptr;
  platform::Window* tabNext_ = nullptr;
  std::string folder_;
  Utility::SharedPicture arrow_;
  platform::ColorRef background_ = 0xFFFFFF;
  platform::ColorRef text_ = 0;
  int arrowState_ = 0;
  bool keyboard_ = true;
  bool tracking_ = false;
  bool filterKeys_ = true;
  std::unique_ptr<ComboEdit> edit_;
  std::unique_ptr<platform::ListBox> list_;
};

}  // namespace controls
