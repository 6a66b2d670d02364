#include "lobby/room/room_wnd.h"

#include <algorithm>

#include "games/sdk/exe_game_msg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_exe_wnd.h"
#include "lobby/room/room_warm_up.h"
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
// The room window's width in the small layout (the main window cuts it to 710 x 520).
constexpr int kSmallRoomWidth = 710;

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
  ForgetPicturesWhenHidden();
}

bool CRoomShowWnd::Init(platform::Window* roomWnd, IRoomWndHost* host,
                        const std::string& skinFolder, bool small, bool redSkin) {
  roomWnd_ = roomWnd;
  host_ = host;
  small_ = small;
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(roomWnd, Rect{}, 1082, "CRoomShowWnd"))
    return false;
  SizeToBackground();
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnBack, skinFolder + "btn_back.png", 14, 19, true, 0, false);
  buttons_->AddBtn(kBtnRule, skinFolder + "btn_rule.png", 835, 19, true, 0, false);
  // The small layout cuts the room window to 710 pixels, short of the rule button's place:
  // there it keeps the back button's margin from the right edge.
  if (small)
    buttons_->SetBtnPos(kBtnRule, kSmallRoomWidth - 14 - buttons_->GetBtnSize(kBtnRule).width, 19);
  for (int i = 0; i < kMaxIcons; ++i) {
    const int x = small ? 16 + (i % 4) * 160 : 98 + (i % 4) * 190;
    const int y = small ? 68 + (i / 4) * 224 : 72 + (i / 4) * 260;
    buttons_->AddBtn(kBtnFirstRoom + i, skinFolder + "../common/btn_roomtemp.png", x, y, true, 0,
                     false);
  }
  SetParts({buttons_.get()});
  captionFont_ = Utility::CreateFontFromSpec("微软雅黑,30,1");
  rowFont_ = Utility::CreateFontFromSpec("微软雅黑,20,0");
  captionColour_ = redSkin ? 0x00FFFF : 0xFFFFFF;
  if (!card_) {
    cardSkin_ = {skinFolder, redSkin};
    cardReskin_.reset();
  }
  return true;
}

CSignUpDlg* CRoomShowWnd::SignUpCard() {
  if (!card_ && host_) {
    card_ = std::make_unique<CSignUpDlg>(this, *host_);
    // Made as it would have been at the start, then given the skin switched to since, so
    // that it looks as a card made early and reloaded does (its reload pictures and colours).
    if (!card_->Create(cardSkin_.folder, cardSkin_.red))
      card_.reset();
    else if (cardReskin_)
      card_->ReloadSkin(cardReskin_->folder, cardReskin_->red);
  }
  return card_.get();
}

void CRoomShowWnd::ReskinSignUpCard(const std::string& skinFolder, bool redSkin) {
  if (card_)
    card_->ReloadSkin(skinFolder, redSkin);
  else
    cardReskin_ = SkinChoice{skinFolder, redSkin};
}

void CRoomShowWnd::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate(kCaptionRect, false);
}

void CRoomShowWnd::SetRoomIcons(int count, const std::string& gameKey,
                                const std::string& programFolder, bool large) {
  for (int i = 0; i < kMaxIcons; ++i)
    buttons_->ShowBtn(kBtnFirstRoom + i, false);
  const std::string folder = GameRoomFolder(programFolder, gameKey);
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
  for (MatchRow& row : matchRows_) {
    if (row.roomId == roomId) {
      row.text = text;
      InvalidateAll();
    }
  }
  if (CardShows(roomId))
    card_->SetMatchInfo();
}

void CRoomShowWnd::SetMatchItems(const std::vector<int32_t>& itemIds) {
  std::erase_if(matchRows_, [&](const MatchRow& row) {
    return std::find(itemIds.begin(), itemIds.end(), row.itemId) == itemIds.end();
  });
  for (int32_t id : itemIds) {
    const bool known = std::any_of(matchRows_.begin(), matchRows_.end(),
                                   [id](const MatchRow& row) { return row.itemId == id; });
    if (!known) {
      MatchRow row;
      row.itemId = id;
      matchRows_.push_back(row);
    }
  }
  InvalidateAll();
}

