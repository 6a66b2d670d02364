// The sign-up card: a popup of the room list for one match instance, with its name, start
// time or condition, fee, signed-up count, start condition, champion's reward and a page of
// details, and one action button by the match's status: not open yet, sign up, withdraw,
// started or over. Sign up and withdraw go to the main window as room states 4 and 8. The
// card keeps no status of its own: it reads the main window's record of the match each
// time. Pictures from its skin folder: "bkg_signup.png", "btn_close.png" ("../common/
// btn_cls.png" after a skin switch), "btn_ready.png", "btn_sign.png", "btn_out.png",
// "btn_start.png", "btn_over.png".
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "games/sdk/room_info.h"
#include "lobby/matches/sign_up_host.h"

namespace platform::web {
class HtmlViewNoScroll;
}

namespace lobby {

enum SignUpButton : int {
  kSignUpClose = 1001,
  kSignUpReady = 1002,
  kSignUpSign = 1003,
  kSignUpOut = 1004,
  kSignUpStarted = 1005,
  kSignUpOver = 1006,
};

// The action button of a match with `status` and the player's sign-up flag; 0 for a status
// that changes nothing.
int SignUpActionButton(int32_t status, bool signedUp);

class CSignUpDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kDetailPageId = 1087;
  // `owner`: the room list it centres on.
  CSignUpDlg(platform::Window* owner, SignUpHost& host);
  ~CSignUpDlg() override;

  // Builds the hidden card from `skinFolder` (`redSkin`: the red colours).
  bool Create(const std::string& skinFolder, bool redSkin);
  void ReloadSkin(const std::string& skinFolder, bool redSkin);
  // Shows instance `roomId`: its texts, its button, its detail page.
  void SetMatch(int32_t roomId);
  void SetMatchInfo();
  void UpdateButtons();
  void OnBtnClick(int id) override;

  int32_t RoomId() const { return roomId_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  platform::web::HtmlViewNoScroll* DetailPage() const { return page_.get(); }
  // The value texts: title, start time, fee, count, condition, reward.
  enum Value { kTitle, kStartTime, kFee, kCount, kCondition, kReward, kValueCount };
  const std::string& ValueText(Value v) const { return values_[v].text; }
  platform::ColorRef ValueColour(Value v) const { return values_[v].color; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kSignUpClose); }

 private:
  void SetColours(bool redSkin, bool reload);

  platform::Window* owner_;
  SignUpHost& host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> page_;
  int32_t roomId_ = 0;
  std::string link_;
  std::array<controls::EditPrompt, kValueCount> values_;
  platform::ColorRef labelColour_ = 0x00FFFF;
};

}  // namespace lobby
