/*
 * Builds the page of one room's tables and turns its input into requests to the host. Init must
 * come first: it creates the window, then the buttons, the 2-D view, the stake box and the user
 * card; InitSettings adds the settings dialog later. Button clicks arrive in OnBtnClick, while the
 * view's seat clicks and hovers and the stake box's selection arrive as window messages in
 * OnMessage, which unpacks them for the handlers. The handlers take the room number from the view,
 * so it has to hold the right room before they run.
 */
#include "lobby/room/table_wnd.h"

#include <cstdlib>

#include "controls/combo_box.h"
#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/popups/tip_card_dlg.h"
#include "lobby/room/player_card.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/seat_click.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::Rect;

namespace {

// Top-left corners of the three buttons and the rectangle of the 2-D view, in the page's own
// coordinates.
struct Layout {
  platform::Point settings, join, back;
  Rect view;
};
// Rectangles are left, top, right, bottom: the view is 710 by 490 here and 895 by 673 in the
// normal layout, and in both its left edge lies two pixels outside the page.
constexpr Layout kSmall{{465, -1}, {540, -1}, {631, 2}, {-2, 25, -2 + 710, 25 + 490}};
constexpr Layout kNormal{{665, -1}, {740, -1}, {831, 2}, {-2, 25, -2 + 895, 25 + 673}};
// Also the strip SetCaption repaints. The stake box starts at 162 and is 123 wide, so it ends at
// the same right edge, 285, and covers the right part of this strip while shown.
constexpr Rect kCaptionRect{25, 2, 285, 22};
// The user card: its text colour and how long it stays once the pointer left the seat.
constexpr platform::ColorRef kCardColour = 0xA07846;
constexpr platform::ColorRef kCardFill = 0xE3D8CE;
constexpr uint32_t kCardHideMs = 50;
// Posted to itself by a click on the player's own seat: the table view takes the keyboard
// focus, and with it the activation, once its click is over, so the game window it brings
// back is shown after that, on top of the lobby.
constexpr uint32_t kMsgShowGameAfterClick = 0x7F10;

}  // namespace

// Red takes precedence over `reload`. In the other skin the flag picks between two palettes that
// differ in their first, third and fourth colours: Init passes false, Reload passes true.
TableColours CTableWnd::Colours(bool red, bool reload) {
  if (red)
    return {0x161E2C, 0x647CF5, 0x5AC8FF, 0xFAFAFA, 0x3F54BC, 0x09C9C2, 0x8181E9};
  if (reload)
    return {0x7B4715, 0xDCDCDC, 0x979797, 0xDCDCDC, 0x00FFFF, 0x004DA4, 0xC3C3C3};
  return {0x8D5114, 0xDCDCDC, 0xCF00CF, 0xFFFFFF, 0x00FFFF, 0x004DA4, 0xC3C3C3};
}

// Constructor and destructor are defined here because the header only forward-declares the dialog,
// card and combo box types, and the unique_ptr members need the complete types to delete them.
CTableWnd::CTableWnd() = default;
CTableWnd::~CTableWnd() = default;

bool CTableWnd::Init(platform::Window* roomWnd, ITableHost* host, const std::string& skinFolder,
                     bool small, bool redSkin, int64_t ownKey) {
  host_ = host;
  SetSkinFolder(skinFolder);
  backgroundName_ = small ? kSmallBackground : kBackground;
  SetBackground(backgroundName_);
  // A window that already exists is kept; a failed creation ends Init before any button, view or
  // card is made.
  if (!IsCreated() && !CreateChild(roomWnd, Rect{}, 1083, "CTableWnd"))
    return false;
  // Sized from the picture file's header: the tables are not shown before a room is entered,
  // and the picture is decoded when they are first drawn (read ahead while the room list
  // shows).
  SetPosition({0, 0});
  SizeToBackground();
  const Layout& l = small ? kSmall : kNormal;

  // The group gets this page twice, as the window it sits on and as the callback whose OnBtnClick
  // receives the ids given below.
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  // File names are appended to the folder as they are, so `skinFolder` must end with a separator.
  buttons_->AddBtn(kTableBtnSettings, skinFolder + "btn_set.png", l.settings.x, l.settings.y, true,
                   0, false);
  buttons_->AddBtn(kTableBtnQuickJoin, skinFolder + "btn_join.png", l.join.x, l.join.y, true, 0,
                   false);
  buttons_->AddBtn(kTableBtnBack, skinFolder + "../common/btn_back.png", l.back.x, l.back.y, true,
                   0, false);
  SetParts({buttons_.get()});

  view_ = std::make_unique<CRoomWnd2D>();
  view_->Create(this, kTable2DView);
  const platform::Font nickname =
      Utility::CreateFontFromSpec(redSkin ? "微软雅黑,20,0" : "微软雅黑,16,0");
  view_->Init(skinFolder, 12, Colours(redSkin, false),
              {Utility::CreateFontFromSpec("微软雅黑,20,0"),
               Utility::CreateFontFromSpec("微软雅黑,22,0"), nickname});
  view_->SetOwnKey(ownKey);
  view_->Move(l.view);

  captionFont_ = Utility::CreateFontFromSpec("微软雅黑,20,0");
  captionColour_ = redSkin ? 0x00FFFF : 0xFFFFFF;

  stakes_ = std::make_unique<controls::CMyComboBox>();
  // The id given here comes back in the selection message, where OnMessage uses it to recognise
  // this box.
  stakes_->Create(this, kTableStakeList);
  stakes_->Init(skinFolder, "btn_cmbx.png", 0x161E2C, 0x00F543, false, false);
  // The box's window is its selection field (the drop list opens as its own pop-up), so
  // it takes the field's height rather than the list's.
  stakes_->Move(Rect::FromXYWH(162, 2, 123, 20));
  CreateUserCard();
  return true;
}

