#include "lobby/play/game_windows.h"

#include <memory>
#include <vector>

#include "lobby/account/user_settings.h"
#include "lobby/core/caches.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/ui_messages.h"
#include "lobby/play/play_host.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/game_dlg.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/files/ini_profile.h"
#include "utility/sound_player.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr int32_t kGameBoxFace = 1;
constexpr char kGameWindowFailed[] = "游戏加载失败！";

}  // namespace

void CGameWindows::StartGame(int32_t roomId) {
  ui_.Assert();
  // 1.-2.
  host_.Main().ShowWaitScreen(true, "正在启动游戏，请稍候");
  owed_.erase(roomId);
  starting_.insert(roomId);
  const bool built = BuildGame(roomId);
  // A game that did not load (no module, or the module declined) never says it has: the
  // wait for it ends now. One that loaded has mostly said so within its load.
  IGameDlg* dlg = built ? host_.Core().store.FindGameDlg(roomId) : nullptr;
  if (starting_.count(roomId) != 0 && (!dlg || !dlg->GameObject())) {
    starting_.erase(roomId);
    EndWaitScreen();
  }
  if (!built)
    ShowNotice(kGameWindowFailed, 0);
}

void CGameWindows::StartGameLater(int32_t roomId) {
  ui_.Assert();
  owed_[roomId] = ++entries_;
}

void CGameWindows::StartAfterPaint(int32_t roomId) {
  ui_.Assert();
  auto owed = owed_.find(roomId);
  if (owed == owed_.end())
    return;
  // Posted rather than started here: the table list's handler has only laid the tables out,
  // and the game's start would hold back their first paint.
  const uint64_t entry = owed->second;
  platform::PostTask(host_.Window().Handle(),
                     [this, roomId, entry] { StartOwedGame(roomId, entry); });
}

void CGameWindows::StartOwedGame(int32_t roomId, uint64_t entry) {
  if (!Owes(roomId, entry))
    return;
  // Posted tasks go before painting: the tables are painted and put on the screen now.
  host_.Window().UpdateNow();
  platform::MessageQueue::Current().PresentNow();
  // Painting may have run anything; the room may be left since.
  if (Owes(roomId, entry))
    StartGame(roomId);
}

bool CGameWindows::Owes(int32_t roomId, uint64_t entry) const {
  auto owed = owed_.find(roomId);
  return owed != owed_.end() && owed->second == entry;
}

IGameDlg* CGameWindows::NeedGame(int32_t roomId) {
  ui_.Assert();
  // Out of the owed rooms first: whatever the build runs finds the window under construction in
  // the store (or none), never a second build. A window already there stays the room's one.
  // A late build shows no wait screen, so it ends none: the one up may be another room's.
  if (owed_.erase(roomId) != 0 && !host_.Core().store.FindGameDlg(roomId) && !BuildGame(roomId))
    ShowNotice(kGameWindowFailed, 0);
  return host_.Core().store.FindGameDlg(roomId);
}

void CGameWindows::CloseGame(int32_t roomId) {
  ui_.Assert();
  owed_.erase(roomId);
  // A game closed before it reported its load never will: its wait screen ends now.
  if (starting_.erase(roomId) != 0)
    EndWaitScreen();
  host_.Core().store.CloseRoomGame(roomId);
}

void CGameWindows::CloseAll() {
  ui_.Assert();
  owed_.clear();
  starting_.clear();
  host_.Core().store.DestroyGameDlgs();
}

bool CGameWindows::BuildGame(int32_t roomId) {
  // The window and its parts ask the game's few skin files for some hundred keys: each
  // file is read once for the whole build.
  IniReadBatch skinFiles;
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  // 3.-4. The window enters the map before it is built, as the game may look it up.
  std::unique_ptr<game::CGameDlg> owned =
      makeDlg_ ? makeDlg_(roomId, *this) : std::make_unique<game::CGameDlg>(roomId, *this);
  game::CGameDlg* dlg = owned.get();
  host_.Core().store.AddGameDlg(roomId, std::move(owned));
  // 5.
  const std::string folder = host_.ProgramFolder() + "games/" + room.gamekey + "/";
  const std::string cutPath =
      UserSettings::ReadSetOptions(
          UserSettings::FilePath(host_.ProgramFolder(), host_.Core().session.account))
          .cutPath;
  if (!dlg->Init(folder + "dlg/", room.roomtype, host_.SkinRoot(), cutPath)) {
    host_.Core().store.CloseRoomGame(roomId);
    return false;
  }
  dlg->CenterOn(&host_.Window());
  // 6.
  dlg->LoadGame(room, GetGameDll(room.gamekey), host_.Core().session.Key());
  // 7.
  dlg->SetTitle(FormatString("%s - %s", room.gamename.c_str(), room.roomname.c_str()));
  // 8.
  if (room.roomtype == 0) {
    if (IGameWnd* game = dlg->GameObject()) {
      game->SetSeat(0, 0, 0);
      game->Show(true);
      dlg->ShowGameWindow();
    }
  }
  return true;
}

