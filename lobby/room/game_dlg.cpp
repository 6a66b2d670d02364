/*
 * Runs the window of one game room and joins three sides: the lobby behind lobby_, the game module
 * held by host_, and the window's own bar, panel, cards and dialogs. Init builds the window and
 * its parts and must come before LoadGame, which reads config_ for the game's area. Lobby events
 * are written to the panel and handed to the module when one is loaded. What the player does
 * arrives as button ids or window messages and leaves as lobby_ requests carrying roomId_. Dialogs
 * that cannot be created are reset to null, and the window goes on without them.
 */
#include "lobby/room/game_dlg.h"

#include <algorithm>
#include <optional>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_player_menu.h"
#include "lobby/room/game_prop_menu.h"
#include "lobby/room/player_card.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "platform/ui/screen_area.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"

namespace lobby::game {

namespace {

constexpr int32_t kChatNotice = 7;       // the window's own lines (screenshots, props)
constexpr size_t kChatInputLimit = 126;  // a chat text handed in by another window
// The player card stands at the chat panel's left edge, this far below its top.
constexpr int kCardDrop = 25;
// The quick phrases open this far above the bar's bottom edge.
constexpr int kPhraseLift = 32;

// AskToLeave uses this to decide whether leaving needs a warning; in match rooms the answer makes
// no difference there.
bool IsBusy(const UserInfo& player) {
  const int32_t state = player.gameInfo.value[PlayerGameInfo::kState];
  return state == 4 || state == 6 || state == 11;
}

}  // namespace

// No window exists after construction; Init creates it. The background set here is replaced in
// Init when the big layout is chosen.
CGameDlg::CGameDlg(int32_t roomId, GameLobbyPort& lobby)
    : roomId_(roomId), lobby_(lobby), callback_(roomId, lobby, *this), outMatch_(this, *this) {
  SetBackground("bkg.png");
  SetCaption(kWholeWindow);
  SetRoundCorners(5, 5);
}

CGameDlg::~CGameDlg() {
  // The module goes first: LoadGame gave it this window and callback_, so both must still be whole
  // while it shuts down.
  host_.Destroy();
  // The room's sounds go with its window.
  lobby_.FreeSoundGroup(roomId_);
  // Called here, while the members still exist, so handlers that run during the window's
  // destruction do not meet destroyed parts.
  Destroy();
}

// Returns false only when the main window cannot be created. The settings, bank, shop, card and
// menu are optional and their failure does not stop the rest.
bool CGameDlg::Init(const std::string& skinFolder, int32_t roomType, const std::string& imageFolder,
                    const std::string& shotFolder) {
  roomType_ = roomType;
  SetSkinFolder(skinFolder);
  // The big layout needs both a lobby that is not in its small layout and a skin with
  // "config_big.ini". Picture and config file are switched together, because the positions in the
  // file belong to that picture.
  const bool big = !lobby_.SmallLayout() && platform::PathExists(skinFolder + "config_big.ini");
  SetBackground(big ? "bkg_big.png" : "bkg.png");
  config_ = skinFolder + (big ? "config_big.ini" : "config.ini");
  platform::Window::CreateParams params;
  params.className = "GameDlg";
  params.rect = {0, 0, 1024, 738};
  if (!Create(params))
    return false;
  // Sized from the picture file's header: the picture is decoded when the window first shows.
  SizeToBackground({1, 1});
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
    // Unlike the panel's tabs, these buttons are added with the fifth argument true, and no later
    // ShowBtn call is needed for them.
    buttons_->AddBtn(b.id, skinFolder + b.picture, at.x, at.y, true, 0, false);
  }
  SetParts({buttons_.get()});
  titleFont_ = controls::GetFont(IniGetString("config", "titlefont", config));
  titleColour_ = IniGetColor("config", "titlecolor", config);
  titleFormat_ = uint32_t(IniGetInt("config", "titlemode", config));
  titleRect_ = IniGetRect("config", "titlerect", config);
  shot_.Init(imageFolder, shotFolder, 80);
  bar_.Init(this, skinFolder);
  // An offset from the window's top left corner, not a screen position. PlacePopups adds the
  // corner each time the window moves or is shown; panelOffset_ below works the same way.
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
  CreateTipCardAndMenu(imageFolder);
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
  // The shop, drawn from the lobby's skin and filled from its catalogue.
  if (IPropHost* props = lobby_.PropHost()) {
    shop_ = std::make_unique<CShopDlg>(*props);
    // The goods are set only on a shop whose window exists; a failed one is dropped, which
    // ShowShop reports to its caller as false.
    if (shop_->Create(this, imageFolder + "shop/"))
      shop_->SetGoods(lobby_.ShopGoods());
    else
      shop_.reset();
  }
  return true;
}

