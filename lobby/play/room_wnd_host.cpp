/*
 * Serves the room windows without keeping game data of its own: classes and rooms are read from
 * the store through host_ at each call and converted to the records those windows use. In the
 * other direction it pushes the game list into the carousel and the hot-games panel, and match
 * updates into the room list. The target windows are asked of host_ each time because they may not
 * exist; such calls then do nothing or return an empty value. Connecting to a room goes through
 * road_, while notices and links go to the main window.
 */
#include "lobby/play/room_wnd_host.h"

#include "lobby/core/caches.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/ui_messages.h"
#include "lobby/play/play_host.h"
#include "lobby/play/room_road.h"
#include "lobby/play/store_records.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_program_start.h"
#include "lobby/room/hot_game_wnd.h"
#include "lobby/room/room_entry.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

constexpr int32_t kHotClass = 2;
// The notice kind whose answer brings the room window back to its carousel.
constexpr int32_t kNoticeGameStart = 25;

}  // namespace

// The two steps are independent: hot games reach their panel even when FillCarousel returns early
// for want of a carousel. A class of type 2 appears in both places, since FillCarousel does not
// filter by type.
void CRoomWndHost::FillClasses() {
  FillCarousel();
  for (const GameInfo& game : host_.Core().store.GetGameInfos())
    if (game.type == kHotClass)
      AddHotGame(game.id, game.classname);
}

void CRoomWndHost::FillCarousel() {
  CRoomWnd* rooms = host_.RoomWnd();
  if (!rooms || !rooms->Carousel())
    return;
  const CGameStore& store = host_.Core().store;
  std::vector<RoomClass> classes;
  for (const GameInfo& game : store.GetGameInfos()) {
    classes.push_back(RoomClassOf(game));
    // RoomClassOf leaves pictureFile unset because the path depends on the current skin root as
    // well as on the game. This is why the whole list has to be built again after a skin switch.
    classes.back().pictureFile = store.ClassPictureFile(game, host_.SkinRoot());
  }
  rooms->Carousel()->SetGames(classes);
}

RoomClass CRoomWndHost::GetGameInfo(int32_t classId) {
  return RoomClassOf(host_.Core().store.GetGameInfo(classId));
}

std::vector<RoomRecord> CRoomWndHost::GetGameRooms(int32_t classId) {
  std::vector<RoomRecord> rooms;
  // One store lookup per id, so the records follow the order of the ids, and a class without room
  // ids gives an empty list.
  for (int32_t id : host_.Core().store.GetGameRoomIds(classId))
    rooms.push_back(RoomRecordOf(host_.Core().store.GetRoomInfo(id)));
  return rooms;
}

ModuleCheck CRoomWndHost::CheckModule(const std::string& name, const std::string& key) {
  return CheckGameModule(host_.UpdateClient(), name, key);
}

void CRoomWndHost::ShowNotice(const std::string& text) {
  host_.Main().ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, text});
}

void CRoomWndHost::ShowLuckyWheel() {
  if (host_.LuckyWheelOpen())
    host_.ShowWheelPanel();
}

pid_t CRoomWndHost::StartGameProgram(const RoomClass& game, platform::WindowHandle roomWindow) {
  // An empty launch means that no start command could be built. It gives the same result as a
  // failed start, 0, so the caller has one value to test.
  const auto launch = game::BuildGameProgramLaunch(
      host_.ProgramFolder(), game.gamekey, game.srvinfo, roomWindow, host_.Window().Handle());
  const pid_t program = launch ? game::StartGameProgram(*launch) : 0;
  // 0 stands for "no program" and must not enter the store's record of started programs.
  if (program != 0)
    host_.Core().store.NoteStartedGameProgram(program, game.gamekey);
  return program;
}

void CRoomWndHost::ShowGameStartFailure() {
  host_.Main().ShowNotice({kNoticeGameStart, 0, 1, kMsgBtnOk, "游戏开启失败!"});
}

void CRoomWndHost::RequestMatchList(const std::vector<int32_t>& itemIds) {
  host_.Core().requests.RequestMatchList(1, itemIds);
}

void CRoomWndHost::OpenLink(const std::string& url) {
  host_.Main().OpenLink(url);
}

void CRoomWndHost::ConnectGameSvr(int32_t roomId) {
  road_.ConnectGameSvr(roomId);
}

std::string CRoomWndHost::LoadText(int32_t online, int32_t total) {
  return GetLoadText(online, total);
}

bool CRoomWndHost::LobbyQuvo() {
  return host_.Core().store.Config().quvo;
}