std::vector<int32_t> CRoomShowWnd::MatchItemIds() const {
  std::vector<int32_t> ids;
  for (const MatchRow& row : matchRows_)
    ids.push_back(row.itemId);
  return ids;
}

void CRoomShowWnd::UpdateMatchRow(const std::string& title, int32_t kind, int32_t itemId,
                                  bool hot) {
  for (MatchRow& row : matchRows_) {
    if (row.itemId == itemId) {
      row.title = title;
      row.kind = kind;
      row.hot = hot;
      InvalidateAll();
    }
  }
}

void CRoomShowWnd::UpdateMatchRowText(const std::string& text, int32_t kind, int32_t itemId,
                                      int32_t roomId, int32_t state, bool hot, bool oneLine) {
  for (MatchRow& row : matchRows_) {
    if (row.itemId == itemId) {
      if (oneLine)
        row.title.clear();
      row.text = text;
      row.kind = kind;
      row.roomId = roomId;
      row.state = state;
      row.hot = hot;
      InvalidateAll();
    }
  }
}

void CRoomShowWnd::UpdateMatchStatus(int32_t roomId, int32_t state) {
  for (MatchRow& row : matchRows_) {
    if (row.roomId == roomId) {
      row.state = state;
      InvalidateAll();
    }
  }
  if (CardShows(roomId))
    card_->UpdateButtons();
}

bool CRoomShowWnd::CardShows(int32_t roomId) const {
  return card_ && card_->IsShown() && card_->RoomId() == roomId;
}

void CRoomShowWnd::ShowSignUpCard(int32_t roomId) {
  CSignUpDlg* card = SignUpCard();
  if (!card)
    return;
  card->SetMatch(roomId);
  // Over the room window, which shows the list: the list's picture may be larger than the
  // room window lets it show (the small layout cuts it), and centred on the whole picture the
  // card would hang below the main window.
  card->CenterOn(roomWnd_ ? roomWnd_ : this);
  card->Show(platform::ShowMode::kShow);
}

void CRoomShowWnd::OpenMatchRow(int32_t roomId) {
  // The match's own game must be current before the player signs up for it: a missing or
  // old module starts its update (or its failure is told) instead of the card.
  if (host_) {
    const RoomInfo match = host_->GetMatchInfo(roomId);
    const ModuleCheck check = host_->CheckModule(match.gamename, match.gamekey);
    if (!check.text.empty())
      host_->ShowNotice(check.text);
    if (!check.go)
      return;
  }
  ShowSignUpCard(roomId);
}

void CRoomShowWnd::HideSignUpCard(int32_t roomId) {
  if (card_ && card_->RoomId() == roomId)
    card_->Show(platform::ShowMode::kHide);
}

void CRoomShowWnd::OnLButtonDown(const platform::MouseEvent& e) {
  controls::CSkinWnd::OnLButtonDown(e);
  if (IsOverHotPart())
    return;
  for (size_t i = 0; i < matchRows_.size(); ++i) {
    if (matchRows_[i].roomId != 0 && MatchRowRect(i).Contains(e.point)) {
      OpenMatchRow(matchRows_[i].roomId);
      return;
    }
  }
}

void CRoomShowWnd::RemoveMatchItem(int32_t roomId) {
  for (MatchRow& row : matchRows_) {
    if (row.roomId == roomId) {
      row.roomId = 0;
      row.state = 0;
      row.text.clear();
      InvalidateAll();
    }
  }
}

void CRoomShowWnd::ClearMatchInstances() {
  for (MatchRow& row : matchRows_) {
    row.roomId = 0;
    row.state = 0;
    row.text.clear();
  }
  InvalidateAll();
}

platform::Rect CRoomShowWnd::MatchRowRect(size_t index) const {
  const int top = 80 + static_cast<int>(index) * 44;
  return small_ ? Rect{16, top, kSmallRoomWidth - 16, top + 38} : Rect{60, top, 900, top + 38};
}

namespace {

// The word of a match row's state.
const char* MatchStateWord(int32_t state) {
  switch (state) {
    case 1:
      return "报名";
    case 2:
      return "免费报名";
    case 3:
      return "已报名";
    case 4:
      return "已开赛";
    default:
      return "未开始";
  }
}

}  // namespace

void CRoomShowWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (!caption_.empty())
    Utility::DrawOutlinedText(dc, captionFont_, platform::kTextCenter, caption_, captionColour_, 0,
                              kCaptionRect);
  for (size_t i = 0; i < matchRows_.size(); ++i) {
    const MatchRow& row = matchRows_[i];
    if (row.roomId == 0)
      continue;
    const Rect rect = MatchRowRect(i);
    dc.FillRect(rect, row.hot ? 0x3050A0 : 0x604020);
    // The row's fields, "#"-separated, in columns after the title.
    std::vector<std::string> fields;
    if (!row.title.empty())
      fields.push_back(row.title);
    for (size_t from = 0;;) {
      const size_t hash = row.text.find('#', from);
      fields.push_back(row.text.substr(from, hash == std::string::npos ? hash : hash - from));
      if (hash == std::string::npos)
        break;
      from = hash + 1;
    }
    const int columns[] = {rect.left + 12, rect.left + (small_ ? 230 : 300),
                           rect.left + (small_ ? 380 : 520), rect.left + (small_ ? 470 : 640)};
    for (size_t c = 0; c < fields.size() && c < 4; ++c) {
      const Rect cell{columns[c], rect.top, c + 1 < 4 ? columns[c + 1] - 8 : rect.right - 110,
                      rect.bottom};
      dc.DrawText(fields[c], rowFont_, cell,
                  platform::kTextLeft | platform::kTextVCenter | platform::kTextSingleLine,
                  0xFFFFFF);
    }
    const Rect word{rect.right - 100, rect.top, rect.right - 8, rect.bottom};
    dc.DrawText(MatchStateWord(row.state), rowFont_, word,
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                row.state == 1 || row.state == 2 ? 0x00FFFF : 0xC0C0C0);
  }
}

// ---- the room window ----------------------------------------------------------------

CRoomWnd::CRoomWnd() {
  SetBackground(kBackground);
}
CRoomWnd::~CRoomWnd() = default;

bool CRoomWnd::Init(platform::Window* mainWnd, IRoomWndHost* host, ITableHost* tables,
                    const std::string& skinFolder, const std::string& programFolder, bool small,
                    bool redSkin, int64_t ownKey) {
  host_ = host;
  tableHost_ = tables;
  programFolder_ = programFolder;
  small_ = small;
  madeSkin_ = {skinFolder, redSkin};
  reskin_.reset();
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(mainWnd, Rect{}, 1079, "CRoomWnd"))
    return false;
  // Sized from the picture file's header: what the room window shows is its views.
  SizeToBackground();
  mode_ = 0;
  carousel_ = std::make_unique<CClassShowWnd>();
  carousel_->Init(this, skinFolder, redSkin ? 0x24273B : 0xAF7900, small);
  carousel_->Show(platform::ShowMode::kShowNoActivate);
  rooms_.reset();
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

CRoomShowWnd* CRoomWnd::RoomList() {
  if (rooms_ || !IsCreated())
    return rooms_.get();
  auto list = std::make_unique<CRoomShowWnd>();
  if (!list->Init(this, host_, madeSkin_.folder, small_, madeSkin_.red))
    return nullptr;
  // Between the carousel and the table view, as when it was made with them.
  if (tables_)
    list->PlaceBelow(*tables_);
  if (reskin_) {
    list->ReloadSkin(reskin_->folder);
    list->ReskinSignUpCard(reskin_->folder, reskin_->red);
  }
  rooms_ = std::move(list);
  return rooms_.get();
}

void CRoomWnd::Reload(const std::string& skinFolder, bool redSkin) {
  ReloadSkin(skinFolder);
  carousel_->Reload(skinFolder, redSkin ? 0x24273B : 0x482716);
  reskin_ = SkinChoice{skinFolder, redSkin};
  if (rooms_) {
    rooms_->ReloadSkin(skinFolder);
    rooms_->ReskinSignUpCard(skinFolder, redSkin);
  }
  tables_->Reload(skinFolder, redSkin);
}

