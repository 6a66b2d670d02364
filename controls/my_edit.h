// The skinned single-line text field: a frame (CMyEdit) that draws a three-look background
// picture (normal, hover, focused, stacked) and hosts a plain edit (CEditEx, child 11001).
// While the field is empty and unfocused the inner edit is hidden and the frame shows a
// prompt. The owner hears WM_EDIT_SETFOCUS, WM_EDIT_KILLFOCUS and WM_EDIT_CHANGE (sent, wparam
// the CMyEdit). Return in the field runs its return action when it has one (a page's default
// button); otherwise it works the dialog (its OnOk), as any key the field does not use.
//
// The save manager's build (CreatePlain) is a plain single-line edit: no picture, prompt or
// colours of its own, no Tab handling and none of those notices; only WM_EDIT_DONE (sent to
// the owner, wparam and lparam 0) when the focus leaves it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/edit_prompt.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/window.h"
#include "utility/draw/lazy_picture.h"

namespace controls {

// Edit style bits, with the values the skins' code has always used.
enum EditStyleBits : uint32_t {
  ES_CENTER = 0x1,
  ES_MULTILINE = 0x4,
  ES_PASSWORD = 0x20,
  ES_AUTOHSCROLL = 0x80,
  ES_READONLY = 0x800,
  ES_NUMBER = 0x2000,
  WS_VISIBLE = 0x10000000,
};

inline constexpr int kEditFrameId = 11000;
inline constexpr int kInnerEditId = 11001;
inline constexpr char kEditPictureFailed[] = "编辑框底图加载失败，请重新下载游戏客户端再试";

// The creation record of a CMyEdit.
struct MyEditStyle {
  std::string picture;  // GBK path: three looks stacked
  uint32_t style = WS_VISIBLE;
  platform::Rect rect;  // of the inner edit, in the frame
  int fontSize = 120;   // tenths of a point
  int limit = 0;        // GBK bytes; 0 none
  platform::ColorRef frameColor = 0;
  platform::ColorRef editBackColor = 0;
  platform::ColorRef textColor = 0;
  std::string prompt;
  platform::ColorRef promptColor = 0;
  platform::Font promptFont;
};

class CMyEdit;

// The inner edit: tells its frame about focus, mouse moves, Tab and changes.
class CEditEx : public platform::EditControl {
 public:
  explicit CEditEx(CMyEdit* frame) : frame_(frame) {}
  ~CEditEx() override { Destroy(); }

 protected:
  void OnSetFocus(platform::WindowHandle previous) override;
  void OnKillFocus(platform::WindowHandle next) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  void OnTextChanged() override;

 private:
  CMyEdit* frame_;
};

class CMyEdit : public platform::Window {
 public:
  enum Look { kLookNormal = 0, kLookHover = 1, kLookFocused = 2 };

  CMyEdit() = default;
  ~CMyEdit() override;

  // Creates the hidden frame in `owner` at (0, 0, 1300, 20), id 11000.
  bool CreateWnd(platform::Window* owner);
  // Names the picture, creates the inner edit and sizes the frame to the picture's width by
  // a third of its height (the picture is decoded when the frame is first drawn). A picture
  // that is missing or tells no size: the notice kEditPictureFailed and a frame without inner
  // edit (false). A picture whose header holds and whose pixels do not decode gives the same
  // notice once, when the frame is first drawn.
  bool Create(const MyEditStyle& style);
  // The save manager's build: a visible plain edit over `rect` of `owner` with the id and
  // `font`, in the edit's own colours. False when it cannot be made.
  bool CreatePlain(platform::Window* owner, const platform::Rect& rect, int id,
                   const platform::Font& font);
  bool IsPlain() const { return plain_; }
  void SetSkin(const std::string& picture, platform::ColorRef frameColor,
               platform::ColorRef editBackColor, platform::ColorRef textColor);

  void SetText(const std::string& gbk);
  // At most 1023 bytes, cut on a character boundary.
  std::string GetText() const;
  void ScrollToEnd();
  void SetSel(long start, long end, bool noScroll = false);
  void EnableEdit(bool on);
  void SetTabNext(platform::Window* next) { tabNext_ = next; }
  // What Return in the field does (empty: the dialog's Enter).
  void SetReturnAction(std::function<void()> action) { returnAction_ = std::move(action); }

  CEditEx* InnerEdit() const { return inner_.get(); }
  int GetLook() const { return look_; }
  const EditPrompt& Prompt() const { return prompt_; }
  // True while the frame shows its prompt (inner edit hidden, prompt not empty).
  bool ShowsPrompt() const;

 protected:
  friend class CEditEx;
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSetFocus(platform::WindowHandle previous) override;
  void OnKillFocus(platform::WindowHandle next) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  bool OnSetCursor(platform::Point client) override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

  // From the inner edit.
  void OnTab();
  // False when the field has no return action.
  bool OnReturn();
  void OnInnerChange();
  // The plain build's inner edit lost the focus to `next`.
  void OnPlainFocusLost(platform::WindowHandle next);

 private:
  // The pointer left the inner edit: unless it is back on the frame, it left the field, and
  // the hover look ends (the frame hears no leave of its own: the pointer left it for the
  // inner edit).
  void OnInnerMouseLeave();
  void SetLook(int look);
  void HideInnerWhenEmpty();
  void NotifyOwner(uint32_t id);

  platform::Window* owner_ = nullptr;
  platform::Window* tabNext_ = nullptr;
  std::function<void()> returnAction_;
  std::unique_ptr<CEditEx> inner_;
  Utility::LazyPicture picture_;  // the frame, decoded when first drawn
  bool pictureFailTold_ = false;  // the frame's pixels did not decode, and the player knows
  platform::ColorRef frameColor_ = 0;
  platform::ColorRef editBackColor_ = 0;
  platform::ColorRef textColor_ = 0;
  EditPrompt prompt_;
  int look_ = kLookNormal;
  bool tracked_ = false;
  bool plain_ = false;
};

}  // namespace controls
