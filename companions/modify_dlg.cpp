/*
 * Lets the user type one line in a pop-up and hands it to the owner window by message. Show stores
 * the mode and splits off a file's extension; the edit's WM_EDIT_DONE then leads through OnCommit,
 * which joins the two again, to Finish, which hides the box and reports. Escape goes to Finish
 * directly. CreateBox has to succeed before Show, which uses the inner edit without a check.
 */
#include "companions/modify_dlg.h"

#include <algorithm>

#include "companions/stowkeep_messages.h"
#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "games/sdk/game_recording.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/text/gbk_text.h"

namespace companions {

namespace {
constexpr platform::Rect kEditRect{5, 3, 95, 17};
constexpr platform::ColorRef kFrameColor = platform::MakeRgb(216, 236, 246);
constexpr platform::ColorRef kFillColor = platform::MakeRgb(255, 255, 255);
constexpr int kFontTenths = 100;  // 宋体 10 pt
}  // namespace

CModifyDlg::CModifyDlg() {
  SetFillColor(kFrameColor);
}

CModifyDlg::~CModifyDlg() {
  Destroy();
}

bool CModifyDlg::CreateBox(platform::Window* owner) {
  owner_ = owner;
  CreateParams p;
  p.owner = owner ? owner->TopLevel() : nullptr;
  p.rect = platform::Rect::FromXYWH(0, 0, kSize.width, kSize.height);
  p.toolWindow = true;
  p.className = "CModifyDlg";
  if (!Create(p))
    return false;
  return edit_.CreatePlain(this, kEditRect, kEditId, controls::GetPointFont(kFontTenths, "宋体"));
}

void CModifyDlg::Show(int mode, const std::string& text, int x, int y) {
  mode_ = mode;
  extension_.clear();
  std::string shown = text;
  if (mode == kRename) {
    // The last dot splits: "a.b.rp" shows "a.b" and holds back "rp". A name without a dot is shown
    // whole.
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
      extension_ = text.substr(dot + 1);
      shown = text.substr(0, dot);
    }
  }
  // A description holds at most what its field keeps.
  const size_t room = kMaxText - std::min(kMaxText - 1, extension_.size() + 1);
  // For "rp" the room is 511 - 3 = 508 bytes; the inner min keeps it at 1 or more however long the
  // extension is.
  edit_.InnerEdit()->SetLimitText(mode == kDescription ? lobby::game::kReplayDescriptionMax : room);
  edit_.SetText(shown);
  SetPosition({x, y});
  CSkinWnd::Show(platform::ShowMode::kShow);
  edit_.SetFocus();
}

void CModifyDlg::OnPaintContent(platform::DeviceContext& dc) {
  dc.FillRect(ClientRect().Inflated(-1, -1), kFillColor);
}

platform::LResult CModifyDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == controls::WM_EDIT_DONE)
    OnCommit();
  return 0;
}

void CModifyDlg::OnCommit() {
  if (!IsShown() || !edit_.InnerEdit())
    return;
  std::string text = Utility::CutGbk(edit_.GetText(), kMaxText);
  if (mode_ == kRename && !extension_.empty())
    text = Utility::CutGbk(text, kMaxText - std::min(kMaxText, extension_.size() + 1)) + "." +
           extension_;
  Finish(mode_, text);
}

// The mode comes by value, so resetting mode_ leaves the reported one intact. The owner gets the
// address of text, which may be a local of OnCommit: it must copy what it keeps before its handler
// returns.
void CModifyDlg::Finish(int mode, const std::string& text) {
  // Hidden first: the focus the hide moves must not commit a second time.
  mode_ = kDescription;
  CSkinWnd::Show(platform::ShowMode::kHide);
  edit_.SetText("");
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_MODIFY_DONE, platform::WParam(mode),
                          reinterpret_cast<platform::LParam>(&text));
}

void CModifyDlg::OnOk() {
  // The edit loses the focus to the grid, and that commits.
  if (owner_ && owner_->IsCreated())
    owner_->SetFocus();
}

void CModifyDlg::OnCancel() {
  if (IsShown())
    Finish(kCancelled, {});
}

}  // namespace companions
