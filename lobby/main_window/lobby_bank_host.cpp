/*
 * Passes the bank windows' questions and orders on to the main window, holding nothing but a
 * reference to it, which must outlive this object. Gold, the safe-password flag and the transfer
 * settings are read from the session at each call, so an answer is as fresh as the session.
 * Requests go out through the core's request object and return nothing to the caller.
 */
#include "lobby/main_window/lobby_bank_host.h"

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/room_road.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "utility/files/ini_profile.h"

namespace lobby {

int32_t CLobbyBankHost::Gold() const {
  return lobby_.Core().session.values.value[PlayerValue::kGold];
}

int32_t CLobbyBankHost::BankGold() const {
  return lobby_.Core().session.values.value[PlayerValue::kBankGold];
}

bool CLobbyBankHost::HasSafePassword() const {
  return lobby_.Core().session.hasSafePassword;
}

bool CLobbyBankHost::IsInGame() const {
  return lobby_.RoomRoad().IsInGame();
}

// Handed over by value: a caller that keeps the result does not see later changes of the session.
BankTransferConfig CLobbyBankHost::TransferConfig() const {
  return lobby_.Core().session.bankTransfer;
}

bool CLobbyBankHost::RedSkin() const {
  return lobby_.RedSkin();
}

bool CLobbyBankHost::SmallLayout() const {
  return lobby_.Layout().smallLayout;
}

// `kind` goes through unchanged, and the notice has an OK button only, so it cannot ask a
// question.
void CLobbyBankHost::ShowMsgBox(int32_t kind, const std::string& text) {
  lobby_.ShowNotice({kind, 0, 0, kMsgBtnOk, text});
}

void CLobbyBankHost::RequestBankInOut(int32_t type, int32_t amount, const std::string& digest) {
  lobby_.Core().requests.RequestBankInOut(type, amount, digest);
}

void CLobbyBankHost::RequestBankOut(int32_t roomId, int32_t amount, const std::string& digest) {
  lobby_.Core().requests.RequestBankOut(roomId, amount, digest);
}

void CLobbyBankHost::RequestBankTransfer(int32_t step, int32_t receiverId, int32_t amount,
                                         const std::string& digest, const std::string& nickname) {
  lobby_.Core().requests.RequestBankTransfer(step, receiverId, amount, digest, nickname);
}

void CLobbyBankHost::RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                                           const std::string& newDigest) {
  lobby_.Core().requests.RequestModifyPassword(kind, oldDigest, newDigest);
}

void CLobbyBankHost::RequestRefreshInfo(int32_t mask, int32_t flag) {
  lobby_.Core().requests.RequestRefreshInfo(mask, flag);
}

void CLobbyBankHost::RequestGetVerifyCode(int32_t channel) {
  lobby_.Core().requests.RequestGetVerifyCode(channel);
}

void CLobbyBankHost::RequestVerifyCode(const std::string& code) {
  lobby_.Core().requests.RequestVerifyCode(code);
}

void CLobbyBankHost::RequestResetSafePassword(const std::string& digest,
                                              const std::string& repeatedDigest) {
  lobby_.Core().requests.RequestResetSafePassword(digest, repeatedDigest);
}

// The same spacing that times the lobby's own refresh button, so the bank and that button keep one
// pace.
uint32_t CLobbyBankHost::RefreshIntervalMs() const {
  return static_cast<uint32_t>(lobby_.SignIn().RefreshSpacing());
}

// Does nothing when there is no room window.
void CLobbyBankHost::ShowRoomWindow() {
  if (controls::CSkinWnd* rooms = lobby_.SubWnd(SubWindow::kRoom))
    rooms->Show(platform::ShowMode::kShow);
}

// Runs the button's action before returning; one that opens a modal dialog returns only after the
// dialog has closed.
void CLobbyBankHost::PressLobbyButton(int id) {
  lobby_.OnBtnClick(id);
}

std::string CLobbyBankHost::ConfigText(const std::string& section, const std::string& key) const {
  // Joined without a separator, so the program folder must end with one.
  return IniGetString(section, key, lobby_.ProgramFolder() + "config.ini");
}

void CLobbyBankHost::OpenLink(const std::string& url) {
  lobby_.OpenLink(url);
}

std::string CLobbyBankHost::MainSkinFolder() const {
  return lobby_.SkinRoot();
}

}  // namespace lobby
