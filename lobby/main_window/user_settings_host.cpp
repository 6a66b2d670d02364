#include "lobby/main_window/user_settings_host.h"

#include <algorithm>
#include <cstring>

#include "base/log_thread.h"
#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/slider.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/main_window_layout.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_settings.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "utility/sound_player.h"

namespace lobby {

CUserSettingsHost::CUserSettingsHost(CLobbyDlg& lobby) : lobby_(lobby) {}

CUserSettingsHost::~CUserSettingsHost() = default;

void CUserSettingsHost::DestroyPage() {
  page_.reset();
}

bool CUserSettingsHost::InitSound() {
  ui_.Assert();
  if (!soundRuns_)
    soundRuns_ = Sound_Init();
  return soundRuns_;
}

void CUserSettingsHost::BuildPage() {
  ui_.Assert();
  if (page_)
    return;
  page_ = std::make_unique<CSetWnd>(this);
  // A switch leaves some of the page as it was made (the boxes take the shared picture of
  // the new skin only then): made after one, it is made from the entry's skin and switched.
  const bool switched = lobby_.SkinSwitchedSinceEntry();
  const std::string root = switched ? lobby_.SkinRootAtEntry() : lobby_.SkinRoot();
  page_->SetSmallLayout(lobby_.Layout().smallLayout);
  if (!page_->Create(&lobby_) || !page_->Init(root + "set/")) {
    page_.reset();
    return;
  }
  if (switched)
    page_->ReloadSkin(lobby_.SkinRoot() + "set/");
  // The page ends with the content area, as the other pages do: a page taller than the area
  // leaves below its place rises, but never over the ticker.
  const platform::Rect content = ContentArea(lobby_.Layout());
  platform::Point at = kPagePlace;
  at.y = std::max(content.top, std::min(at.y, content.bottom - page_->ClientRect().Height()));
  page_->SetPosition(at);
  // Loaded before the file is prepared, the page would write its default folders into a
  // file that does not exist yet.
  if (applied_)
    page_->LoadSettings();
}

void CUserSettingsHost::InitUserConfig() {
  ui_.Assert();
  // 1.-2.
  const UserSettings::Prepared prepared = UserSettings::Prepare(ProgramFolder(), Account());
  if (prepared == UserSettings::Prepared::kFailed)
    return;
  if (prepared == UserSettings::Prepared::kRecovered)
    Base::CLogThread::Write(Base::CLogThread::kWarning,
                            "user settings: a damaged file was kept as .bak, defaults written");
  applied_ = true;
  // 3.
  // The page's load makes the default folders and writes them; without a page that is
  // done here, as the receipts and recordings read them from the file.
  if (page_)
    page_->LoadSettings();
  else
    UserSettings::LoadFolders(ProgramFolder(), Account());
  const UserSettings::SetOptions choices = Choices();
  if (soundRuns_) {
    Sound_SetEffectsOn(choices.sound);
    Sound_SetMusicOn(choices.music);
    Sound_SetVolume(choices.volume);
  }
  rule_.option[0] = choices.watch ? 1 : 0;
  // 4.
  if (CRoomSetDlg* dialog = TableDialog()) {
    dialog->LoadSettings();
    const TableSettingsForm form = dialog->Form();
    rule_ = NextTableRule(rule_, &form, rule_.option[0] != 0);
  }
}

void CUserSettingsHost::KeepTablePassword(const std::string& password) {
  std::memset(rule_.password, 0, sizeof rule_.password);
  std::memcpy(rule_.password, password.data(), std::min(password.size(), sizeof rule_.password));
}

CRoomSetDlg* CUserSettingsHost::TableDialog() const {
  CRoomWnd* rooms = lobby_.RoomWnd();
  return rooms && rooms->Tables() ? rooms->Tables()->SettingsDlg() : nullptr;
}

UserSettings::SetOptions CUserSettingsHost::Choices() const {
  ui_.Assert();
  UserSettings::SetOptions choices;
  if (page_) {
    const controls::ICheckGroup& boxes = *page_->Boxes();
    choices.music = boxes.IsChecked(kSetCheckMusic);
    choices.sound = boxes.IsChecked(kSetCheckSound);
    choices.watch = boxes.IsChecked(kSetCheckWatch);
    choices.fee = boxes.IsChecked(kSetCheckFee);
    choices.autosave = boxes.IsChecked(kSetCheckAutosave);
    choices.volume = page_->Slider()->GetPos();
    return choices;
  }
  if (!applied_)
    return choices;
  choices = UserSettings::ReadSetOptions(UserSettings::FilePath(ProgramFolder(), Account()));
  // As the page's slider would hold it.
  choices.volume = std::clamp(choices.volume, 0, 100);
  return choices;
}

std::string CUserSettingsHost::ProgramFolder() const {
  return lobby_.ProgramFolder();
}

std::string CUserSettingsHost::Account() const {
  return lobby_.Session().account;
}

std::string CUserSettingsHost::MainSkinFolder() const {
  return lobby_.SkinRoot();
}

bool CUserSettingsHost::RedSkin() const {
  return lobby_.RedSkin();
}

void CUserSettingsHost::ShowRoomWindow() {
  // The room window takes the page's place (showing it hides every other content panel,
  // the page among them).
  lobby_.ShowSubWnd(SubWindow::kRoom);
}

void CUserSettingsHost::ApplyTableSettings() {
  ui_.Assert();
  // Sent to every room (room 0) only when it changed.
  const CRoomSetDlg* dialog = TableDialog();
  const TableSettingsForm form = dialog ? dialog->Form() : TableSettingsForm{};
  const TableRule next = NextTableRule(rule_, dialog ? &form : nullptr, Choices().watch);
  if (SameTableRule(next, rule_))
    return;
  rule_ = next;
  lobby_.Core().requests.RequestTableSetting(0, rule_);
}

void CUserSettingsHost::ReloadSettings() {
  if (page_)
    page_->LoadSettings();
  if (CRoomSetDlg* dialog = TableDialog())
    dialog->LoadSettings();
  for (IGameDlg* game : lobby_.Core().store.GetGameDlgs())
    game->LoadSettings();
}

void CUserSettingsHost::ShowNotice(const std::string& text) {
  lobby_.ShowNotice({3, 0, 1, kMsgBtnOk, text});
}

}  // namespace lobby
