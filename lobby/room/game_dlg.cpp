#include "lobby/room/game_dlg.h"

#include <algorithm>
#include <optional>

#include "lobby/core/caches.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_prop_menu.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "utility/draw/font_spec.h"
#include "utility/files/ini_profile.h"

namespace lobby::game {

namespace {

constexpr int32_t kChatNotice = 7;  // the window's own lines (screenshots, props)

bool IsBusy(const UserInfo& player) {
  const int32_t state = player.gameInfo.value[PlayerGameInfo::kState];
  return state == 4 || state == 6 || state == 11;
}

}  // namespace

CGameDlg::CGameDlg(int32_t roomId, GameLobbyPort& lobby)
    : roomId_(roomId), lobby_(lobby), callback_(roomId, lobby, *this), outMatch_(this, *this) {
  SetBackground("bkg.png");
  SetCaption(kWholeWindow);
  SetRoundCorners(5, 5);
}

CGameDlg::~CGameDlg() {
  host_.Destroy();
  // The room's sounds go with its window.
  lobby_.FreeSoundGroup(roomId_);
  Destroy();
}

bool CGameDlg::Init(const std::string& skinFolder, int32_t roomType, const std::string& imageFolder,
                    const std::string& shotFolder) {
  roomType_ = roomType;
  SetSkinFolder(skinFolder);
  const bool big = !lobby_.SmallLayout() && platform::PathExists(skinFolder + "config_big.ini");
  SetBackground(big ? "bkg_big.png" : "bkg.png");
  config_ = skinFolder + (big ? "config_big.ini" : "config.ini");
  platform::Window::CreateParams params;
  params.className = "GameDlg";
  const Utility::Picture* background = Background();
  params.rect = background ? platform::Rect{0, 0, background->Width() + 1, background->Height() + 1}
                           : platform::Rect{0, 0, 1024, 738};
  if (!Create(params))
    return false;
  const std::string& config = config_;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  struct Button {
    int id;
    const char* picture;
    const char* key;
  };
  static constexpr Button kButtons[] = {{kGameClose, "btn_cls.png", "btnclspt"},
                                        {kGameMinimise, "btn_min.png", "btnminpt"},
                                        {kGameScreenshot, "btn_cut.png", "btncutpt"},
                                        {kGameSettings, "btn_set.png", "btnsetpt"}};
  for (const Button& b : kButtons) {
    const platform::Point at = IniReadPoint("config", b.key, config);
    buttons_->AddBtn(b.id, skinFolder + b.picture, at.x, at.y, true, 0, false);
  }
  SetParts({buttons_.get()});
  shot_.Init(imageFolder, shotFolder, 80);
  bar_.Init(this, skinFolder);
  barOffset_ = IniReadPoint("btndlg", "btndlgpt", config);
  panel_.Init(this, skinFolder, roomType, lobby_.SmallLayout(), imageFolder);
  panelOffset_ = IniReadPoint("chatdlg", "chatdlgpt", config);
  CartoonListColors colors;
  colors.background = IniGetColor("cartoonlistdlg", "bkgcolor", config);
  colors.frame = IniGetColor("cartoonlistdlg", "shadowcolor", config);
  colors.hover = IniGetColor("cartoonlistdlg", "oncolor", config);
  colors.text = IniGetColor("cartoonlistdlg", "textcolor", config);
  props_.Init(this, imageFolder + "common/", colors,
              Utility::CreateFontFromSpec(IniGetString("cartoonlistdlg", "textfont", config)));
  outMatch_.Create(skinFolder, roomId_, imageFolder);
  // The settings dialog, drawn from the game's own skin.
  settings_ = std::make_unique<CSetDlg>(lobby_.SettingsHost());
  if (!settings_->Create(this) || !settings_->Init(skinFolder))
    settings_.reset();
  // The bank, drawn from the game's own skin.
  if (IGameBankHost* bank = lobby_.BankHost()) {
    bank_ = std::make_unique<CBankDlg>(*bank);
    if (!bank_->Create(this) || !bank_->Init(skinFolder, roomId_))
      bank_.reset();
  }
  return true;
}

GameLoad CGameDlg::LoadGame(const RoomInfo& room, void* module, int64_t userKey) {
  gameName_ = room.gamename;
  gameKey_ = room.gamekey;
  const platform::Rect rect = ParseGameRect(IniGetString("config", "gamewndrc", config_));
  const GameLoad result = host_.Load(module, this, &callback_, userKey, room, rect);
  const std::string failure = GameLoadFailureText(result);
  if (!failure.empty())
    lobby_.ShowNotice(failure);
  return result;
}

void CGameDlg::OnBtnClick(int id) {
  switch (id) {
    case kGameClose:
      AskToLeave();
      break;
    case kGameMinimise:
      // Restored from the task bar, or by a click on the player's own seat in the room.
      Show(platform::ShowMode::kMinimize);
      break;
    case kGameScreenshot: {
      const Utility::Picture* mark = shot_.Watermark();
      const platform::Rect client = ClientRect();
      const int x = client.Width() - (mark ? mark->Width() : 0) - 50;
      const int y = client.Height() - (mark ? mark->Height() : 0) - 50;
      const std::string path = shot_.Capture(gameName_, x, y, GetSurface(), client);
      if (!path.empty())
        AddChatLine(kChatNotice, "截图已保存为:\r" + path);
      break;
    }
    case kGameSettings:
      if (settings_) {
        // Over the game window and its panels, ready for the player.
        settings_->CenterOn(this);
        settings_->Show(platform::ShowMode::kShow);
        settings_->Activate();
      }
      break;
    default:
      break;
  }
}

void CGameDlg::LoadSettings() {
  if (settings_)
    settings_->LoadSettings();
}

bool CGameDlg::IsFeeChecked() {
  return settings_ && settings_->IsFeeChecked();
}

void CGameDlg::FlashCaption() {
  // Only a window the player is not looking at asks for attention.
  if (!IsActive())
    RequestAttention();
}

void CGameDlg::AddChatLine(int32_t kind, const std::string& text) {
  if (panel_.ChatText())
    panel_.ChatText()->AddMsg(text, GetChatColor(kind));
}

void CGameDlg::AddPlayer(const UserInfo& player) {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->AddPlayer(controls::MakePlayerKey(player.areaId, player.userId),
                    PlayerRowValue(player, roomType_), true, PlayerRowTexts(player, roomType_));
}

void CGameDlg::UpdatePlayer(const UserInfo& player) {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->UpdatePlayer(controls::MakePlayerKey(player.areaId, player.userId), true,
                       PlayerRowTexts(player, roomType_));
  if (IGameWnd* game = host_.Game())
    game->UpdatePlayer(player);
}

void CGameDlg::RemovePlayer(int64_t key) {
  host_.PlayerLeft(key);
  RemovePlayerRow(key);
}

void CGameDlg::RemovePlayerRow(int64_t key) {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->RemovePlayer(controls::MakePlayerKey(UserKeyHigh(key), UserKeyLow(key)));
}

void CGameDlg::SetGameRoomInfo(const RoomInfo& room) {
  if (IGameWnd* game = host_.Game())
    game->SetRoomInfo(room);
}

void CGameDlg::HideGame() {
  if (IGameWnd* game = host_.Game())
    game->Show(false);
}

void CGameDlg::ClearPlayerList() {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->Clear();
}

void CGameDlg::ClearChatText() {
  if (panel_.ChatText())
    panel_.ChatText()->Clear();
}

void CGameDlg::AddChatMsg(int32_t kind, const std::string& nickname, int32_t value,
                          const std::string& text, int32_t, int32_t, int32_t, int32_t) {
  if (const std::optional<std::string> line = ChatLine(kind, nickname, text))
    AddChatLine(kind, *line);
  IGameWnd* game = host_.Game();
  switch (kind) {
    case 0:
    case 2:
      if (game)
        game->OnChatText("系统消息", text);
      break;
    case 3:
    case 4:
      if (game)
        game->OnChatText(nickname, text);
      break;
    case 8:
      // The quick phrase's sound, from the program folder beside the game's skin.
      callback_.PlaySoundFile(SkinFolder() + "../sound/pun/" + std::to_string(value) + ".mp3");
      break;
    case 12:
      if (game)
        game->OnTableChat(kind, text);
      break;
    default:
      break;
  }
}

void CGameDlg::OnPlayerItem(int64_t actorKey, int64_t targetKey, int32_t propId) {
  if (IGameWnd* game = host_.Game())
    game->OnPlayerItem(actorKey, targetKey, propId);
}

void CGameDlg::OnLootItem(const std::string&) {
  if (IGameWnd* game = host_.Game())
    game->OnLootItem();
}

void CGameDlg::OnMatchAward(const AwardBlock& award) {
  if (IGameWnd* game = host_.Game())
    game->OnMatchAward(award);
}

void CGameDlg::OnActivityRecord(const int32_t (&block)[8],
                                const std::vector<ActivityEntry>& entries) {
  IGameWnd* game = host_.Game();
  if (!game)
    return;
  ActivityBlock head;
  std::copy(block, block + 8, head.value);
  std::vector<ActivityBlock> rows(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    std::copy(entries[i].value, entries[i].value + 8, rows[i].value);
  game->OnActivityRecord(head, std::move(rows));
}

void CGameDlg::AskToLeave() {
  const RoomInfo* room = lobby_.CurrentRoom(roomId_);
  if (!room)
    return;
  const std::string tip = host_.GetLeaveTip();
  const bool busy = IsBusy(lobby_.LocalPlayer(roomId_));
  if (!tip.empty() || (room->roomtype != 0 && busy)) {
    lobby_.AskLeave(roomId_, room->roomtype == 2 || room->roomtype == 3 ? 2 : 4,
                    tip.empty() ? "您正在游戏，确定离开？\n离开游戏可能承担较多损失" : tip);
    return;
  }
  switch (room->roomtype) {
    case 0:
      // A match that is over is left at once; otherwise the player confirms.
      if (room->status == 3)
        lobby_.PostRoomState(roomId_, 1);
      else
        outMatch_.Show();
      break;
    case 1:
      lobby_.PostRoomState(roomId_, 2);
      break;
    case 2:
    case 3:
      lobby_.RequestSitDown(roomId_, -1, -1);
      break;
    default:
      break;
  }
}

void CGameDlg::LeaveMatch(int32_t roomId) {
  const RoomInfo* room = lobby_.CurrentRoom(roomId);
  lobby_.PostRoomState(roomId, MatchLeaveState(room ? room->status : 0));
}

void CGameDlg::ShowBtnDlg(bool show) {
  ShowGameDlg(true);
  bar_.Show(show ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
}

void CGameDlg::ShowChatDlg(bool show, int32_t tab) {
  if (bar_.Buttons()) {
    bar_.Buttons()->ShowBtn(kBarCloseChat, show);
    bar_.Buttons()->ShowBtn(kBarOpenChat, !show);
  }
  ShowGameDlg(true);
  panel_.Show(show ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  if (tab >= 0 && tab <= 4)
    panel_.OnBtnClick(kTabChat + tab);
}

void CGameDlg::AddChatText(const std::string& text, platform::ColorRef colour) {
  if (panel_.ChatText())
    panel_.ChatText()->AddMsg(text, colour);
}

void CGameDlg::ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) {
  if (!show) {
    props_.Show(platform::ShowMode::kHide);
    return;
  }
  const auto items =
      PropMenuItems([this](int32_t id) { return lobby_.BagPropCount(id).value_or(0); });
  const platform::Size size = props_.SetItems(keyLow, keyHigh, items);
  platform::Point cursor;
  if (!platform::GetCursorPos(cursor))
    return;
  const platform::Point at = PlacePropMenu(cursor, size, WindowRect());
  props_.Move(platform::Rect::FromXYWH(at.x, at.y, size.width, size.height));
  props_.Show(platform::ShowMode::kShow);
}

void CGameDlg::ShowGameDlg(bool show) {
  Show(show ? platform::ShowMode::kShow : platform::ShowMode::kHide);
}

platform::LResult CGameDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_GAME_BARCMD) {
    OnBarCommand(int(w));
    return 0;
  }
  if (id == WM_GAME_USEPROP) {
    const int32_t prop = int32_t(w);
    const bool target = PropTakesTarget(prop);
    lobby_.RequestRoomUseProp(roomId_, prop, target ? PropTargetA(l) : 0,
                              target ? PropTargetB(l) : 0);
    return 0;
  }
  return CSkinWnd::OnMessage(id, w, l);
}

void CGameDlg::OnBarCommand(int id) {
  switch (id) {
    case kBarOpenChat:
      panel_.Show(platform::ShowMode::kShowNoActivate);
      if (panel_.IsMovable())
        AddChatText("本窗口可拖拽移动哦", 0x00FFFF);
      break;
    case kBarCloseChat:
      panel_.Show(platform::ShowMode::kHide);
      break;
    case kBarSend:
      SendBarText();
      break;
    case kBarClear:
      if (panel_.ChatText())
        panel_.ChatText()->Clear();
      break;
    default:
      break;
  }
}

void CGameDlg::SendBarText() {
  controls::CMyEdit* edit = bar_.Edit();
  if (!edit)
    return;
  const std::string text = edit->GetText();
  const BarChatDecision d =
      DecideBarChat(text, lobby_.BagPropCount(kHornProp), lobby_.LocalPlayer(roomId_));
  switch (d.what) {
    case BarChat::kNothing:
      return;
    case BarChat::kTooLong:
      lobby_.ShowNotice(ChatTooLongText());
      return;
    default:
      break;
  }
  edit->SetText("");
  if (d.what == BarChat::kSend)
    lobby_.RequestChatMsg(roomId_, d.kind, 0, d.text);
  else if (d.what == BarChat::kNoHorn && host_.Game())
    host_.Game()->OnPropMissing();
  else if (d.what == BarChat::kLevelTooLow)
    lobby_.ShowNotice(ChatLevelText());
}

void CGameDlg::OnMove(platform::Point topLeft) {
  CSkinWnd::OnMove(topLeft);
  PlacePopups();
}

void CGameDlg::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  if (shown) {
    PlacePopups();
    return;
  }
  // The settings dialog is a window of its own: it would stay on screen after its game.
  if (settings_)
    settings_->Show(platform::ShowMode::kHide);
  if (bank_)
    bank_->Show(platform::ShowMode::kHide);
  bar_.Show(platform::ShowMode::kHide);
  panel_.Show(platform::ShowMode::kHide);
  if (panel_.PlayerList())
    panel_.PlayerList()->Clear();
}

void CGameDlg::PlacePopups() {
  const platform::Point origin{WindowRect().left, WindowRect().top};
  for (auto [popup, offset] : {std::pair<platform::Window*, platform::Point>{&bar_, barOffset_},
                               {&panel_, panelOffset_}}) {
    if (popup->Handle() == platform::kNoWindow)
      continue;
    const platform::Rect r = popup->WindowRect();
    popup->Move(
        platform::Rect::FromXYWH(origin.x + offset.x, origin.y + offset.y, r.Width(), r.Height()));
  }
}

}  // namespace lobby::game
