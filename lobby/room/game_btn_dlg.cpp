#include "lobby/room/game_btn_dlg.h"

#include "platform/ui/message_queue.h"
#include "utility/draw/font_spec.h"
#include "utility/files/ini_profile.h"

namespace lobby::game {

CBtnDlg::CBtnDlg() {
  SetBackground("btnbkg.png");
  SetRoundCorners(5, 5);
}

CBtnDlg::~CBtnDlg() {
  edit_.reset();
  Destroy();
}

bool CBtnDlg::Init(platform::Window* owner, const std::string& skinFolder) {
  owner_ = owner;
  SetSkinFolder(skinFolder);
  platform::Window::CreateParams params;
  params.owner = owner;
  params.className = "BtnDlg";
  // The open and close buttons swap on one spot: a second press there soon after the first
  // is a press of the other button, not a double click.
  params.doubleClicks = false;
  params.rect = {0, 0, 400, 40};
  if (!Create(params))
    return false;
  // Sized from the picture file's header: the picture is decoded when the window first shows.
  SizeToBackground({1, 1});
  const std::string config = skinFolder + "config.ini";
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  struct Button {
    int id;
    const char* picture;
    const char* key;
    bool visible;
  };
  static constexpr Button kButtons[] = {
      {kBarPhrases, "btn_pun.png", "btnpunpt", true},
      {kBarSend, "btn_send.png", "btnsendpt", true},
      {kBarClear, "btn_clear.png", "btnclearpt", true},
      {kBarOpenChat, "btn_open.png", "btnopenpt", false},
      {kBarCloseChat, "btn_close.png", "btnclosept", false},
  };
  for (const Button& b : kButtons) {
    const platform::Point at = IniReadPoint("btndlg", b.key, config);
    buttons_->AddBtn(b.id, skinFolder + b.picture, at.x, at.y, b.visible, 0, false);
  }
  SetParts({buttons_.get()});

  edit_ = std::make_unique<controls::CMyEdit>();
  controls::MyEditStyle style;
  style.picture = skinFolder + "editbkg.png";
  style.style = controls::ES_AUTOHSCROLL;
  style.rect = IniGetRect("btndlg", "editrc", config);
  style.fontSize = 110;
  style.frameColor = 0x005965;
  style.editBackColor = 0x000000;
  style.textColor = 0xFFFFFF;
  style.prompt = "输入聊天信息";
  style.promptColor = 0x7D7D7D;
  style.promptFont = Utility::CreateFontFromSpec("微软雅黑,20,0");
  // The field keeps the size its picture gives it and sits at its own point of the bar.
  if (edit_->CreateWnd(this) && edit_->Create(style)) {
    edit_->SetPosition(IniReadPoint("btndlg", "editpt", config));
    edit_->Show(platform::ShowMode::kShowNoActivate);
  }
  return true;
}

void CBtnDlg::OnBtnClick(int id) {
  if (owner_)
    platform::PostMessage(owner_->Handle(), WM_GAME_BARCMD, platform::WParam(id), 0);
  if (id == kBarOpenChat || id == kBarCloseChat) {
    buttons_->ShowBtn(kBarOpenChat, id == kBarCloseChat);
    buttons_->ShowBtn(kBarCloseChat, id == kBarOpenChat);
  }
}

void CBtnDlg::OnOk() {
  OnBtnClick(kBarSend);
}

}  // namespace lobby::game