bool CGameDlg::ShowShop() {
  // A game window the player has left standing up is hidden: a shop inside it would never
  // reach him, so the caller opens the lobby's instead.
  if (!shop_ || !IsShown())
    return false;
  shop_->CenterOn(this);
  // Over the game's own area, which the module made after the shop.
  shop_->BringToTop();
  shop_->Show(platform::ShowMode::kShow);
  return true;
}

// Needs config_ from Init. One card serves both the quick phrases and the player cards, so whoever
// shows it must fill it anew. A null card or menu counts as not shown in OnPlayerListNotify.
void CGameDlg::CreateTipCardAndMenu(const std::string& imageFolder) {
  const std::string& config = config_;
  card_ = std::make_unique<CTipDlg>();
  if (card_->CreateCard(this))
    card_->Init(IniGetColor("tipdlg", "shadowcolor", config),
                controls::GetFont(IniGetString("tipdlg", "textfont", config)),
                IniGetColor("tipdlg", "bkgcolor", config),
                controls::GetFont(IniGetString("tipdlg", "linefont", config)), true, imageFolder);
  else
    card_.reset();
  menu_ = std::make_unique<CMenuDlg>();
  if (!menu_->Create(this, imageFolder + "common/", MenuColors{},
                     controls::GetFont("微软雅黑,18,0"), true))
    menu_.reset();
}

void CGameDlg::SetTitle(const std::string& text) {
  platform::Window::SetTitle(text);
  // Only the title's rectangle is repainted; OnPaintContent draws the new text there from Title().
  Invalidate(titleRect_, false);
}

void CGameDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (!Title().empty())
    Utility::DrawTextInRect(dc, titleFont_, titleRect_, titleFormat_, Title(), titleColour_);
}

