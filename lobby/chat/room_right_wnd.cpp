/*
 * Builds and drives a room's side panel: player list, chat and buttons, or two web pages in their
 * place for the web-form game. Init stores the settings and creates the children; SetGame then
 * decides which of them show and keeps the room and game ids that later clicks, menus and cards
 * rely on. Pointer events of the player list come in as a window message and lead to the menu or
 * the user card. The host supplies players, rights and dialogs, and a skin switch goes through
 * ReloadSkin and OnReloadSkin, which renew pictures and colours without creating the children
 * again.
 */
#include "lobby/chat/room_right_wnd.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/skin_scroll_bar.h"
#include "lobby/core/caches.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/room/player_card.h"
#include "platform/ui/input.h"
#include "utility/files/ini_profile.h"

namespace lobby {

namespace {

constexpr int kPlayerListId = 1090;
constexpr int kChatId = 1091;
// Both web pages are created with this same id, so the id does not tell them apart.
constexpr int kPageId = 1001;

// A place of the panel's layout: normal, then small.
struct Place {
  platform::Rect normal, small;
  const platform::Rect& Of(bool smallLayout) const { return smallLayout ? small : normal; }
};
// Left, top, right, bottom: the normal list is 251 - 5 = 246 pixels wide, the small one 221 - 5 =
// 216. ListSkin's column widths depend on these figures.
constexpr Place kPlayerListPlace{{5, 39, 251, 367}, {5, 30, 221, 279}};
constexpr Place kChatPlace{{7, 431, 250, 691}, {7, 320, 224, 520}};
// The two pages lie over the chat's area: normal rows 394 to 738 against the chat's 431 to 691.
// SetGame therefore shows either the pages or the chat.
constexpr Place kRankPlace{{2, 394, 260, 615}, {2, 290, 260, 464}};
constexpr Place kLinkPlace{{2, 625, 260, 738}, {2, 474, 260, 554}};

// Init adds the buttons from these rows and OnReloadSkin walks them again for new pictures. A new
// button also needs its case in OnBtnClick and its visibility in SetGame.
struct ButtonRow {
  int id;
  const char* picture;  // below the panel's folder
  platform::Point normal, small;
};
// In the order they are added: the administrators' button first. It stands in the strip
// between the player list and the chat, where no child window covers it.
constexpr ButtonRow kButtons[] = {
    {kRightBtnAdmin, "../common/btn_gm.png", {208, 400}, {180, 290}},
    {kRightBtnSay, "../common/btn_say.png", {12, 697}, {12, 522}},
    {kRightBtnHorn, "../common/btn_bighorn.png", {73, 697}, {66, 522}},
    {kRightBtnFace, "../common/btn_face.png", {135, 697}, {121, 522}},
    {kRightBtnClear, "../common/btn_clear.png", {190, 697}, {170, 522}},
    {kRightBtnMore, "btn_more.png", {186, 615}, {186, 463}},
};

// The player list's colours, by skin: when the panel is built, and after a skin switch.
struct ListColours {
  platform::ColorRef background, hover, selection, text, vipText;
};
constexpr ListColours kListBlue{0xFFCA2A, 0xEBD479, 0xE2AB2D, 0x0F0F0F, 0x0000E1};
constexpr ListColours kListBlueReloaded{0x7B4715, 0xEBD479, 0xE2AB2D, 0x0F0F0F, 0xF792FF};
constexpr ListColours kListRed{0x002F35, 0x023884, 0x023884, 0xD8F8FF, 0x00E3FE};

// The user card's frame, fill and text colours, by skin.
struct CardColours {
  platform::ColorRef frame, fill, text;
};
constexpr CardColours kCardBlue{0xA07846, 0xE3D8CE, 0xA07846};
constexpr CardColours kCardRed{0x079487, 0x004960, 0xD8F8FF};
constexpr char kCardLinkHoverFont[] = "微软雅黑,18,0,1";
// The card stands this far left of the player list and this far below its top.
constexpr int kCardGap = 6;
constexpr int kCardDrop = 25;

constexpr platform::ColorRef kChatBlue = 0x845909;
constexpr platform::ColorRef kChatBlueReloaded = 0x7B4715;
constexpr platform::ColorRef kChatRed = 0x002F35;

bool IsWebLink(const std::string& link) {
  return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

}  // namespace

CRoomRightWnd::CRoomRightWnd(IRoomRightHost* host) : host_(host) {}

CRoomRightWnd::~CRoomRightWnd() {
  // The parts list holds a plain pointer to the button group, so it is emptied first. The child
  // windows then go before the panel's own window that contains them.
  SetParts({});
  card_.reset();
  rankPage_.reset();
  linkPage_.reset();
  chat_.reset();
  players_.reset();
  Destroy();
}

controls::PlayerListSkin CRoomRightWnd::ListSkin(bool reload) const {
  // The reload flag matters for the blue skin alone: its background is 0xFFCA2A when built and
  // 0x7B4715 after a switch, while red uses one set for both.
  const ListColours& c = !BlueSkin() ? kListRed : (reload ? kListBlueReloaded : kListBlue);
  controls::PlayerListSkin skin;
  skin.background = c.background;
  skin.hoverBackground = c.hover;
  skin.selectedBackground = c.selection;
  skin.textColor = c.text;
  skin.vipTextColor = c.vipText;
  skin.font = controls::GetFont("微软雅黑,19,0");
  // The columns fill the list (246 pixels wide, 216 in the small layout) less the vertical
  // scroll bar that a full room brings, so that the gold column always shows whole and no
  // horizontal bar is needed: at 20,160,100 the big list cut "30003" to "3000".
  const bool small = settings_.smallLayout;
  skin.columnWidths = small ? kSmallPlayerColumns : kPlayerColumns;
  skin.headerPicture = SkinFolder() + (small ? "title_small.png" : "title.png");
  skin.secondPicture = SkinFolder() + "../common/icon.png";
  skin.vipPicture = SkinFolder() + "../common/vip.png";
  skin.scrollPicture = SkinFolder() + "../common/scrollbar.png";
  skin.rowHeight = 20;
  skin.secondColumns = 6;
  skin.vipColumns = 3;
  return skin;
}

platform::ColorRef CRoomRightWnd::ChatBackground(bool reload) const {
  return !BlueSkin() ? kChatRed : (reload ? kChatBlueReloaded : kChatBlue);
}

bool CRoomRightWnd::Init(platform::Window* mainWnd, const std::string& skinFolder,
                         const RoomRightSettings& settings) {
  // Stored before anything is created, because the helpers below read the layout, the own key and
  // the program folder from here.
  settings_ = settings;
  const bool small = settings.smallLayout;
  // 1. The two backgrounds; the panel takes the size of the first.
  SetSkinFolder(skinFolder);
  background_ = small ? "bkg_small.png" : "bkg.png";
  webBackground_ = small ? "bkg_brnn_small.png" : "bkg_brnn.png";
  SetBackground(background_);
  // A window that already exists is kept. A new one starts with an empty rectangle and gets its
  // size from the background picture; without a picture it stays empty.
  if (!IsCreated() && !CreateChild(mainWnd, {0, 0, 0, 0}, kRoomRightId, "CRoomRightWnd"))
    return false;
  if (const Utility::Picture* picture = Background())
    Move(platform::Rect{0, 0, picture->Width(), picture->Height()});
  // 2.
  scrollBitmap_ = Utility::LoadSharedPicture(skinFolder + "../common/scroll.bmp");
  // 3. and 7. The buttons, all visible, the administrators' first.
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons) {
    const platform::Point at = small ? b.small : b.normal;
    buttons_->AddBtn(b.id, skinFolder + b.picture, at.x, at.y, true, controls::kBtnNormal, false);
  }
  // Entering a room shows the console's button to an administrator.
  buttons_->ShowBtn(kRightBtnAdmin, false);
  // The panel gets a plain pointer; buttons_ keeps the ownership.
  SetParts({buttons_.get()});
  CreateUserCard();
  // 5.-9.
  CreatePlayerList();
  CreateChat();
  CreatePages();
  // A child that could not be created is left null and does not fail Init, so the other methods
  // test the pointers before use. Chat and pages are both showing at this point, until the first
  // SetGame chooses.
  return true;
}

void CRoomRightWnd::CreateUserCard() {
  card_ = std::make_unique<CTipDlg>();
  if (!card_->CreateCard(this)) {
    card_.reset();
    return;
  }
  const CardColours& c = BlueSkin() ? kCardBlue : kCardRed;
  card_->Init(c.frame, controls::GetFont(kPlayerCardFont), c.fill,
              controls::GetFont(kCardLinkHoverFont), false);
  // The card does not take the text colour in Init; the panel keeps it and passes it along each
  // time the card is shown.
  cardTextColor_ = c.text;
}

void CRoomRightWnd::CreatePlayerList() {
  players_ = std::make_unique<controls::CPlayerListWnd>();
  if (!players_->Create(this, kPlayerListId)) {
    players_.reset();
    return;
  }
  players_->InitSkin(ListSkin(false));
  players_->SetPinnedKey(controls::PlayerKey(settings_.ownKey));
  players_->Move(kPlayerListPlace.Of(settings_.smallLayout));
  players_->Show(platform::ShowMode::kShowNoActivate);
}

void CRoomRightWnd::CreateChat() {
  chat_ = std::make_unique<controls::CRichEditCtrlEx>();
  if (!chat_->Create(this, kChatId, true)) {
    chat_.reset();
    return;
  }
  chat_->LoadFaces(SkinFolder() + "../gif/", ChatBackground(false));
  // The opener captures the panel, which is sound because the destructor destroys the chat first.
  // Without a host it answers false.
  chat_->SetLinkOpener([this](const std::string& link) { return host_ && host_->OpenLink(link); });
  chat_->PlaceAtBottom(kChatPlace.Of(settings_.smallLayout));
  // The scroll bar skin works with the bitmap owned by scrollBitmap_, so that must stay alive
  // until SkinSB_Uninit.
  controls::SkinSB_Init(chat_.get(), scrollBitmap_.get());
  chat_->Show(platform::ShowMode::kShowNoActivate);
}

void CRoomRightWnd::CreatePages() {
  const std::string config = settings_.programFolder + "config.ini";
  struct Page {
    // A reference to the member itself, so creating a page through the const array still fills
    // rankPage_ or linkPage_.
    std::unique_ptr<platform::web::HtmlViewNoScroll>& view;
    const platform::Rect& rect;
    std::string link;
  };
  const bool small = settings_.smallLayout;
  const Page pages[] = {
      {rankPage_, kRankPlace.Of(small), IniGetString("brnn", "rank", config)},
      {linkPage_, kLinkPlace.Of(small),
       IniGetString("brnn", settings_.oldWindows ? "link" : "link1", config)},
  };
  for (const Page& page : pages) {
    page.view = std::make_unique<platform::web::HtmlViewNoScroll>();
    if (!page.view->Create(this, page.rect, kPageId)) {
      page.view.reset();
      continue;
    }
    // Only a web address is opened; a missing or other one leaves the page empty.
    if (IsWebLink(page.link))
      page.view->Navigate(page.link);
    page.view->Show(platform::ShowMode::kShowNoActivate);
  }
}

void CRoomRightWnd::ReloadSkin(const std::string& skinFolder, bool redSkin) {
  // The flag and the background names are set before the base class reloads, so that work done
  // from there finds the new values.
  settings_.redSkin = redSkin;
  // Both layouts take the normal pictures again; the panel keeps its size.
  background_ = "bkg.png";
  webBackground_ = "bkg_brnn.png";
  SetBackground(gameId_ == kWebFormGameId ? webBackground_ : background_);
  CSkinWnd::ReloadSkin(skinFolder);
}

void CRoomRightWnd::OnReloadSkin() {
  // The order matters: the chat lets go of the old scroll bitmap before the assignment below may
  // free it, and takes the new one at the end.
  if (chat_)
    controls::SkinSB_Uninit(chat_.get());
  scrollBitmap_ = Utility::LoadSharedPicture(SkinFolder() + "../common/scroll.bmp");
  if (buttons_)
    for (const ButtonRow& b : kButtons)
      buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
  const CardColours& card = BlueSkin() ? kCardBlue : kCardRed;
  if (card_)
    card_->ReloadSkin(card.frame, card.fill);
  cardTextColor_ = card.text;
  if (players_)
    players_->ReloadSkin(ListSkin(true));
  if (chat_) {
    chat_->SetFaceFolder(SkinFolder() + "../gif/", ChatBackground(true));
    controls::SkinSB_Init(chat_.get(), scrollBitmap_.get());
  }
}

// Call this on each change of room or game: it is the one place that switches between chat and web
// pages. It may run before the window or a child exists, as missing ones are skipped.
void CRoomRightWnd::SetGame(int32_t roomId, int32_t gameId) {
  roomId_ = roomId;
  gameId_ = gameId;
  const bool web = gameId == kWebFormGameId;
  SetBackground(web ? webBackground_ : background_);
  auto show = [](platform::Window* wnd, bool shown) {
    if (wnd)
      wnd->Show(shown ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  };
  show(chat_.get(), !web);
  show(rankPage_.get(), web);
  show(linkPage_.get(), web);
  if (buttons_) {
    buttons_->ShowBtn(kRightBtnMore, web);
    // Relies on the button ids running without gaps from Say to just below the administrators'
    // one, with More outside that range; inside it, More would be hidden again for the web game.
    for (int id = kRightBtnSay; id < kRightBtnAdmin; ++id)
      buttons_->ShowBtn(id, !web);
    // The console's button is an administrator's only.
    buttons_->ShowBtn(kRightBtnAdmin, !web && host_ && host_->IsAdministrator());
  }
  if (IsCreated())
    InvalidateAll(false);
}

void CRoomRightWnd::OnBtnClick(int id) {
  switch (id) {
    case kRightBtnMore:
      if (host_)
        host_->ShowWebDetail();
      break;
    case kRightBtnHorn:
      if (host_)
        host_->ShowHornDialog(roomId_);
      break;
    case kRightBtnFace:
      if (host_)
        host_->ToggleFacePicker(WindowRect());
      break;
    case kRightBtnClear:
      if (chat_)
        chat_->Clear();
      break;
    case kRightBtnAdmin:
      // Asked again at the click, since the button's visibility dates from the last SetGame.
      if (host_ && host_->IsAdministrator())
        host_->RunAdminConsole();
      break;
    default:
      // Say does nothing.
      break;
  }
}

void CRoomRightWnd::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  if (!IsOverHotPart() && host_)
    host_->HideTextTip();
}

platform::LResult CRoomRightWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id != controls::WM_PLAYERLIST_NOTIFY)
    return CSkinWnd::OnMessage(id, w, l);
  // The message carries a pointer to the key's two halves, read before this returns, so the sender
  // must keep them alive until then. A null pointer is ignored, and the message still counts as
  // handled.
  const auto* halves = reinterpret_cast<const controls::PlayerKeyHalves*>(w);
  if (halves)
    OnPlayerListNotify(int64_t(controls::MakePlayerKey(halves->high, halves->low)), int(l));
  return 0;
}

