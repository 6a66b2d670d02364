/*
 * Shows four check boxes and moves their values between the screen and the settings file. Create
 * makes the window and must come before Init, which builds the boxes and buttons from the skin and
 * ends by calling LoadSettings. The picture buttons and the window's own OK, Cancel and close
 * events meet in OnBtnClick, which either saves the boxes or hides the dialog and reads the file
 * again. An empty SettingsPath stops both loading and saving.
 */
#include "lobby/account/set_dlg.h"

#include "controls/control_fonts.h"
#include "lobby/account/settings_host.h"
#include "lobby/account/user_settings.h"
#include "lobby/popups/dlg_ini.h"
#include "utility/files/ini_profile.h"
#include "utility/sound_player.h"

namespace lobby {

using platform::Point;
using platform::Rect;
using UserSettings::SetOptions;

namespace {

constexpr char kBackground[] = "setdlg.png";
constexpr char kCheck[] = "check.png";
constexpr char kConfig[] = "config.ini";
constexpr char kSection[] = "setdlg";
constexpr char kArrowCursor[] = "common/arrow.cur";
constexpr char kFont[] = "微软雅黑,18,0";
constexpr int kCaptionRows = 46;  // a press at y <= 45 drags
constexpr int kAlpha = 225;

struct ButtonRow {
  int id;
  const char* picture;
  const char* key;
};
constexpr ButtonRow kButtons[] = {
    {kSetDlgBtnClose, "btn_setcls.png", "btnclosept"},
    {kSetDlgBtnOk, "btn_ok.png", "btnokpt"},
    {kSetDlgBtnCancel, "btn_cancel.png", "btncancelpt"},
};

struct BoxRow {
  int id;
  const char* key;
};
constexpr BoxRow kBoxes[] = {
    {kSetDlgCheckMusic, "checkmusicrc"},
    {kSetDlgCheckSound, "checksoundrc"},
    {kSetDlgCheckWatch, "checkwatchrc"},
    {kSetDlgCheckFee, "checkfeerc"},
};

}  // namespace

CSetDlg::CSetDlg(ISettingsHost* host) : host_(host) {
  SetBackground(kBackground, platform::BlitMode::kCopy);
  SetCaption(TopRows(kCaptionRows));
}

CSetDlg::~CSetDlg() {
  // Runs before the members are destroyed, so the button and check groups still exist while the
  // window is taken down.
  Destroy();
}

bool CSetDlg::Create(platform::Window* gameWindow) {
  gameWindow_ = gameWindow;
  CreateParams params;
  params.owner = gameWindow;
  params.className = "CSetDlg";
  if (!platform::Window::Create(params))
    return false;
  SetLayered(platform::LayeredMode::kConstantAlpha, kAlpha);
  return true;
}

bool CSetDlg::Init(const std::string& skinFolder) {
  if (!IsCreated())
    return false;
  // 1.
  SetSkinFolder(skinFolder);
  SizeToBackground();
  const std::string config = SkinFolder() + kConfig;
  // 2.
  if (host_) {
    // The cursor comes from the main window's skin, while the pictures and the config come from
    // the game's dialog skin. If the file gives no cursor, the default one stays.
    platform::Cursor arrow = platform::Cursor::FromFile(host_->MainSkinFolder() + kArrowCursor);
    if (!arrow.IsNull())
      SetDefaultCursor(arrow);
  }
  // 3.
  boxes_ = controls::CreateCheckGroup();
  boxes_->Init(this, this, SkinFolder() + kCheck, 0x000000, controls::GetFont(kFont), false, 0);
  for (const BoxRow& b : kBoxes)
    boxes_->AddItem(b.id, "", IniGetCorners(kSection, b.key, config), false, true);
  // 4.
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons) {
    Point at;
    IniGetPoint(kSection, b.key, config, &at);
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, at.x, at.y, true, 0, false);
  }
  // SetParts gets bare pointers; buttons_ and boxes_ remain the owners.
  SetParts({buttons_.get(), boxes_.get()});
  // 5.
  LoadSettings();
  return true;
}

std::string CSetDlg::SettingsPath() const {
  return host_ ? UserSettings::FilePath(host_->ProgramFolder(), host_->Account()) : std::string();
}

void CSetDlg::LoadSettings() {
  const std::string path = SettingsPath();
  if (path.empty() || !boxes_)
    return;
  const SetOptions stored = UserSettings::ReadSetOptions(path);
  boxes_->SetCheck(kSetDlgCheckMusic, stored.music);
  boxes_->SetCheck(kSetDlgCheckSound, stored.sound);
  boxes_->SetCheck(kSetDlgCheckWatch, stored.watch);
  boxes_->SetCheck(kSetDlgCheckFee, stored.fee);
  InvalidateAll(false);
}

void CSetDlg::SaveSettings() {
  // 1.
  Show(platform::ShowMode::kHide);
  // The dialog is already hidden here, so OK closes it even when there is no file to write.
  const std::string path = SettingsPath();
  if (path.empty() || !boxes_)
    return;
  // 2. All four keys, changed or not.
  SetOptions o;
  // WriteSetting writes just the key it is given, so the members of `o` that are not filled in
  // here never reach the file.
  o.music = boxes_->IsChecked(kSetDlgCheckMusic);
  o.sound = boxes_->IsChecked(kSetDlgCheckSound);
  o.watch = boxes_->IsChecked(kSetDlgCheckWatch);
  o.fee = boxes_->IsChecked(kSetDlgCheckFee);
  // host_ needs no test from here on: without a host the path is empty and the function has
  // returned.
  const bool sound = host_->SoundPlayerRuns();
  UserSettings::WriteSetting(path, UserSettings::kMusic, o);
  if (sound)
    Sound_SetMusicOn(o.music);
  UserSettings::WriteSetting(path, UserSettings::kSound, o);
  if (sound)
    Sound_SetEffectsOn(o.sound);
  UserSettings::WriteSetting(path, UserSettings::kWatch, o);
  UserSettings::WriteSetting(path, UserSettings::kFee, o);
  // 3.
  host_->ReloadSettings();
  host_->ApplyTableSettings();
}

void CSetDlg::OnBtnClick(int id) {
  switch (id) {
    case kSetDlgBtnClose:
    case kSetDlgBtnCancel:
      Show(platform::ShowMode::kHide);
      // Reading the file again drops unsaved clicks, so the dialog next opens with the stored
      // values.
      LoadSettings();
      break;
    case kSetDlgBtnOk:
      SaveSettings();
      break;
    default:
      break;
  }
}

// Reads the box itself, not the file; false until Init has made the boxes.
bool CSetDlg::IsFeeChecked() const {
  return boxes_ && boxes_->IsChecked(kSetDlgCheckFee);
}

}  // namespace lobby
