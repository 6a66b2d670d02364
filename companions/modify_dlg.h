// The save manager's small box for renaming a file or editing a recording's description: a
// borderless 100 x 20 pop-up with one plain edit, laid over the file's cell. It is not
// modal: it stays up until its edit loses the focus, and then hands the text to its owner
// (the file grid) with WM_MODIFY_DONE (wparam the mode, lparam the text). Enter commits
// (the focus goes back to the grid); Escape discards: the box hides and tells the owner
// with mode 0.
//
// In rename mode the extension is held back: the edit shows "0930" for "0930.rp", and the
// committed text is "<edit>.rp".
//
// User-interface thread only.
#pragma once

#include <string>

#include "controls/my_edit.h"
#include "controls/skin_window.h"

namespace companions {

class CModifyDlg : public controls::CSkinWnd {
 public:
  enum Mode { kCancelled = 0, kDescription = 1, kRename = 2 };
  static constexpr platform::Size kSize{100, 20};
  static constexpr int kEditId = 2000;
  // Text taken from the edit: at most 511 bytes, the extension included.
  static constexpr size_t kMaxText = 511;

  CModifyDlg();
  ~CModifyDlg() override;

  // A hidden pop-up over `owner`'s top-level window; `owner` hears WM_MODIFY_DONE.
  bool CreateBox(platform::Window* owner);
  // Fills the edit for `mode`, places the box's top-left corner at the screen point and
  // shows it with the focus in the edit.
  void Show(int mode, const std::string& text, int x, int y);

  int GetMode() const { return mode_; }
  controls::CMyEdit& Edit() { return edit_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnOk() override;
  void OnCancel() override;

 private:
  void OnCommit();
  void Finish(int mode, const std::string& text);

  platform::Window* owner_ = nullptr;
  controls::CMyEdit edit_;
  int mode_ = kDescription;
  std::string extension_;
};

}  // namespace companions