void CRoomWndHost::AddHotGame(int32_t classId, const std::string& name) {
  if (CHotGameWnd* hot = host_.HotGameWnd()) {
    hot->AddGame(classId, name);
    // Shown without activation, so that a game joining the list does not take the keyboard from
    // the window in use. FillClasses comes through here once per hot game.
    hot->Show(platform::ShowMode::kShowNoActivate);
  }
}

void CRoomWndHost::MarkClassUpdated(const std::string& gameKey) {
  if (CRoomWnd* rooms = host_.RoomWnd(); rooms && rooms->Carousel())
    rooms->Carousel()->MarkUpdated(gameKey);
}

// ---- the match rows ----

RoomInfo CRoomWndHost::GetMatchInfo(int32_t roomId) {
  return host_.Core().store.GetRoomInfo(roomId);
}

void CRoomWndHost::PostMatchState(int32_t roomId, int32_t bits) {
  // Posted, not sent: the call returns before the main window has acted on the state, so the
  // caller must not count on the change being made yet.
  platform::PostMessage(host_.Window().Handle(), WM_LOBBY_ROOMSTATE,
                        static_cast<platform::WParam>(roomId), bits);
}

CRoomShowWnd* CRoomWndHost::RoomList() {
  CRoomWnd* rooms = host_.RoomWnd();
  return rooms ? rooms->RoomList() : nullptr;
}

CRoomShowWnd* CRoomWndHost::MadeRoomList() {
  CRoomWnd* rooms = host_.RoomWnd();
  return rooms ? rooms->MadeRoomList() : nullptr;
}

void CRoomWndHost::SetIdsFetching(const std::vector<int32_t>& ids) {
  // The ids go through RoomList, which may make the list, while the row updates below use
  // MadeRoomList and are dropped when there is no list to hold the rows.
  if (CRoomShowWnd* list = RoomList())
    list->SetMatchItems(ids);
}

std::vector<int32_t> CRoomWndHost::GetItemIds() {
  CRoomShowWnd* list = MadeRoomList();
  return list ? list->MatchItemIds() : std::vector<int32_t>{};
}

int CRoomWndHost::ViewMode() {
  CRoomWnd* rooms = host_.RoomWnd();
  // 0 is also the answer when there is no room window.
  return rooms ? rooms->ViewMode() : 0;
}

void CRoomWndHost::UpdateMatchRow(const std::string& title, int32_t kind, int32_t itemId,
                                  bool hot) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->UpdateMatchRow(title, kind, itemId, hot);
}

void CRoomWndHost::UpdateMatchRowText(const std::string& text, int32_t kind, int32_t itemId,
                                      int32_t roomId, int32_t state, bool hot) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->UpdateMatchRowText(text, kind, itemId, roomId, state, hot);
}

void CRoomWndHost::UpdateMatchRowInfo(const std::string& text, int32_t kind, int32_t itemId,
                                      int32_t roomId, int32_t state, bool hot) {
  // Differs from UpdateMatchRowText only in the extra last argument, true; keep the order of the
  // other arguments the same in both.
  if (CRoomShowWnd* list = MadeRoomList())
    list->UpdateMatchRowText(text, kind, itemId, roomId, state, hot, true);
}

void CRoomWndHost::UpdateMatchStatus(int32_t roomId, int32_t state) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->UpdateMatchStatus(roomId, state);
}

void CRoomWndHost::SetItemCountText(const std::string& text, int32_t roomId) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->SetItemCountText(text, roomId);
}

void CRoomWndHost::HideSignUpCard(int32_t roomId) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->HideSignUpCard(roomId);
}

void CRoomWndHost::ClearMatchList() {
  if (CRoomShowWnd* list = MadeRoomList())
    list->ClearMatchInstances();
}

void CRoomWndHost::RemoveMatchItem(int32_t roomId) {
  if (CRoomShowWnd* list = MadeRoomList())
    list->RemoveMatchItem(roomId);
}

void CRoomWndHost::RelayoutMatchList() {
  if (CRoomShowWnd* list = MadeRoomList())
    list->InvalidateAll();
}

void CRoomWndHost::Rebuild() {
  // The rows' count texts are drawn from the store when painted.
  RelayoutMatchList();
}

void CRoomWndHost::EnterMatchView(const RoomInfo& item) {
  // The match arrives as the store's RoomInfo, so it is converted here, and its class is looked up
  // by gameid through GetGameInfo. That class record carries no pictureFile, which only
  // FillCarousel fills in.
  if (CRoomWnd* rooms = host_.RoomWnd())
    rooms->EnterGame(2, RoomRecordOf(item), GetGameInfo(item.gameid));
}

}  // namespace lobby
