/*
 * Gives the play code access to the lobby through one object: the core and network it holds
 * directly, and windows, settings and sign-in state fetched from the main window on request.
 * Pointers are handed on as they come, so callers must be ready for null. Table settings are read,
 * kept and applied through the main window's single settings object.
 */
#include "lobby/main_window/lobby_play_host.h"

#include "controls/check_group.h"
#include "lobby/account/set_wnd.h"
#include "lobby/main_window/lobby_bank_host.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/lobby_network.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"

namespace lobby {

LobbyCore& CLobbyPlayHost::Core() {
  return core_;
}

IMainWindow& CLobbyPlayHost::Main() {
  // Main and Window return the same object under two interfaces.
  return lobby_;
}

platform::Window& CLobbyPlayHost::Window() {
  return lobby_;
}

CLobbyNetwork& CLobbyPlayHost::Network() {
  return network_;
}

Novate::INovateProxy* CLobbyPlayHost::UpdateClient() {
  return lobby_.SignIn().UpdateClient();
}

const std::string& CLobbyPlayHost::ProgramFolder() const {
  return lobby_.ProgramFolder();
}

const std::string& CLobbyPlayHost::SkinRoot() const {
  return lobby_.SkinRoot();
}

bool CLobbyPlayHost::RedSkin() const {
  return lobby_.RedSkin();
}

bool CLobbyPlayHost::SmallLayout() const {
  return lobby_.Layout().smallLayout;
}

CRoomWnd* CLobbyPlayHost::RoomWnd() const {
  return lobby_.RoomWnd();
}

CHotGameWnd* CLobbyPlayHost::HotGameWnd() const {
  return lobby_.HotGameWnd();
}

CPsdDlg* CLobbyPlayHost::PsdDlg() const {
  return lobby_.PsdDlg();
}

CRoomRightWnd* CLobbyPlayHost::RoomRightPanel() const {
  CLobbyChatWindows* chat = lobby_.ChatWindows();
  // Null when the chat windows are missing. This asks for the built panel, while
  // MakeRoomRightPanel uses the getter meant for when one is needed.
  return chat ? chat->BuiltRoomRightWnd() : nullptr;
}

CRoomRightWnd* CLobbyPlayHost::MakeRoomRightPanel() {
  CLobbyChatWindows* chat = lobby_.ChatWindows();
  return chat ? chat->RoomRightWnd() : nullptr;
}

platform::web::WebView* CLobbyPlayHost::RightTopWeb() const {
  return lobby_.RightTopWeb();
}

void CLobbyPlayHost::ShowRoomPanel() {
  lobby_.ShowSubWnd(SubWindow::kRoom);
}

void CLobbyPlayHost::QueueDelayedClose(int roomId, int ticks) {
  lobby_.QueueDelayedClose(roomId, ticks);
}

bool CLobbyPlayHost::SoundPlayerRuns() const {
  return lobby_.Settings().SoundPlayerRuns();
}

const TableRule& CLobbyPlayHost::KeptTableRule() const {
  return lobby_.Settings().StoredRule();
}

void CLobbyPlayHost::KeepTablePassword(const std::string& password) {
  lobby_.Settings().KeepTablePassword(password);
}

bool CLobbyPlayHost::AutosaveChecked() const {
  return lobby_.Settings().Choices().autosave;
}

bool CLobbyPlayHost::VipExpired() const {
  return lobby_.VipExpired();
}

bool CLobbyPlayHost::LuckyWheelOpen() const {
  // Any value but 0 counts as open, so 1 and 2 both give true.
  return lobby_.SignIn().OpenBigWheel() != 0;
}

void CLobbyPlayHost::ShowWheelPanel() {
  lobby_.ShowSubWnd(SubWindow::kWheel);
}

ISettingsHost* CLobbyPlayHost::SettingsHost() {
  // The address of an object, so it is not null, unlike what BankHost and PropHost may pass on.
  return &lobby_.Settings();
}

IGameBankHost* CLobbyPlayHost::BankHost() {
  return lobby_.BankHost();
}

IPropHost* CLobbyPlayHost::PropHost() {
  return lobby_.PropHost();
}

std::vector<GoodsInfo> CLobbyPlayHost::ShopGoods() const {
  std::vector<GoodsInfo> goods;
  // The list follows the order of the main window's ids and drops nothing: ids 3, 7, 3 give three
  // entries, the first and last for the same goods. No ids give an empty list.
  for (int32_t id : lobby_.GoodsIds())
    goods.push_back(lobby_.Core().store.GetGoodsInfo(id));
  return goods;
}

void CLobbyPlayHost::TableSettingsSaved() {
  // Applied first, then reloaded, on the same object that KeptTableRule and AutosaveChecked read,
  // so later calls see the state these two steps leave.
  lobby_.Settings().ApplyTableSettings();
  lobby_.Settings().ReloadSettings();
}

}  // namespace lobby