// Needs a successful Init. The result goes back to the caller in each case, and the player sees a
// notice only when GameLoadFailureText has words for it.
GameLoad CGameDlg::LoadGame(const RoomInfo& room, void* module, int64_t userKey) {
  gameName_ = room.gamename;
  gameKey_ = room.gamekey;
  phrases_ = LoadQuickPhrases(GameFolder() + "pun.ini");
  // The task bar's icon: the game's own picture at its own size; none without the file.
  if (Utility::PicturePtr icon = Utility::LoadImageFile(GameFolder() + "pics/taskicon.ico"))
    SetIcon(std::move(icon->surface));
  const platform::Rect rect = ParseGameRect(IniGetString("config", "gamewndrc", config_));
  // The module receives this window and the address of callback_, so neither may be destroyed or
  // moved while it is loaded.
  const GameLoad result = host_.Load(module, this, &callback_, userKey, room, rect);
  const std::string failure = GameLoadFailureText(result);
  if (!failure.empty())
    lobby_.ShowNotice(failure, 0);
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
      // Places the watermark 50 pixels clear of the right and bottom edges. In a client area 1024
      // wide a mark of 100 gives x = 1024 - 100 - 50 = 874; without a mark it is 974.
      const int x = client.Width() - (mark ? mark->Width() : 0) - 50;
      const int y = client.Height() - (mark ? mark->Height() : 0) - 50;
      // What the player sees of the window: its bar, panel and cards over the game too.
      const std::string path =
          shot_.Capture(gameName_, x, y, platform::ComposeScreenArea(*this), client);
      // An empty path means there is no saved picture to report, so no line is added.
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

// Answers false when the settings dialog could not be created, as if the box were not ticked.
bool CGameDlg::IsFeeChecked() {
  return settings_ && settings_->IsFeeChecked();
}

void CGameDlg::FlashCaption() {
  // Only a window the player is not looking at asks for attention.
  if (!IsActive())
    RequestAttention();
}

// The kind only chooses the colour here; the text must already be the finished line. Without a
// chat control the line is dropped.
void CGameDlg::AddChatLine(int32_t kind, const std::string& text) {
  if (panel_.ChatText())
    panel_.ChatText()->AddMsg(text, GetChatColor(kind));
}

// The key is made from the area id and the user id, in that order. Texts and value both depend on
// roomType_, the type given to Init, which also chose the list's columns, so the two stay in step.
void CGameDlg::AddPlayer(const UserInfo& player) {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->AddPlayer(controls::MakePlayerKey(player.areaId, player.userId),
                    PlayerRowValue(player, roomType_), true, PlayerRowTexts(player, roomType_));
}

// The list and the module are updated independently: either may be missing without keeping the
// change from the other.
void CGameDlg::UpdatePlayer(const UserInfo& player) {
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->UpdatePlayer(controls::MakePlayerKey(player.areaId, player.userId), true,
                       PlayerRowTexts(player, roomType_));
  if (IGameWnd* game = host_.Game())
    game->UpdatePlayer(player);
}

// Use this when a player leaves: the module is told first, then the row goes. RemovePlayerRow
// alone changes the list and leaves the module unaware.
void CGameDlg::RemovePlayer(int64_t key) {
  host_.PlayerLeft(key);
  RemovePlayerRow(key);
}

void CGameDlg::RemovePlayerRow(int64_t key) {
  // Splits the lobby's 64-bit key into its halves and rebuilds it in the list's form. It has to
  // match the key AddPlayer made from area and user id, or the row is not found.
  if (controls::CPlayerListWnd* list = panel_.PlayerList())
    list->RemovePlayer(controls::MakePlayerKey(UserKeyHigh(key), UserKeyLow(key)));
}

void CGameDlg::SetGameRoomInfo(const RoomInfo& room) {
  if (IGameWnd* game = host_.Game())
    game->SetRoomInfo(room);
}

// Hides the module's own view only; this window and its panels keep their state.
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

void CGameDlg::SetMatchLines(const std::array<std::string, 4>& lines) {
  CMatchWnd* match = panel_.MatchPanel();
  // Rooms of every type come through here safely: without a match pane the four lines are simply
  // dropped.
  if (!match)
    return;
  match->SetTitle(lines[0]);
  match->SetSecondLine(lines[1]);
  match->SetThirdLine(lines[2]);
  match->SetFourthLine(lines[3]);
}

// Works in two steps: ChatLine decides whether the panel gets a line, then the switch decides what
// the module or the sound player gets. Kinds 1, 5, 6, 7 and 11 end with the panel line. Kind 12
// adds no line and reaches only the module.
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
    // A value of 105 plays "sound/pun/105.mp3". The sound does not need a loaded module, unlike
    // the other cases here.
    case 8:
      // The quick phrase's sound, from the game's folder.
      callback_.PlaySoundFile(GameFolder() + "sound/pun/" + std::to_string(value) + ".mp3");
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

// Copies the eight numbers of the head and of each entry into the module's own block type. The
// rows keep the order of the entries and are moved to the module, so it does not depend on the
// caller's vector.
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

// The module's tip comes first: if it gives one, the player is asked whatever the room type.
// Without a tip, a busy player is asked except in match rooms. Only then does the room type decide
// how to leave.
void CGameDlg::AskToLeave() {
  const RoomInfo* room = lobby_.CurrentRoom(roomId_);
  if (!room)
    return;
  const std::string tip = host_.GetLeaveTip();
  const bool busy = IsBusy(lobby_.LocalPlayer(roomId_));
  if (!tip.empty() || (room->roomtype != 0 && busy)) {
    // A busy player in a type 2 room without a tip gets the standard question with 2; in a type 1
    // room the same question goes out with 4.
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
  // A room the lobby no longer knows is treated as having status 0, so the request is still
  // posted.
  lobby_.PostRoomState(roomId, MatchLeaveState(room ? room->status : 0));
}

// The game window is shown even when the bar is being hidden. Showing it first lets OnShow put the
// bar at its offset before the bar itself appears.
void CGameDlg::ShowBtnDlg(bool show) {
  ShowGameDlg(true);
  bar_.Show(show ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
}

// Keeps the bar's two chat buttons opposite to each other: the close button is visible while the
// panel is open, the open button while it is not. This also brings up the game window.
void CGameDlg::ShowChatDlg(bool show, int32_t tab) {
  if (bar_.Buttons()) {
    bar_.Buttons()->ShowBtn(kBarCloseChat, show);
    bar_.Buttons()->ShowBtn(kBarOpenChat, !show);
  }
  ShowGameDlg(true);
  panel_.Show(show ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  // Tab 0 is 1001 and tab 4 is 1005, so tab 2 selects the match pane. Other values, such as -1,
  // leave the current tab alone.
  if (tab >= 0 && tab <= 4)
    panel_.OnBtnClick(kTabChat + tab);
}

void CGameDlg::AddChatText(const std::string& text, platform::ColorRef colour) {
  if (panel_.ChatText())
    panel_.ChatText()->AddMsg(text, colour);
}

// The two key halves matter only when showing. The items must be set before placing, because
// SetItems returns the size the position is worked out from.
void CGameDlg::ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) {
  if (!show) {
    props_.Show(platform::ShowMode::kHide);
    return;
  }
  const auto items =
      PropMenuItems([this](int32_t id) { return lobby_.BagPropCount(id).value_or(0); });
  const platform::Size size = props_.SetItems(keyLow, keyHigh, items);
  platform::Point cursor;
  // Without a cursor position there is no place for the menu, so it is not shown.
  if (!platform::GetCursorPos(cursor))
    return;
  const platform::Point at = PlacePropMenu(cursor, size, WindowRect());
  props_.Move(platform::Rect::FromXYWH(at.x, at.y, size.width, size.height));
  props_.Show(platform::ShowMode::kShow);
}

void CGameDlg::ShowGameDlg(bool show) {
  Show(show ? platform::ShowMode::kShow : platform::ShowMode::kHide);
}

// Gathers the messages of the bar, player list, menu, card and prop menu. Those handled here
// return 0; the rest go to the base class. Several carry pointers in w or l, which are used during
// the call and not kept, so they need to stay valid only until it returns.
platform::LResult CGameDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_GAME_BARCMD) {
    OnBarCommand(int(w));
    return 0;
  }
  if (id == controls::WM_PLAYERLIST_NOTIFY) {
    if (const auto* halves = reinterpret_cast<const controls::PlayerKeyHalves*>(w))
      OnPlayerListNotify(int64_t(controls::MakePlayerKey(halves->high, halves->low)), int(l));
    return 0;
  }
  if (id == WM_LOBBY_PLAYERACTION) {
    // The menu's context: the key's two halves, low half first, and the chosen entry.
    const auto* halves = reinterpret_cast<const int32_t*>(w);
    const auto* action = reinterpret_cast<const int32_t*>(l);
    if (halves && action)
      OnPlayerAction(int64_t(controls::MakePlayerKey(halves[1], halves[0])), *action);
    return 0;
  }
  if (id == WM_TIPDLG_LINK) {
    // Here w is the chat kind and l the phrase's index.
    SayPhrase(int32_t(w), int32_t(l));
    return 0;
  }
  if (id == WM_LOBBY_CHATINPUT) {
    // Here w points to a zero-terminated text and l is the chat kind.
    SendChatInput(reinterpret_cast<const char*>(w), int32_t(l));
    return 0;
  }
  if (id == WM_GAME_USEPROP) {
    const int32_t prop = int32_t(w);
    // A prop without a target is requested with 0 and 0, whatever l contains. For the others l
    // packs both target numbers.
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
      // The hint goes into the chat text each time the panel is opened this way, but only if its
      // skin lets it be dragged.
      if (panel_.IsMovable())
        AddChatText("本窗口可拖拽移动哦", 0x00FFFF);
      break;
    case kBarCloseChat:
      panel_.Show(platform::ShowMode::kHide);
      break;
    case kBarPhrases:
      // Match rooms get no phrase list; the button does nothing there.
      if (CurrentRoomType() != 0)
        ShowPhraseList();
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

// Reads the edit, lets DecideBarChat judge the text and carries out the result. Without an edit
// there is nothing to send.
void CGameDlg::SendBarText() {
  controls::CMyEdit* edit = bar_.Edit();
  if (!edit)
    return;
  const std::string text = edit->GetText();
  // A missing bag is passed on as nullopt, not as 0: with 0 the text "@hi" means a missing horn,
  // with nullopt it is ordinary table text.
  const BarChatDecision d =
      DecideBarChat(text, lobby_.BagPropCount(kHornProp), lobby_.LocalPlayer(roomId_));
  switch (d.what) {
    case BarChat::kNothing:
      return;
    case BarChat::kTooLong:
      lobby_.ShowNotice(ChatTooLongText(), 0);
      return;
    default:
      break;
  }
  // Reached only for texts that were sent, lacked a horn or failed the level rule. An over-long
  // text returned earlier and stays in the edit so the player can shorten it. Clearing is harmless
  // to the message, since d holds its own copy.
  edit->SetText("");
  if (d.what == BarChat::kSend)
    lobby_.RequestChatMsg(roomId_, d.kind, 0, d.text);
  else if (d.what == BarChat::kNoHorn && host_.Game())
    host_.Game()->OnPropMissing();
  else if (d.what == BarChat::kLevelTooLow)
    lobby_.ShowNotice(ChatLevelText(), 0);
}

void CGameDlg::SendChatInput(const char* text, int32_t kind) {
  if (!text)
    return;
  const std::string line(text);
  // The limit itself is refused, so 125 bytes is the longest text accepted, the same as in the
  // bar.
  if (line.size() >= kChatInputLimit) {
    lobby_.ShowNotice("您输出的聊天信息超过限制，请重新输入", 0);
    return;
  }
  lobby_.RequestChatMsg(roomId_, kind, 0, line);
}

int32_t CGameDlg::CurrentRoomType() {
  const RoomInfo* room = lobby_.CurrentRoom(roomId_);
  // The lobby's current record wins; the type given to Init is the fallback when the room is no
  // longer known.
  return room ? room->roomtype : roomType_;
}

void CGameDlg::ShowPhraseList() {
  // Needs LoadGame to have read "pun.ini"; with no phrases or no card nothing opens.
  if (phrases_.empty() || !card_)
    return;
  const platform::Font font = controls::GetFont(kPhraseFont);
  // A one-pixel surface is enough: it only provides a device context for measuring text, and
  // nothing is drawn on it.
  platform::Surface probe(1, 1);
  platform::DeviceContext dc(probe);
  const PhraseList list = LayoutPhraseList(
      phrases_, font, [&](const std::string& text) { return dc.MeasureText(text, font); });
  // The card may still hold a player's details, so its old items are cleared and its kind set
  // before the phrases go in.
  card_->ClearItems();
  card_->kind = CTipDlg::kKindNumberLink;
  card_->SetTextItems(list.lines);
  // Its lower-right corner left of the bar, kept on the screen when the bar is near its
  // left edge.
  const platform::Rect bar = bar_.WindowRect();
  const platform::Rect work = platform::WorkArea();
  // With the bar at 100, a list 240 wide and a work area starting at 0, the left edge would be
  // -140 and becomes 0. The top is limited in the same way.
  const int left = std::max(bar.left - list.size.width, work.left);
  const int top = std::max(bar.bottom - kPhraseLift - list.size.height, work.top);
  card_->Move(platform::Rect::FromXYWH(left, top, list.size.width, list.size.height));
  // Not activated: the click that opened it must not take its focus away and hide it.
  card_->Show(platform::ShowMode::kShowNoActivate);
  card_->InvalidateAll(false);
}

// The level rule is checked before anything is sent. Index 5 goes out as 5 or 105, depending on
// the player's sex byte. An index without a phrase still sends its number, with an empty text.
void CGameDlg::SayPhrase(int32_t kind, int32_t index) {
  const UserInfo me = lobby_.LocalPlayer(roomId_);
  if (!MayQuickPhrase(me)) {
    lobby_.ShowNotice(ChatLevelText(), 0);
    return;
  }
  const auto phrase = phrases_.find(index);
  lobby_.RequestChatMsg(roomId_, kind, PhraseNumber(index, me.sex),
                        phrase == phrases_.end() ? std::string() : phrase->second);
}

void CGameDlg::OnPlayerListNotify(int64_t key, int event) {
  // The decision depends on what is already open, so a menu or card that is null is reported as
  // not shown.
  const PlayerListPointer what =
      DecidePlayerListPointer(event, menu_ && menu_->IsShown(), card_ && card_->IsShown());
  // Match rooms (type 0) show no card.
  if (what == PlayerListPointer::kMenu)
    ShowPlayerMenu(key);
  else if (what == PlayerListPointer::kCard && CurrentRoomType() != 0)
    ShowPlayerCard(key);
  else if (what == PlayerListPointer::kHideCardSoon && CurrentRoomType() != 0)
    card_->SetTimer(CTipDlg::kHideTimer, CTipDlg::kHideDelayMs);
}

void CGameDlg::ShowPlayerMenu(int64_t key) {
  if (!menu_)
    return;
  // The menu holds a single entry, the kick, so when OffersKick refuses it nothing is opened at
  // all.
  const int64_t ownKey = lobby_.LocalKey();
  if (!OffersKick(key == ownKey, lobby_.RoomPlayer(roomId_, ownKey), lobby_.VipExpired(),
                  CurrentRoomType()))
    return;
  const platform::Size size =
      menu_->ShowMenu(int32_t(uint32_t(key)), int32_t(uint32_t(uint64_t(key) >> 32)),
                      {{nullptr, "踢出桌子", kPlayerActionKick}});
  platform::Point cursor;
  if (!platform::GetCursorPos(cursor))
    return;
  // The menu's lower right corner lies 2 pixels up and left of the cursor. With the cursor at
  // (500, 300) and a size of 120 by 30 the rectangle is {378, 268, 498, 298}.
  menu_->Move(platform::Rect{cursor.x - 2 - size.width, cursor.y - 2 - size.height, cursor.x - 2,
                             cursor.y - 2});
  menu_->Show(platform::ShowMode::kShow);
}

void CGameDlg::ShowPlayerCard(int64_t key) {
  if (!card_)
    return;
  const PlayerCard content = MakePlayerCard(lobby_.RoomPlayer(roomId_, key), kGameCardHead);
  const platform::Rect panel = panel_.WindowRect();
  // The card's right edge meets the panel's left edge: a panel at 800 and a card 200 wide put the
  // card at 600, 25 pixels below the panel's top.
  lobby::ShowPlayerCard(*card_, content, kGameTipColour,
                        {panel.left - content.size.width, panel.top + kCardDrop});
}

// Looks up both players and the VIP state again instead of relying on what held when the menu
// opened, since either may have changed meanwhile. The outcome is a notice, a request to the lobby
// or nothing.
void CGameDlg::OnPlayerAction(int64_t key, int32_t action) {
  const int64_t ownKey = lobby_.LocalKey();
  const PlayerMenuOutcome outcome =
      DecideGamePlayerAction(action, key == ownKey, lobby_.RoomPlayer(roomId_, key),
                             lobby_.RoomPlayer(roomId_, ownKey), lobby_.VipExpired());
  if (outcome.kind == PlayerMenuOutcome::kNotice)
    lobby_.ShowNotice(outcome.text, outcome.face);
  else if (outcome.kind == PlayerMenuOutcome::kRequest)
    lobby_.RequestPlayerAct(roomId_, outcome.act, key);
}

void CGameDlg::OnMove(platform::Point topLeft) {
  CSkinWnd::OnMove(topLeft);
  // The bar and the panel are windows of their own and do not follow by themselves.
  PlacePopups();
}

// Showing only puts the bar and panel in place; it does not show them, which is left to ShowBtnDlg
// and ShowChatDlg. Hiding closes the dialogs, bar and panel.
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
  if (shop_)
    shop_->Show(platform::ShowMode::kHide);
  bar_.Show(platform::ShowMode::kHide);
  panel_.Show(platform::ShowMode::kHide);
  if (panel_.PlayerList())
    panel_.PlayerList()->Clear();
}

// Moves both popups to the window's corner plus their offset and keeps their size. A window at
// (200, 100) with an offset of (780, 40) puts the popup at (980, 140).
void CGameDlg::PlacePopups() {
  const platform::Point origin{WindowRect().left, WindowRect().top};
  for (auto [popup, offset] : {std::pair<platform::Window*, platform::Point>{&bar_, barOffset_},
                               {&panel_, panelOffset_}}) {
    // Init creates the main window before the bar and the panel, so a move or showing can arrive
    // while they have no window yet.
    if (popup->Handle() == platform::kNoWindow)
      continue;
    const platform::Rect r = popup->WindowRect();
    popup->Move(
        platform::Rect::FromXYWH(origin.x + offset.x, origin.y + offset.y, r.Width(), r.Height()));
  }
}

}  // namespace lobby::game
