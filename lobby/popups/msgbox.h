// The lobby's two skinned message boxes. Both show a background picture, one of three faces,
// a centred outlined text and up to three answer buttons plus a close button.
//   - CMsgbox is modeless and pooled by the main window: ShowMsg fills it and shows it; the
//     answer goes back to the main window as WM_LOBBY_MSGBOXRESULT (sent, wparam the button
//     id, lparam a pointer to the box's MsgBoxRequest).
//   - CModelMsgBoxDlg runs modally on its caller's stack and returns the clicked button.
// A shown box takes the keyboard, so that no key reaches the window behind it: Return answers
// as its default button (OK) and Escape as its cancel button, as a dialog's keys do.
// The pictures come from the box's skin folder: "msgbox.png", "face.png", the button strips
// and "../common/btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/core/notice.h"

namespace lobby {

inline constexpr uint32_t WM_LOBBY_MSGBOXRESULT = 1324;

// The size of the boxes' text face, and the smallest it is drawn at.
inline constexpr int kMsgBoxTextSize = 20;
inline constexpr int kMsgBoxSmallestTextSize = 12;

// The size `text` is drawn at in `rect`: the face's own, or, for a text whose lines would not
// all fit at it (a library's path, a long text from a server), the largest smaller one at which
// they do, down to the smallest, so that no line of it is cut off.
int MsgBoxTextSize(platform::DeviceContext& dc, const std::string& text,
                   const platform::Rect& rect);

// What the main window gets back with the answer; its meaning is the main window's.
struct MsgBoxRequest {
  int32_t kind = 0;
  int32_t param = 0;
  int32_t value = 0;
  std::string text1;
  std::string text2;
};

struct MsgBoxContent {
  MsgBoxRequest request;
  int32_t face = 0;     // column of the face picture: 0, 1 or 2
  int32_t buttons = 0;  // MsgBoxFlag bits
  std::string text;     // GBK
};

// Button ids of the modeless box.
enum MsgBoxButton : int {
  kMsgIdClose = 1001,
  kMsgIdOk = 1002,
  kMsgIdCancel = 1003,
  kMsgIdRecharge = 1004,
  kMsgIdAllowance = 1005,
  kMsgIdBuy = 1006,
  kMsgIdQuitLobby = 1007,
  kMsgIdChangeAccount = 1008,
};
// Request kinds whose confirmation carries a transfer of gold (21) or a gift of props (23):
// such a request is answered as cancelled when a new message replaces it in its box.
bool IsTransferKind(int32_t kind);

// The buttons a flag set shows and where (top-left in the box): one button at (125, 120),
// two at (60, 120) and (200, 120), three at (20, 120), (125, 120), (230, 120). Empty when no
// known flag or more than three are set. The modal box knows only OK, recharge, allowance
// and cancel.
std::vector<std::pair<int, platform::Point>> MsgBoxLayout(int32_t flags, bool modal);

// What both boxes share: the pictures, the button group, the face and the text. Both are
// dragged by any point outside their buttons.
class CMsgBoxFrame : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  CMsgBoxFrame();
  ~CMsgBoxFrame() override;

  const std::string& Text() const { return text_; }
  platform::ColorRef TextColor() const { return textColor_; }
  const platform::Rect& TextRect() const { return textRect_; }
  // The size the text was last drawn at (MsgBoxTextSize); 0 before it was drawn.
  int TextSize() const { return textSize_; }
  const platform::Rect& FaceRect() const { return faceRect_; }
  int Face() const { return face_; }
  controls::IBtnGroup* BtnGroup() const { return group_.get(); }

 protected:
  // Reads the background and the face from `skinFolder` (ends with '/'); returns how many
  // loaded.
  int LoadPictures(const std::string& skinFolder);
  void MakeGroup(int closeId, const std::vector<std::pair<int, platform::Point>>& hidden);
  std::string ButtonPicture(int flagOrClose) const;

  // The face; the buttons come next, then the text above them.
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnPaintOverlay(platform::DeviceContext& dc) override;

  platform::Rect faceRect_;
  int face_ = 0;
  std::string text_;
  int textSize_ = 0;
  platform::ColorRef textColor_ = 0x00FFFF;
  platform::Rect textRect_;
  std::unique_ptr<controls::IBtnGroup> group_;
};

class CMsgbox : public CMsgBoxFrame {
 public:
  // `owner` is the main window (centring, answers); may be null.
  explicit CMsgbox(platform::Window* owner);
  ~CMsgbox() override;

  // Creates the hidden, top-most box for `skinFolder` (ends with '/'). Its pictures and
  // buttons are read when it first shows a message (most runs show none), or at once when
  // it was built before. A skin change later goes through ReloadSkin; one before the first
  // message is applied then, so the box ends as if it had been built at Create.
  bool Create(const std::string& skinFolder);
  // Shows a message (the pool's ShowMsgBox calls it).
  void ShowMsg(const MsgBoxContent& content);
  // An answer: WM_LOBBY_MSGBOXRESULT to the main window, then the box hides.
  void OnBtnClick(int id) override;

  const MsgBoxRequest& Request() const { return request_; }
  // How many of the box's ten pictures (background, faces, eight buttons) loaded; 0 until
  // the box is built.
  int LoadedPictures() const { return loaded_; }

 protected:
  void OnReloadSkin() override;
  void OnOk() override;
  void OnCancel() override;
  void OnClose() override;

 private:
  void ChooseTextColor();
  // Reads the pictures of the skin folder, takes the background's size and makes the
  // buttons.
  void Build();

  platform::Window* owner_;
  MsgBoxRequest request_;
  int loaded_ = 0;
  // Until the box is built: the folder of Create, then each skin switched to since.
  std::vector<std::string> skinsBeforeBuild_;
};

class CModelMsgBoxDlg : public CMsgBoxFrame {
 public:
  // `parent`: the window the box centres on and disables while it runs.
  explicit CModelMsgBoxDlg(platform::Window* parent) : parent_(parent) {}
  ~CModelMsgBoxDlg() override;

  void SetContent(const std::string& skinFolder, int face, int32_t buttons,
                  const std::string& text);
  // Creates the box, runs it and returns the clicked button's id (1000 close, 1001 OK, 1002
  // cancel, 1003 recharge, 1004 allowance), or -1 when it could not run. A title given
  // before (SetTitle) is the box window's title, which the desktop shows for it.
  int DoModal();
  void OnBtnClick(int id) override;

 protected:
  // Return is OK and Escape is cancel where the box shows them, else the close button, as is
  // closing the window.
  void OnOk() override;
  void OnCancel() override;
  void OnClose() override { OnBtnClick(kModalIdClose); }

 private:
  platform::Window* parent_;
  int32_t buttons_ = 0;
};

}  // namespace lobby