// A card that cannot be created is dropped at once, so a null card_ is the one sign of "no card"
// that the other methods test.
void CTableWnd::CreateUserCard() {
  card_ = std::make_unique<CTipDlg>();
  if (!card_->CreateCard(this)) {
    card_.reset();
    return;
  }
  card_->Init(kCardColour, controls::GetFont(kPlayerCardFont), kCardFill,
              controls::GetFont("微软雅黑,18,0,1"), false);
}

void CTableWnd::ShowUserCard(const UserInfo& player) {
  platform::Point cursor;
  if (!card_ || !platform::GetCursorPos(cursor))
    return;
  // The content is made first because its size is needed to place the card inside the page.
  const PlayerCard content = MakePlayerCard(player, kRoomCardHead);
  ShowPlayerCard(*card_, content, kCardColour,
                 PlayerCardOrigin(cursor, content.size, WindowRect()));
}

// Call after Init, since the dialog takes the page's skin folder. If the dialog's own Init fails
// it is dropped, and the settings button then does nothing.
void CTableWnd::InitSettings(ITableSettingsHost* host) {
  settings_ = std::make_unique<CRoomSetDlg>();
  if (!settings_->Init(this, host, SkinFolder()))
    settings_.reset();
}

// Expects a page that went through Init: the buttons are used without a test, while the view,
// dialog and card may be missing.
void CTableWnd::Reload(const std::string& skinFolder, bool redSkin) {
  SetBackground("bkg_room.png");
  ReloadSkin(skinFolder);
  buttons_->SetBtnImage(kTableBtnSettings, skinFolder + "btn_set.png");
  buttons_->SetBtnImage(kTableBtnQuickJoin, skinFolder + "btn_join.png");
  buttons_->SetBtnImage(kTableBtnBack, skinFolder + "../common/btn_back.png");
  if (view_)
    view_->ReloadSkin(skinFolder + "../", Colours(redSkin, true));
  captionColour_ = redSkin ? 0x00FFFF : 0xFFFFFF;
  if (settings_)
    settings_->Reload(skinFolder);
  // The card keeps its colours in both skins; its cursor is loaded again.
  if (card_)
    card_->ReloadSkin(kCardColour, kCardFill);
  InvalidateAll(false);
}

void CTableWnd::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate(kCaptionRect, false);
}

void CTableWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (!caption_.empty())
    Utility::DrawOutlinedText(dc, captionFont_, 0, caption_, captionColour_, 0, kCaptionRect);
}

// A click on a table itself goes straight out as a join request. A click on a seat is first judged
// by DecideSeatClick, which only chooses; the switch below carries the choice out.
void CTableWnd::OnSeatClick(int32_t code, int32_t table, int32_t seat) {
  if (!host_ || !view_)
    return;
  const int32_t room = view_->RoomId();
  if (code == kClickTable) {
    host_->RequestJoinTable(room, table);
    return;
  }
  SeatClickContext c;
  c.code = code;
  c.tableStatus = view_->Model().GetTableStatus(table);
  c.playerState = host_->OwnState(room);
  c.gameWindowVisible = host_->GameWindowVisible(room);
  c.hasGameWindow = host_->HasGameWindow(room);
  const SeatClickAction a = DecideSeatClick(c);
  switch (a.kind) {
    case SeatClickAction::kRefuse:
      host_->ShowNotice(a.text);
      break;
    case SeatClickAction::kSitDown:
      host_->RequestSitDown(room, table, seat, a.watch);
      break;
    case SeatClickAction::kAskPassword:
      host_->AskTablePassword(room, table, seat, a.watch);
      break;
    case SeatClickAction::kShowGame:
      // The room number travels with the message, so the game shown is that of the room clicked,
      // whatever the view holds by then.
      platform::PostMessage(Handle(), kMsgShowGameAfterClick, static_cast<platform::WParam>(room),
                            0);
      break;
    case SeatClickAction::kNothing:
      break;
  }
}

