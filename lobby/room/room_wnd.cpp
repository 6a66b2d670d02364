#include "lobby/room/room_wnd.h"

#include <algorithm>

#include "games/sdk/exe_game_msg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_exe_wnd.h"
#include "lobby/room/table_wnd.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::Rect;

namespace {

// The refresh timer after a game program's game over.
constexpr uint32_t kExeRefreshTimer = 1014;
constexpr uint32_t kExeRefreshMs = 1000;
constexpr Rect kCaptionRect{315, 9, 575, 39};

// The room list's two groups, by room type; other types are not listed.
const char* GroupOf(int32_t roomType) {
  if (roomType == 1)
    return "防作弊房间";
  if (roomType == 2 || roomType == 3)
    return "普通坐桌房间";
  return nullptr;
}

}  // namespace

// ---- the room list ------------------------------------------------------------------

CRoomShowWnd::CRoomShowWnd() {
  SetBackground("bkg_room.png");
}

bool CRoomShowWnd::Init(platform::Window* roomWnd, IRoomWndHost* host,
                        const std::string& skinFolder, bool small, bool redSkin) {
  roomWnd_ = roomWnd;
  host_ = host;
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(roomWnd, Rect{}, 1082, "CRoomShowWnd"))
    return false;
  if (const Utility::Picture* b = Background())
    SetSize(b->surface.GetSize());
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnBack, skinFolder + "btn_back.png", 14, 19, true, 0, false);
  buttons_->AddBtn(kBtnRule, skinFolder + "btn_rule.png", 835, 19, true, 0, false);
  for (int i = 0; i < kMaxIcons; ++i) {
    const int x = small ? 16 + (i % 4) * 160 : 98 + (i % 4) * 190;
    const int y = small ? 68 + (i / 4) * 224 : 72 + (i / 4) * 260;
    buttons_->AddBtn(kBtnFirstRoom + i, skinFolder + "../common/btn_roomtemp.png", x, y, true, 0,
                     false);
  }
  SetParts({buttons_.get()});
  captionFont_ = Utility::CreateFontFromSpec("微软雅黑,30,1");
  captionColour_ = redSkin ? 0x00FFFF : 0xFFFFFF;
  return true;
}

void CRoomShowWnd::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate(kCaptionRect, false);
}

void CRoomShowWnd::SetRoomIcons(int count, const std::string& gameKey,
                                const std::string& programFolder, bool large) {
  for (int i = 0; i < kMaxIcons; ++i)
    buttons_->ShowBtn(kBtnFirstRoom + i, false);
  const std::string folder = programFolder + "games/" + gameKey + "/room/";
  const char* name = large ? "Lroom_" : "room_";
  for (int i = 0; i < std::min(count, static_cast<int>(kMaxIcons)); ++i) {
    std::string picture = FormatString("%s%s%d.png", folder.c_str(), name, i);
    if (!platform::PathExists(picture))
      picture = FormatString("%s%s0.png", folder.c_str(), name);
    buttons_->SetBtnImage(kBtnFirstRoom + i, picture);
    buttons_->ShowBtn(kBtnFirstRoom + i, true);
  }
}

void CRoomShowWnd::OnBtnClick(int id) {
  if (id == kBtnBack) {
    if (roomWnd_)
      platform::PostMessage(roomWnd_->Handle(), WM_BACK_TO_GAMES);
  } else if (id == kBtnRule) {
    if (host_ && !ruleLink_.empty())
      host_->OpenLink(ruleLink_);
  } else if (id >= kBtnFirstRoom && id < kBtnFirstRoom + kMaxIcons) {
    const size_t i = static_cast<size_t>(id - kBtnFirstRoom);
    // No update check here: the class's click made it.
    if (host_ && i < roomIds_.size())
      host_->ConnectGameSvr(roomIds_[i]);
  }
}

void CRoomShowWnd::SetItemCountText(const std::string& text, int32_t roomId) {
  for (Row& row : rows_) {
    if (row.roomId == roomId) {
      row.text = text;
      InvalidateAll();
    }
  }
}

void CRoomShowWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (!caption_.empty())
    Utility::DrawOutlinedText(dc, captionFont_, platform::kTextCenter, caption_, captionColour_, 0,
                              kCaptionRect);
}

// ---- the room window ----------------------------------------------------------------

CRoomWnd::CRoomWnd() {
  SetBackground("bkg.png");
}
CRoomWnd::~CRoomWnd() = default;

bool CRoomWnd::Init(platform::Window* mainWnd, IRoomWndHost* host, ITableHost* tables,
                    const std::string& skinFolder, const std::string& programFolder, bool small,
                    bool redSkin, int64_t ownKey) {
  host_ = host;
  tableHost_ = tables;
  programFolder_ = programFolder;
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(mainWnd, Rect{}, 1079, "CRoomWnd"))
    return false;
  if (const Utility::Picture* b = Background())
    SetSize(b->surface.GetSize());
  mode_ = 0;
  carousel_ = std::make_unique<CClassShowWnd>();
  carousel_->Init(this, skinFolder, redSkin ? 0x24273B : 0xAF7900, small);
  carousel_->Show(platform::ShowMode::kShowNoActivate);
  rooms_ = std::make_unique<CRoomShowWnd>();
  rooms_->Init(this, host, skinFolder, small, redSkin);
  tables_ = std::make_unique<CTableWnd>();
  tables_->Init(this, tables, skinFolder, small, redSkin, ownKey);
  if (!program_) {
    program_ = std::make_unique<CRoomExeWnd>();
    if (!program_->Init(this, skinFolder, small))
      program_.reset();
  }
  if (game::ExeGameHost* exe = host ? host->ExeGame() : nullptr; exe && !exeChannel_)
    exeChannel_ = std::make_unique<game::ExeGameChannel>(*exe);
  return true;
}