int CGameWindows::RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) {
  // The box needs its window: an owed one is built for it.
  auto* dlg = dynamic_cast<game::CGameDlg*>(NeedGame(roomId));
  if (!dlg)
    return -1;
  CModelMsgBoxDlg box(dlg);
  box.SetContent(host_.SkinRoot() + "msgbox/", kGameBoxFace, buttons, text);
  return box.DoModal();
}

const RoomInfo* CGameWindows::CurrentRoom(int32_t roomId) {
  if (!host_.Core().store.HasRoomInfo(roomId))
    return nullptr;
  current_ = host_.Core().store.GetRoomInfo(roomId);
  return &current_;
}

void CGameWindows::EndWaitScreen() {
  host_.Main().ShowWaitScreen(false, {});
}

void CGameWindows::RequestGameLoaded(int32_t roomId) {
  starting_.erase(roomId);
  host_.Core().requests.RequestLeaveRoom(roomId);
}

void CGameWindows::RequestTableOper(int32_t roomId) {
  host_.Core().requests.RequestTableOper(roomId);
}

void CGameWindows::RequestGameMsg(int32_t roomId, int32_t length, const void* data) {
  host_.Core().requests.RequestGameMsg(roomId, length, data);
}

void CGameWindows::RequestSitDown(int32_t roomId, int32_t table, int32_t seat) {
  SeatRequest request;
  request.table = table;
  request.seat = seat;
  host_.Core().requests.RequestSitDown(roomId, request);
}

void CGameWindows::PostRoomState(int32_t roomId, int32_t state) {
  platform::PostMessage(host_.Window().Handle(), WM_LOBBY_ROOMSTATE,
                        static_cast<platform::WParam>(roomId),
                        static_cast<platform::LParam>(state));
}

void CGameWindows::RequestBuyItem(int32_t item, int32_t quantity) {
  host_.Core().requests.RequestBuyItem(item, static_cast<int16_t>(quantity), 0, 0);
}

void CGameWindows::NotifyLobbyRoom(int32_t roomId) {
  host_.Core().requests.RequestNotifyLobbyRoom(roomId);
}

void CGameWindows::RequestChatMsg(int32_t roomId, int32_t kind, int32_t number,
                                  const std::string& text) {
  const CSession& s = host_.Core().session;
  host_.Core().requests.RequestChatMsg(roomId, kind, s.Nickname(), number, text, s.areaId, s.userId,
                                       0, 0);
}

void CGameWindows::RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t keyLow,
                                      int32_t keyHigh) {
  host_.Core().requests.RequestRoomUseProp(roomId, propId, keyHigh, keyLow, 0);
}

void CGameWindows::AskLeave(int32_t roomId, int32_t kind, const std::string& text) {
  host_.Main().ShowNotice({kind, roomId, 0, kMsgBtnOk | kMsgBtnCancel, text});
}

void CGameWindows::ShowNotice(const std::string& text, int32_t face) {
  host_.Main().ShowNotice({kNoticePlain, 0, face, kMsgBtnOk, text});
}

std::optional<int32_t> CGameWindows::BagPropCount(int32_t propId) {
  IBagView* bag = host_.Core().views.bag;
  if (!bag)
    return std::nullopt;
  return bag->PropCount(propId);
}

UserInfo CGameWindows::LocalPlayer(int32_t roomId) {
  return host_.Core().store.GetRoomPlayer(roomId, host_.Core().session.Key());
}

UserInfo CGameWindows::RoomPlayer(int32_t roomId, int64_t key) {
  return host_.Core().store.GetRoomPlayer(roomId, key);
}

int64_t CGameWindows::LocalKey() {
  return host_.Core().session.Key();
}

bool CGameWindows::VipExpired() {
  return host_.VipExpired();
}

void CGameWindows::RequestPlayerAct(int32_t roomId, int32_t action, int64_t key) {
  host_.Core().requests.RequestPlayerAct(roomId, action, int32_t(uint64_t(key) >> 32),
                                         int32_t(uint32_t(key)), 0);
}

bool CGameWindows::SmallLayout() {
  return host_.SmallLayout();
}

std::string CGameWindows::ProgramFolder() {
  return host_.ProgramFolder();
}

ISettingsHost* CGameWindows::SettingsHost() {
  return host_.SettingsHost();
}

IGameBankHost* CGameWindows::BankHost() {
  return host_.BankHost();
}

IPropHost* CGameWindows::PropHost() {
  return host_.PropHost();
}

std::vector<GoodsInfo> CGameWindows::ShopGoods() {
  return host_.ShopGoods();
}

bool CGameWindows::PlaySoundFile(const std::string& path) {
  if (!host_.SoundPlayerRuns())
    return false;
  Sound_PlayFile(path);
  return true;
}

bool CGameWindows::PlaySoundGroup(int32_t groupId, const std::list<std::string>& paths) {
  if (!host_.SoundPlayerRuns())
    return false;
  Sound_PlayRandom(groupId, std::vector<std::string>(paths.begin(), paths.end()));
  return true;
}

bool CGameWindows::FreeSoundGroup(int32_t groupId) {
  if (!host_.SoundPlayerRuns())
    return false;
  Sound_FreeGroup(groupId);
  return true;
}

}  // namespace lobby