void CTableWnd::OnBtnClick(int id) {
  if (!host_ || !view_)
    return;
  const int32_t room = view_->RoomId();
  switch (id) {
    case kTableBtnSettings:
      if (settings_) {
        // Centres the dialog on the page. With the page's left edge at 100 and its width 895, a
        // dialog 395 wide goes to 100 + 500 / 2 = 350. It is placed anew at each click because the
        // page may have moved.
        const Rect r = WindowRect();
        const platform::Size d = settings_->GetSize();
        settings_->SetPosition(
            {r.left + (r.Width() - d.width) / 2, r.top + (r.Height() - d.height) / 2});
        settings_->Show(platform::ShowMode::kShow);
      }
      break;
    case kTableBtnQuickJoin:
      // Table -1 means that no particular table is asked for.
      host_->RequestJoinTable(room, -1);
      break;
    case kTableBtnBack: {
      // An open game window may supply its own question; if it gives none, a playing player gets
      // the longer text. Without a game window a playing player gets the short one. A question
      // still empty after this means the room is left without asking.
      const bool playing = IsPlayingState(host_->OwnState(room));
      std::string question;
      if (host_->HasGameWindow(room)) {
        question = host_->GameLeaveTip(room);
        if (question.empty() && playing)
          question = "您正在游戏，确定离开？\n离开游戏可能承担较多损失";
      } else if (playing) {
        question = "您正在游戏，确定离开？";
      }
      if (question.empty())
        host_->LeaveRoom(room);
      else
        host_->AskToLeave(room, question);
      break;
    }
    default:
      break;
  }
}

void CTableWnd::OnStakeSelected(int index) {
  if (!stakes_ || index < 0 || index >= stakes_->GetCount())
    return;
  // Undoes the format of SetStakeLevels: "20 倍以上" splits at the space into "20" and the rest, and
  // the view is told to scroll to 20. Changing that format, above all its space, breaks this.
  const std::string text = stakes_->GetLBText(index).substr(0, 63);
  const std::vector<std::string> fields = SplitString(text, ' ');
  if (!fields.empty() && view_)
    view_->ScrollToTable(std::atoi(fields[0].c_str()));
}

void CTableWnd::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  // The password dialog belongs to a seat on this page, so it goes when the page is hidden.
  if (!shown && host_)
    host_->HideTablePassword();
  if (view_ && host_ && buttons_) {
    // Settings and quick join are offered only in rooms of type 2; the back button is left alone.
    // The type is that of the view's room at this moment, so the view needs its room before the
    // page is shown.
    const bool seats = host_->RoomType(view_->RoomId()) == 2;
    buttons_->ShowBtn(kTableBtnSettings, seats);
    buttons_->ShowBtn(kTableBtnQuickJoin, seats);
  }
}

// Seat clicks other than kClickTable, and hovers on a player, carry a pointer in `l`. The sender
// must keep the data alive until this returns, so these messages have to be sent, not posted.
platform::LResult CTableWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_ROOMWND_SEATCLICK) {
    if (static_cast<int32_t>(w) == kClickTable) {
      OnSeatClick(kClickTable, static_cast<int32_t>(l), -1);
    } else {
      const auto* at = reinterpret_cast<const SeatPosition*>(l);
      OnSeatClick(static_cast<int32_t>(w), at->table, at->seat);
    }
  } else if (id == WM_ROOMWND_SEATHOVER && host_ && view_) {
    // Resting on a player shows his card at once; leaving only starts the hide timer of a card
    // that is up.
    if (static_cast<int32_t>(w) == kHoverOnPlayer)
      ShowUserCard(host_->RoomPlayer(view_->RoomId(), *reinterpret_cast<const int64_t*>(l)));
    else if (card_ && card_->IsShown())
      card_->SetTimer(CTipDlg::kHideTimer, kCardHideMs);
  } else if (id == controls::WM_COMBO_SELCHANGE && static_cast<int>(w) == kTableStakeList) {
    OnStakeSelected(static_cast<int>(l));
  } else if (id == kMsgShowGameAfterClick && host_) {
    host_->ShowGameWindow(static_cast<int32_t>(w));
  }
  return 0;
}

CTableModel* CTableWnd::TableModel() {
  return view_ ? &view_->Model() : nullptr;
}

void CTableWnd::RedrawTable(int32_t table) {
  if (view_)
    view_->DrawTable(table);
}

void CTableWnd::Relayout() {
  if (view_)
    view_->Relayout();
}

void CTableWnd::SetStakeLevels(const std::vector<int32_t>& levels) {
  if (!stakes_)
    return;
  // Old items go first, so an empty list of levels leaves the count at 0 and hides the box.
  // Showing it without activation keeps the keyboard focus where it is when new levels arrive.
  stakes_->ResetContent();
  for (int32_t level : levels)
    stakes_->AddString(FormatString("%d 倍以上", level));
  if (stakes_->GetCount() > 0) {
    stakes_->SetCurSel(0);
    stakes_->Show(platform::ShowMode::kShowNoActivate);
  } else {
    stakes_->Show(platform::ShowMode::kHide);
  }
}

}  // namespace lobby
