// The player data window's base-data page (child 1032): account, id, nickname, sex, avatar,
// VIP badge and wealth; a change of avatar and sex sent to the server, a reset to the
// session's data, and a copy of id and nickname to the clipboard. It is the lobby's
// player-data port while it exists and owns the avatar picker.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"
#include "lobby/account/choose_head_dlg.h"
#include "lobby/account/player_base_view.h"
#include "lobby/account/player_data_host.h"
#include "lobby/core/lobby_views.h"

namespace lobby {

class CPlayerBaseDataWnd : public controls::CSkinWnd,
                           public IPlayerBaseView,
                           public controls::IBtnGroupCallback,
                           public controls::ICheckGroupCallback {
 public:
  static constexpr int kChildId = 1032;
  enum Button : int { kBtnModify = 1009, kBtnSubmit = 1010, kBtnReset = 1011, kBtnCopy = 1013 };
  enum Check : int { kCheckMale = 2001, kCheckFemale = 2002 };
  enum Label : size_t { kAccount, kUserId, kNickname, kGold, kTickets, kIngots, kLabelCount };
  static constexpr platform::Rect kHeadRect{28, 55, 115, 142};
  static constexpr platform::Point kVipAt{380, 162};

  // Without a host (no main window) submit and reset do nothing and the copy tells nothing.
  CPlayerBaseDataWnd(IPlayerDataHost* host, LobbyViews& views);
  ~CPlayerBaseDataWnd() override;

  // The hidden child 1032 of `parent`, sized to "basedata.png"; the avatar picker is a
  // pop-up above `top`.
  bool Init(platform::Window* parent, platform::Window* top, const std::string& skinFolder);
  void Reload(const std::string& skinFolder, bool redSkin);

  void SetAccount(const std::string& text);
  void SetNickname(const std::string& text);
  void SetUserId(int32_t userId);
  void SetSex(char sex);
  void SetHead(int32_t index);
  void SetTickets(int32_t value);
  void SetGold(int32_t value);
  void SetIngots(int32_t value);
  // Puts "你好，我的ID：..." on the clipboard and tells the player.
  void CopyInfo();

  // IPlayerBaseView
  void ResetInfo() override;
  void SetInfo(const CSession& session) override;
  void SetPlayerValues(const PlayerValue& values) override;
  void RefreshVip(int32_t level, bool expired) override;

  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override;

  const std::string& LabelText(Label label) const { return labels_[label]; }
  int32_t Head() const { return head_; }
  char Sex() const;
  int32_t VipLevel() const { return vipLevel_; }
  bool VipShown() const { return vipLevel_ > 0 && !vipExpired_; }
  // The strip the VIP badge is drawn from (null when the skin lacks it).
  const Utility::Picture* VipPicture() const { return Skin(vipPicture_); }
  CChooseHeadDlg* ChooseHead() const { return chooseHead_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::ICheckGroup* Checks() const { return checks_.get(); }
  // Hides the avatar picker with the page.
  void HidePage();

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void SetLabel(Label label, std::string text);
  void ToggleChooseHead();
  void Submit();

  IPlayerDataHost* host_;
  ScopedView<IPlayerBaseView> port_;
  std::array<std::string, kLabelCount> labels_;
  int32_t userId_ = 0;
  int32_t head_ = 0;
  int32_t vipLevel_ = 0;
  bool vipExpired_ = false;
  const char* vipPicture_ = "../common/vip.png";  // "vipa.png" after a skin switch
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> checks_;
  std::unique_ptr<CChooseHeadDlg> chooseHead_;
};

// The avatar picker's colours by the skin set: blue 0xEB8400 / 0x321A01, red 0x026BBC /
// 0x00327F (fill, frame).
struct HeadPickerColours {
  platform::ColorRef fill, frame;
};
HeadPickerColours HeadPickerColoursOf(bool redSkin);

}  // namespace lobby
