// The horn dialog: the player types one message (at most 125 bytes) that a small horn
// (prop 22) sends through the game server of the room, as a chat message of kind 4. It
// shows how many horns the bag holds and how many bytes are left. Closing keeps the text;
// sending empties it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "platform/ui/edit_control.h"

namespace lobby {

inline constexpr int32_t kSmallHornProp = 22;
inline constexpr int32_t kHornChatKind = 4;
inline constexpr char kNoHornText[] = "您的小喇叭不足，快去购买吧";

enum SpeakerDlgId : int {
  kSpeakerBtnClose = 1001,
  kSpeakerBtnSend = 1002,
  kSpeakerEdit = 1120,
};

// What the dialog needs of the main window.
class ISpeakerHost {
 public:
  virtual ~ISpeakerHost() = default;
  virtual bool RedSkin() = 0;
  // False without the bag window: nothing is sent then.
  virtual bool HasBag() = 0;
  virtual int32_t PropCount(int32_t propId) = 0;
  // Sends the chat line of `kind` to the room's game server.
  virtual void RequestChatMsg(int32_t roomId, int32_t kind, const std::string& text) = 0;
  virtual void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                          const std::string& text) = 0;
};

class CSpeakerDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr size_t kMaxBytes = 125;

  CSpeakerDlg(platform::Window* owner, ISpeakerHost* host);
  ~CSpeakerDlg() override;

  // Creates the hidden dialog from the skin folder (…/speaker/).
  bool Init(const std::string& skinFolder);
  void ReloadSkin(const std::string& skinFolder);
  void ShowWithCount(int32_t kind, int32_t roomId, int32_t count);
  void SetCharsLeft(int left);
  void OnBtnClick(int id) override;

  // The text as it is sent: line breaks as "\r\n", at most 125 bytes, whole characters.
  std::string MessageText() const;
  platform::EditControl& Edit() { return edit_; }
  const controls::EditPrompt& CountCaption() const { return count_; }
  const controls::EditPrompt& LeftCaption() const { return left_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnOk() override { OnBtnClick(kSpeakerBtnSend); }
  void OnCancel() override { OnBtnClick(kSpeakerBtnClose); }

 private:
  void ApplyColors();
  void TextChanged();

  platform::Window* owner_;
  ISpeakerHost* host_;
  platform::EditControl edit_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  controls::EditPrompt count_, left_;
  int32_t kind_ = kHornChatKind;
  int32_t roomId_ = 0;
};

}  // namespace lobby
