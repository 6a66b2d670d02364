/*
 * Builds the side panel of the game window and switches its panes. Init creates the tab buttons
 * first, then the player list, the chat text and the match pane, and ends by choosing the room's
 * first tab through OnBtnClick, which shows one pane and hides the others. The skin's ini file
 * supplies positions and colours. Notifications from the player list are passed up to the owner,
 * and the scroll bars wait for OnShow.
 */
#include "lobby/room/game_chat_dlg.h"

#include "controls/control_messages.h"
#include "controls/skin_scroll_bar.h"
#include "lobby/core/open_link.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/font_spec.h"
#include "utility/files/ini_profile.h"

namespace lobby::game {

CGameChatDlg::CGameChatDlg() {
  SetBackground("chatbkg.png");
  SetRoundCorners(5, 5);
}

// The panes go before the panel's own window. The chat also has to go before scrollBitmap_,
// because its skinned bars draw from that bitmap.
CGameChatDlg::~CGameChatDlg() {
  match_.reset();
  chat_.reset();
  players_.reset();
  Destroy();
}

bool CGameChatDlg::Init(platform::Window* owner, const std::string& skinFolder, int roomType,
                        bool smallLayout, const std::string& imageFolder) {
  owner_ = owner;
  roomType_ = roomType;
  SetSkinFolder(skinFolder);
  platform::Window::CreateParams params;
  params.owner = owner;
  params.className = "GameChatDlg";
  params.rect = {0, 0, 220, 400};
  // Only a missing panel window makes Init fail. A chat or match pane that cannot be created is
  // reset to null and the panel works without it.
  if (!Create(params))
    return false;
  // Sized from the picture file's header: the picture is decoded when the window first shows.
  SizeToBackground({1, 1});
  SetLayered(platform::LayeredMode::kConstantAlpha, kOpacity);
  // The same test picks the game window's config file, so the panel and the window around it use
  // matching layouts.
  const std::string config =
      skinFolder + (!smallLayout && platform::PathExists(skinFolder + "config_big.ini")
                        ? "config_big.ini"
                        : "config.ini");

  tabs_ = controls::CreateBtnGroup();
  tabs_->Init(this, this, 0xFFFFFF, false);
  struct Tab {
    int id;
    const char* picture;
    const char* key;
  };
  static constexpr Tab kTabs[] = {
      {kTabChat, "btn_chat.png", "btnchatpt"},    {kTabPlayers, "btn_playerlist.png", "btnlistpt"},
      {kTabMatch, "btn_match.png", "btnmatchpt"}, {kTabRank, "btn_rank.png", "btnrankpt"},
      {kTabInfo, "btn_info.png", "btninfopt"},
  };
  // All five tabs are added here, but only the row that fits the room is switched on at the end of
  // Init.
  for (const Tab& t : kTabs) {
    const platform::Point at = IniReadPoint("chatdlg", t.key, config);
    tabs_->AddBtn(t.id, skinFolder + t.picture, at.x, at.y, false, 0, false);
  }
  SetParts({tabs_.get()});

  players_ = std::make_unique<controls::CPlayerListWnd>();
  if (players_->Create(this, 1095)) {
    controls::PlayerListSkin skin;
    const bool match = roomType == 0;
    // Match rooms use their own column widths, header and second icon strip, matching the five
    // texts PlayerRowTexts gives for type 0 against four for table rooms.
    skin.matchMode = match;
    skin.background = IniGetColor("playerlist", "bkgcolor", config);
    skin.hoverBackground = IniGetColor("playerlist", "onbkgcolor", config);
    skin.selectedBackground = IniGetColor("playerlist", "optcolor", config);
    skin.font = Utility::CreateFontFromSpec(IniGetString("playerlist", "textfont", config));
    skin.textColor = IniGetColor("playerlist", "textcolor", config);
    skin.vipTextColor = IniGetColor("playerlist", "viptextcolor", config);
    skin.columnWidths = IniGetString("playerlist", match ? "matchitemwidth" : "itemwidth", config);
    skin.headerPicture = skinFolder + (match ? "matchtitle.png" : "title.png");
    skin.secondPicture = imageFolder + (match ? "common/riseicon.png" : "common/icon.png");
    skin.vipPicture = imageFolder + "common/vip.png";
    skin.scrollPicture = skinFolder + "playerlistscrollbar.png";
    skin.rowHeight = 20;
    skin.secondColumns = match ? 4 : 6;
    skin.vipColumns = 3;
    players_->InitSkin(skin);
    players_->Move(IniGetRect("playerlist", "listrect", config));
  }
  chat_ = std::make_unique<controls::CRichEditCtrlEx>();
  if (chat_->Create(this, 1096, true)) {
    chat_->LoadFaces(imageFolder + "gif/", IniGetColor("richedit", "bkgcolor", config));
    chat_->SetLinkOpener([](const std::string& link) { return OpenLink(link); });
    chat_->PlaceAtBottom(IniGetRect("richedit", "richeditrc", config));
    // Its skinned scroll bars come with the panel's first showing (OnShow).
  } else {
    chat_.reset();
  }
  match_ = std::make_unique<CMatchWnd>();
  if (match_->Create(this)) {
    match_->Init(skinFolder);
    match_->Move(IniGetRect("matchwnd", "matchwndrc", config));
  } else {
    match_.reset();
  }

  // Must follow the creation of the panes: OnBtnClick sets only the button states while the chat
  // or the list is null. Type 0 starts on tab 1003 and shows 1003 to 1005; other rooms start on
  // 1001 and show 1001 and 1002.
  if (roomType == 0) {
    OnBtnClick(kTabMatch);
    for (int id : {kTabMatch, kTabRank, kTabInfo})
      tabs_->ShowBtn(id, true);
  } else {
    OnBtnClick(kTabChat);
    for (int id : {kTabChat, kTabPlayers})
      tabs_->ShowBtn(id, true);
  }
  movable_ = IniGetInt("chatdlg", "canmove", config) == 1;
  // With "canmove" at 1 the whole panel is a drag area; otherwise the empty rectangle leaves
  // nothing to drag by.
  SetCaption(movable_ ? kWholeWindow : platform::Rect{});
  return true;
}

// Ids outside 1001 to 1005 are ignored. Tab 1004, for example, gets state 3 while 1003 and 1005
// get 0; then the player list is shown and the chat and match panes are hidden. Tabs 1001 and 1005
// both show the chat.
void CGameChatDlg::OnBtnClick(int id) {
  if (id < kTabChat || id > kTabInfo)
    return;
  // The chosen tab shows as selected (its disabled look), the others of its row as normal.
  const bool firstRow = id <= kTabPlayers;
  const int first = firstRow ? kTabChat : kTabMatch;
  const int last = firstRow ? kTabPlayers : kTabInfo;
  for (int other = first; other <= last; ++other)
    tabs_->SetBtnState(other, other == id ? 3 : 0);
  if (!chat_ || !players_)
    return;
  // The match row changes the panes only with a match pane; the chat row leaves it as it is.
  if (!firstRow && !match_)
    return;
  const bool chat = id == kTabChat || id == kTabInfo;
  const bool players = id == kTabPlayers || id == kTabRank;
  chat_->Show(chat ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  players_->Show(players ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  if (!firstRow)
    match_->Show(id == kTabMatch ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
}

void CGameChatDlg::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  // The bars' bitmap is read when the panel first shows: a game window waits hidden until the
  // player sits down, and many never do.
  if (shown && chat_ && !scrollBarsTried_) {
    // Set before the load, so a missing bitmap is tried once and not again at each showing.
    scrollBarsTried_ = true;
    scrollBitmap_ = Utility::LoadSharedPicture(SkinFolder() + "scroll.bmp");
    controls::SkinSB_Init(chat_.get(), scrollBitmap_.get());
  }
}

platform::LResult CGameChatDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  // The panel does not act on list events itself. The owner's answer is returned as the result, so
  // the sender sees it as if it had asked the game window directly.
  if (id == controls::WM_PLAYERLIST_NOTIFY && owner_)
    return platform::SendMessage(owner_->Handle(), id, w, l);
  return CSkinWnd::OnMessage(id, w, l);
}

}  // namespace lobby::game