void CRoomWnd::EnterGame(int mode, const RoomRecord& room, const RoomClass& game) {
  mode_ = mode;
  carousel_->Show(mode == 0 ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  // The room list is made when it is first shown.
  CRoomShowWnd* rooms = mode == 1 || mode == 2 ? RoomList() : MadeRoomList();
  if (mode == 1 && game.id != 0 && rooms) {
    rooms->ClearRows();
    // The match class's rows are of its own view: a game class's rooms show none of them.
    rooms->SetMatchItems({});
    rooms->SetCaption(game.classname);
    rooms->SetRoomIcons(game.roomnum, game.gamekey, programFolder_,
                        game.gamekey == "quvo" && !host_->LobbyQuvo());
    rooms->SetRuleLink(game.rulelink);
    std::vector<int32_t> ids;
    for (const RoomRecord& r : host_->GetGameRooms(game.id)) {
      ids.push_back(r.roomid);
      if (const char* group = GroupOf(r.roomtype))
        rooms->AddRow({group, r.roomname + "#" + r.ratio + "#" + host_->LoadText(r.online, r.total),
                       r.roomid});
    }
    rooms->SetRoomIds(std::move(ids));
    // The player is one click from a room of the class: what its first entry would do cold
    // is done now, beside the list (kept when the same class is clicked again). A class of
    // its own program shows no tables.
    const std::string folder = GameRoomFolder(programFolder_, game.gamekey);
    if (game.type == kSeparateProgramClass)
      warmUp_.reset();
    else if (!warmUp_ || warmUp_->RoomFolder() != folder)
      warmUp_ = std::make_unique<CRoomWarmUp>(folder, tables_->View2D()->Renderer().Fonts(),
                                              std::vector<std::string>{tables_->BackgroundFile()},
                                              tables_->View2D()->Renderer().Heads());
  } else if (mode == 2 && rooms) {
    rooms->SetCaption(game.classname);
    rooms->SetRoomIcons(0, game.gamekey, programFolder_);
  }
  if (rooms)
    rooms->Show(mode == 1 || mode == 2 ? platform::ShowMode::kShowNoActivate
                                       : platform::ShowMode::kHide);
  if (mode == 3) {
    CRoomWnd2D& view = *tables_->View2D();
    tables_->SetCaption(room.roomname);
    view.SetRoom(room.tablenum, room.roomtype, room.roomid, room.playernum);
    view.LoadRoomConfig(programFolder_, room.gamekey);
    // The view holds the room's pictures now, and takes the heads scaled for its seats.
    if (warmUp_ && warmUp_->RoomFolder() == GameRoomFolder(programFolder_, room.gamekey))
      view.TakeScaledHeads(warmUp_->TakeScaledHeads());
    warmUp_.reset();
    view.Show(platform::ShowMode::kShowNoActivate);
    tables_->Show(platform::ShowMode::kShowNoActivate);
  } else {
    tables_->Show(platform::ShowMode::kHide);
    tables_->View2D()->ClearRoomId();
    // Away from the room list: nothing of its class is warmed any longer.
    if (mode != 1)
      warmUp_.reset();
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
  // Another content panel took the place of the room list: its pictures are not held for it.
  if (!shown)
    warmUp_.reset();
  // The carousel keeps its own shown state while the room window is hidden: it lets its
  // strip and pictures go with it.
  if (!shown && carousel_)
    carousel_->LetPicturesGo();
  if (!shown && tableHost_)
    tableHost_->HideTablePassword();
}

bool CRoomWnd::ViewHidesAll() const {
  const Rect all = ClientRect();
  const controls::CSkinWnd* views[] = {carousel_.get(), rooms_.get(), tables_.get()};
  for (const controls::CSkinWnd* view : views)
    if (view && view->IsShown() && view->RectInParent().Intersected(all) == all &&
        view->PaintsOpaque())
      return true;
  return false;
}

void CRoomWnd::OnPaint(platform::DeviceContext& dc) {
  // The carousel, the room list and the tables each cover the room window with a background
  // of their own: its background would be painted and decoded only to be painted over. It is
  // drawn, and held, only while it can be seen (a skin whose view lets it through).
  if (ViewHidesAll()) {
    ForgetPictures();
    return;
  }
  CSkinWnd::OnPaint(dc);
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