void CRoomWnd::Reload(const std::string& skinFolder, bool redSkin) {
  ReloadSkin(skinFolder);
  carousel_->Reload(skinFolder, redSkin ? 0x24273B : 0x482716);
  rooms_->ReloadSkin(skinFolder);
  tables_->Reload(skinFolder, redSkin);
}

void CRoomWnd::EnterGame(int mode, const RoomRecord& room, const RoomClass& game) {
  mode_ = mode;
  carousel_->Show(mode == 0 ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  if (mode == 1 && game.id != 0) {
    rooms_->ClearRows();
    rooms_->SetCaption(game.classname);
    rooms_->SetRoomIcons(game.roomnum, game.gamekey, programFolder_,
                         game.gamekey == "quvo" && !host_->LobbyQuvo());
    rooms_->SetRuleLink(game.rulelink);
    std::vector<int32_t> ids;
    for (const RoomRecord& r : host_->GetGameRooms(game.id)) {
      ids.push_back(r.roomid);
      if (const char* group = GroupOf(r.roomtype))
        rooms_->AddRow({group,
                        r.roomname + "#" + r.ratio + "#" + host_->LoadText(r.online, r.total),
                        r.roomid});
    }
    rooms_->SetRoomIds(std::move(ids));
  } else if (mode == 2) {
    rooms_->SetCaption(game.classname);
  }
  rooms_->Show(mode == 1 || mode == 2 ? platform::ShowMode::kShowNoActivate
                                      : platform::ShowMode::kHide);
  if (mode == 3) {
    CRoomWnd2D& view = *tables_->View2D();
    tables_->SetCaption(room.roomname);
    view.SetRoom(room.tablenum, room.roomtype, room.roomid, room.playernum);
    view.LoadRoomConfig(programFolder_, room.gamekey);
    view.Show(platform::ShowMode::kShowNoActivate);
    tables_->Show(platform::ShowMode::kShowNoActivate);
  } else {
    tables_->Show(platform::ShowMode::kHide);
    tables_->View2D()->ClearRoomId();
  }
  if (game.type == kSeparateProgramClass) {
    const pid_t program = host_->StartGameProgram(game, Handle());
    if (program == 0) {
      host_->ShowGameStartFailure();
      return;
    }
    if (exeChannel_)
      exeChannel_->ExpectProgram(uint32_t(program));
    if (program_)
      program_->ShowPage(game.activelink);
  }
}

bool CRoomWnd::HasExeGame() const {
  return exeChannel_ && exeChannel_->Partner() != platform::kNoWindow;
}

void CRoomWnd::OnGameClick(int32_t classId) {
  const RoomClass game = host_->GetGameInfo(classId);
  const ClassClickAction action = DecideClassClick(game);
  auto checked = [&] {
    const ModuleCheck check = host_->CheckModule(game.classname, game.gamekey);
    if (!check.text.empty())
      host_->ShowNotice(check.text);
    return check.go;
  };
  switch (action.kind) {
    case ClassClickAction::kNotice:
      host_->ShowNotice(action.text);
      break;
    case ClassClickAction::kCheckThenMatches:
      if (checked())
        host_->RequestMatchList(game.matchitemids);
      break;
    case ClassClickAction::kLuckyWheel:
      host_->ShowLuckyWheel();
      break;
    case ClassClickAction::kCheckThenRooms:
      if (checked())
        EnterGame(1, {}, game);
      break;
    case ClassClickAction::kOpenLink:
      host_->OpenLink(game.rulelink);
      break;
    case ClassClickAction::kNothing:
      break;
  }
}

void CRoomWnd::OnBackToGames() {
  EnterGame(0, {}, {});
  if (exeChannel_)
    exeChannel_->Detach();
}

void CRoomWnd::OnBackOneLevel() {
  if (mode_ == 3)
    EnterGame(1, {}, {});
  else if (mode_ == 2)
    EnterGame(0, {}, {});
}

void CRoomWnd::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  if (!shown && tableHost_)
    tableHost_->HideTablePassword();
}

void CRoomWnd::StartExeRefreshTimer() {
  SetTimer(kExeRefreshTimer, kExeRefreshMs);
}

void CRoomWnd::StopExeRefreshTimer() {
  KillTimer(kExeRefreshTimer);
}

void CRoomWnd::OnTimer(uint32_t id) {
  if (id == kExeRefreshTimer && exeChannel_)
    exeChannel_->OnRefreshTick();
  else
    controls::CSkinWnd::OnTimer(id);
}

platform::LResult CRoomWnd::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                       std::span<uint8_t> data) {
  if (tag == game::EXEGAME_COPYDATA_TAG && exeChannel_)
    return exeChannel_->OnCopyData(sender, tag, data);
  return controls::CSkinWnd::OnCopyData(sender, tag, data);
}

platform::LResult CRoomWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam) {
  if (id == WM_GAME_CLICK)
    OnGameClick(static_cast<int32_t>(w));
  else if (id == WM_BACK_TO_GAMES)
    OnBackToGames();
  else if (id == WM_ROOM_BACK)
    OnBackOneLevel();
  return 0;
}

}  // namespace lobby
