#include "companions/replay_host.h"

#include <climits>
#include <utility>

#include "companions/file_info.h"
#include "companions/recording_file.h"
#include "companions/stowkeep_messages.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/text/gbk_text.h"

namespace companions {

CReplayHost::CReplayHost(Setup setup)
    : setup_(std::move(setup)), waitScreen_(setup_.programFolder) {}

CReplayHost::~CReplayHost() {
  EndGame();
}

void CReplayHost::StartReplay(const std::string& path) {
  waitScreen_.Show(kLoadingCaption);
  setup_.view.ShowBrowseView(false);
  RecordingImage image;
  switch (ReadRecordingFile(path, &image)) {
    case RecordingRead::kUnreadable:
      setup_.prompts.ShowMessage(kOpenFailed);
      Abandon();
      break;
    case RecordingRead::kDamaged:
      setup_.prompts.ShowMessage(kDamagedRecording);
      Abandon();
      break;
    case RecordingRead::kOk:
      if (!Load(image))
        Abandon();
      break;
  }
  waitScreen_.Hide();
}

bool CReplayHost::Load(const RecordingImage& image) {
  const lobby::game::ReplayFile& header = image.file;
  const size_t length = header.data.size();
  // The key names the module's folder and file: one plain name, or no module at all.
  if (!Utility::IsPlainPathComponent(header.gameKey) || length > size_t(INT32_MAX)) {
    setup_.prompts.ShowMessage(kGameLoadFailed);
    return false;
  }
  // The program folder is GBK; the loader wants the name as it stands on disk.
  module_ = platform::Module::Load(platform::ResolvePath(
      setup_.programFolder + "games/" + header.gameKey + "/" + header.gameKey + ".so"));
  if (!module_.IsLoaded()) {
    setup_.prompts.ShowMessage(kGameLoadFailed);
    return false;
  }
  create_ = reinterpret_cast<lobby::game::CreateGameWndFn>(
      module_.Symbol(lobby::game::kCreateGameWndName));
  destroy_ = reinterpret_cast<lobby::game::DestroyGameWndFn>(
      module_.Symbol(lobby::game::kDestroyGameWndName));
  if (!create_)
    setup_.prompts.ShowMessage(kNoCreateExport);
  if (!destroy_)
    setup_.prompts.ShowMessage(kNoDestroyExport);
  if (!create_ || !destroy_)
    return false;
  game_ = create_(&setup_.window, this);
  if (!game_)
    return false;
  lobby::RoomInfo room;
  room.roomtype = header.roomType;
  game_->Init(0, room, 1);
  game_->SetSeat(0, header.seat, 0);
  game_->SetRect(kReplayArea);
  game_->PlayRecording(image.bytes.data(), header.data.data(), int32_t(length));
  return true;
}

void CReplayHost::Abandon() {
  // As the module's own leaving: the replay ends after this call, never inside it.
  platform::PostMessage(setup_.window.Handle(), WM_REPLAY_END);
}

void CReplayHost::StopReplay() {
  setup_.sound.FreeGroup(0);
  setup_.view.ShowBrowseView(true);
  EndGame();
}

void CReplayHost::EndGame() {
  if (!module_.IsLoaded())
    return;
  if (game_)
    destroy_(std::exchange(game_, nullptr));
  create_ = nullptr;
  destroy_ = nullptr;
  module_ = platform::Module();
}

// ---- the module's host ---------------------------------------------------------------------

void CReplayHost::OnGameReady() {
  // The game is on the screen already: the wait screen went when the recording was handed
  // over.
}

int CReplayHost::LeaveGame(bool) {
  // Asked or not, leaving ends the replay; nobody else is at the table to ask.
  Abandon();
  return 0;
}

void CReplayHost::SendReady() {
  // A replay has no game server to be ready for.
}

void CReplayHost::SendGameData(int32_t, const void*) {
  // Nor one to send a move to.
}

void CReplayHost::PlaySoundFile(const std::string& path) {
  setup_.sound.PlayFile(path);
}

void CReplayHost::PlaySoundGroup(const std::list<std::string>& paths) {
  setup_.sound.PlayRandom(0, {paths.begin(), paths.end()});
}

void CReplayHost::FlashWindow() {
  setup_.window.RequestAttention();
}

void CReplayHost::ShowBtnDlg(bool) {
  // The save manager has no game buttons, chat, prop menu, bank or game dialog to show.
}

void CReplayHost::ShowChatDlg(bool, int32_t) {
  // (see ShowBtnDlg)
}

void CReplayHost::AddChatText(std::string, platform::ColorRef) {
  // No chat to add the line to: it goes with the call.
}

void CReplayHost::ShowPropMenu(int32_t, int32_t, bool) {
  // (see ShowBtnDlg)
}

void CReplayHost::ShowBankDlg(bool) {
  // (see ShowBtnDlg)
}

void CReplayHost::ShowGameDlg(bool) {
  // (see ShowBtnDlg)
}

bool CReplayHost::IsFeeChecked() {
  // A replay costs no fee.
  return false;
}

void CReplayHost::BuyQuickItem(int32_t) {
  // Nothing can be bought without a lobby server.
}

void CReplayHost::NotifyLobbyRoom() {
  // There is no room to tell.
}

}  // namespace companions