void CRoomRightWnd::OnPlayerListNotify(int64_t key, int event) {
  // Without the main window's menu there is no card either.
  CMenuDlg* menu = host_ ? host_->PlayerMenu() : nullptr;
  // A missing menu is reported as one already shown. The card case below uses host_ without a test
  // and so depends on that answer ruling it out.
  switch (DecidePlayerListPointer(event, !menu || menu->IsShown(), card_ && card_->IsShown())) {
    case PlayerListPointer::kMenu:
      ShowPlayerMenu(key);
      break;
    case PlayerListPointer::kCard:
      ShowUserCard(host_->RoomPlayer(roomId_, key));
      break;
    case PlayerListPointer::kHideCardSoon:
      // Hiding is left to the card's timer, so the card stays up for the delay after the pointer
      // leaves.
      card_->SetTimer(CTipDlg::kHideTimer, CTipDlg::kHideDelayMs);
      break;
    case PlayerListPointer::kNothing:
      break;
  }
}

void CRoomRightWnd::ShowPlayerMenu(int64_t key) {
  CMenuDlg* menu = host_ ? host_->PlayerMenu() : nullptr;
  if (!menu || host_->RoomType(roomId_) != 2)
    return;
  const UserInfo player = host_->RoomPlayer(roomId_, key);
  const UserInfo own = host_->RoomPlayer(roomId_, settings_.ownKey);
  // A negative table means that the player is standing.
  const int32_t ownTable = own.gameInfo.value[PlayerGameInfo::kTable];
  std::vector<MenuItemSpec> entries;
  // Kicking is offered only with the invitation: never to oneself or while standing.
  if (key != settings_.ownKey && ownTable >= 0) {
    entries.push_back({nullptr, "邀请游戏", kPlayerActionInvite});
    // Kicking needs both players at one table and a running VIP level of one's own. With own table
    // 4 and VIP level 1, a player at table 4 gets both entries, one at table 5 the invitation
    // alone.
    if (player.gameInfo.value[PlayerGameInfo::kTable] == ownTable &&
        own.value[UserInfo::kVipLevel] != 0 && !host_->VipExpired())
      entries.push_back({nullptr, "踢出桌子", kPlayerActionKick});
  }
  if (entries.empty())
    return;
  // The key is split into its low and then its high 32 bits: 0x0000000300000007 gives 7 and 3. The
  // returned size is needed to place the menu.
  const platform::Size size =
      menu->ShowMenu(int32_t(uint32_t(key)), int32_t(uint32_t(uint64_t(key) >> 32)), entries);
  platform::Point cursor;
  if (!platform::GetCursorPos(cursor))
    return;
  // The menu opens left of the pointer with a gap of 2: for a cursor at 500,300 and a size of 120
  // by 60 it covers 378,300 to 498,360.
  menu->Move(
      platform::Rect{cursor.x - size.width - 2, cursor.y, cursor.x - 2, cursor.y + size.height});
  menu->Show(platform::ShowMode::kShow);
}

void CRoomRightWnd::ShowUserCard(const UserInfo& player) {
  if (!card_ || !players_)
    return;
  // Left of the player list, whatever row the pointer is on.
  const PlayerCard content = MakePlayerCard(player, kRoomCardHead);
  const platform::Rect list = players_->WindowRect();
  // With the list at 1000,200 on the screen and a card 180 wide, the card stands at 1000 - 180 - 6
  // = 814 and 200 + 25 = 225.
  ShowPlayerCard(*card_, content, cardTextColor_,
                 {list.left - content.size.width - kCardGap, list.top + kCardDrop});
}

void CRoomRightWnd::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  if (host_)
    host_->OnRoomRightShown(shown);
}

bool CRoomRightWnd::ShowsGame() const {
  return host_ && host_->RoomShowsGame();
}

bool CRoomRightWnd::AddChatMsg(const std::string& text, uint32_t colour) {
  // False tells the caller that the line was not shown, as happens when the chat could not be
  // created. A chat hidden by SetGame still takes the line.
  if (!chat_)
    return false;
  chat_->AddMsg(text, colour);
  return true;
}

}  // namespace lobby
