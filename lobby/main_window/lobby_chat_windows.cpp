#include "lobby/main_window/lobby_chat_windows.h"

#include "controls/control_fonts.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/bank/give_recode_dlg.h"
#include "lobby/core/missing_library_text.h"
#include "lobby/core/open_link.h"
#include "lobby/core/room_view.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/room_road.h"
#include "lobby/popups/msgbox.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "platform/gfx/gif_animation.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

// The ticker's look by skin flag.
struct TickerLook {
  const char* font;
  platform::ColorRef background, text;
};
// Row 0 is the blue skin and row 1 the red one. MakeHealthSlogan indexes by c.redSkin, so the
// order must stay.
constexpr TickerLook kTickerLooks[] = {
    {"微软雅黑,20,1", 0xE5A50F, 0xFFFFFF},
    {"微软雅黑,20,0", 0x000C47, 0xE8DAB2},
};
constexpr platform::Point kTickerAt{80, 156};
constexpr int kTickerHeight = 20;
constexpr int kTickerSmallWidth = 705;
constexpr int kTickerBigWidth = 880;

constexpr int kRoomRightY = 143;
// The insets run from the window's right edge to the panel's left edge: in a layout 1000 wide the
// panel starts at x = 772 when small and at 744 when big.
constexpr int kRoomRightSmallInset = 228;
constexpr int kRoomRightBigInset = 256;

// The picker stands this far above the panel's bottom edge.
constexpr int kPickerLift = 40;

const FaceColors& PickerColors(bool redSkin) {
  return redSkin ? kFaceColorsRed : kFaceColorsBlue;
}

// The cast is unchecked, so Wnd must be the class that the factory of row `id` makes. It goes
// through BuiltSubWnd, so a lookup never creates a window, and a null stays null through the cast.
template <typename Wnd>
Wnd* Find(const CLobbyDlg& lobby, SubWindow id) {
  return static_cast<Wnd*>(lobby.BuiltSubWnd(id));
}

}  // namespace

// ---- the sub-window table's rows ----

std::unique_ptr<controls::CSkinWnd> MakeFacePicker(const SubWindowContext& c,
                                                   const std::string& skinFolder) {
  // If Create fails, the unique_ptr destroys the half-made picker and the caller gets null. Init
  // runs only on a window that exists.
  auto picker = std::make_unique<CFaceDlg>();
  if (!picker->Create(c.main))
    return nullptr;
  picker->Init(skinFolder, PickerColors(c.redSkin));
  return picker;
}

void ReskinFacePicker(controls::CSkinWnd& wnd, const SubWindowContext& c,
                      const std::string& skinFolder) {
  // Valid only for a window that came from MakeFacePicker, since the downcast is not checked.
  static_cast<CFaceDlg&>(wnd).ReloadSkin(skinFolder, PickerColors(c.redSkin));
}

std::unique_ptr<controls::CSkinWnd> MakeSpeakerDlg(const SubWindowContext& c,
                                                   const std::string& skinFolder) {
  auto dlg = std::make_unique<CSpeakerDlg>(c.main, c.speakerHost);
  if (!dlg->Init(skinFolder))
    return nullptr;
  return dlg;
}

// The skin folder goes unused: the ticker's look comes entirely from kTickerLooks.
std::unique_ptr<controls::CSkinWnd> MakeHealthSlogan(const SubWindowContext& c,
                                                     const std::string&) {
  auto ticker = std::make_unique<controls::CDisplayedWnd>();
  if (!ticker->Create(c.main))
    return nullptr;
  const TickerLook& look = kTickerLooks[c.redSkin ? 1 : 0];
  ticker->Init(look.background, look.text, controls::GetFont(look.font));
  const int width = c.layout.smallLayout ? kTickerSmallWidth : kTickerBigWidth;
  ticker->Move(platform::Rect::FromXYWH(kTickerAt.x, kTickerAt.y, width, kTickerHeight));
  // Unlike the other factories here, this one shows its window at once, and without activating it,
  // so that the main window keeps the focus.
  ticker->Show(platform::ShowMode::kShowNoActivate);
  ticker->AddText(kHealthSlogan);
  return ticker;
}

std::unique_ptr<controls::CSkinWnd> MakeRoomRight(const SubWindowContext& c,
                                                  const std::string& skinFolder) {
  RoomRightSettings settings;
  settings.smallLayout = c.layout.smallLayout;
  settings.redSkin = c.redSkin;
  settings.oldWindows = c.oldWindows;
  settings.programFolder = c.programFolder;
  // The key is copied when the panel is made; without a core it is 0.
  settings.ownKey = c.core ? c.core->session.Key() : 0;
  auto panel = std::make_unique<CRoomRightWnd>(c.roomRightHost);
  if (!panel->Init(c.main, skinFolder, settings))
    return nullptr;
  const int inset = settings.smallLayout ? kRoomRightSmallInset : kRoomRightBigInset;
  const platform::Size size = panel->GetSize();
  // Only the place is chosen here. The size is the panel's own, read after Init and handed back
  // unchanged.
  panel->Move(
      platform::Rect::FromXYWH(c.layout.width - inset, kRoomRightY, size.width, size.height));
  return panel;
}

void ReskinRoomRight(controls::CSkinWnd& wnd, const SubWindowContext& c,
                     const std::string& skinFolder) {
  // Only the folder and the skin flag are passed on; the other RoomRightSettings are given once,
  // in MakeRoomRight.
  static_cast<CRoomRightWnd&>(wnd).ReloadSkin(skinFolder, c.redSkin);
}

// ---- CLobbyChatWindows ----

CLobbyChatWindows::CLobbyChatWindows(CLobbyDlg& lobby)
    : lobby_(lobby),
      port_(lobby.Core().views.chat, this),
      receiptPort_(lobby.Core().views.receipts, this) {}

// Members go in reverse order of declaration, so the console, which was made with this object as
// its host, is destroyed before the two ports.
CLobbyChatWindows::~CLobbyChatWindows() = default;

controls::CDisplayedWnd* CLobbyChatWindows::Ticker() const {
  return Find<controls::CDisplayedWnd>(lobby_, SubWindow::kHealthSlogan);
}

CFaceDlg* CLobbyChatWindows::FacePicker() const {
  return Find<CFaceDlg>(lobby_, SubWindow::kFace);
}

CSpeakerDlg* CLobbyChatWindows::Speaker() const {
  return Find<CSpeakerDlg>(lobby_, SubWindow::kSpeaker);
}

CRoomRightWnd* CLobbyChatWindows::RoomRightWnd() {
  // SubWnd may build the panel, so this is for callers that are about to use it.
  return static_cast<CRoomRightWnd*>(lobby_.SubWnd(SubWindow::kRoomRight));
}

// The questions about the current room use this one, so that asking never builds the panel.
CRoomRightWnd* CLobbyChatWindows::BuiltRoomRightWnd() const {
  return Find<CRoomRightWnd>(lobby_, SubWindow::kRoomRight);
}

int32_t CLobbyChatWindows::CurrentGameRoom() {
  CRoomRightWnd* panel = BuiltRoomRightWnd();
  // The panel need not be visible here, unlike in ShownPanelRoom; what counts is that the room
  // window is in a game.
  return panel && RoomShowsGame() ? panel->RoomId() : 0;
}

int32_t CLobbyChatWindows::ShownPanelRoom() const {
  const CRoomRightWnd* panel = BuiltRoomRightWnd();
  return panel && panel->IsVisible() ? panel->RoomId() : 0;
}

bool CLobbyChatWindows::ShowHornForCurrentRoom() {
  const int32_t room = CurrentGameRoom();
  // Room 0 stands for no room. The bag is tested separately because PropCount gives 0 both for a
  // missing bag and for an empty one.
  if (!HasBag() || room == 0)
    return false;
  if (CSpeakerDlg* speaker = Speaker())
    speaker->ShowWithCount(kHornChatKind, room, PropCount(kSmallHornProp));
  return true;
}

// ---- chat::IChatWindows ----

void CLobbyChatWindows::AddTickerText(const std::string& text) {
  if (controls::CDisplayedWnd* ticker = Ticker())
    ticker->AddText(text);
}

void CLobbyChatWindows::SetOnlineCount(int32_t total) {
  lobby_.SetOnlineCount(total);
}

void CLobbyChatWindows::RunSystemMessageBox(const std::string& caption, const std::string& text) {
  if (modalBox_) {
    modalBox_(caption, text);
    return;
  }
  // The lobby's own modal box: the caption is its window's title; the skinned box draws no
  // title bar, so the desktop (task bar, window list) shows it rather than the box.
  CModelMsgBoxDlg box(&lobby_);
  box.SetTitle(caption);
  box.SetContent(lobby_.SkinRoot() + "msgbox/", 0, kMsgBtnOk, text);
  // Blocks until the box is closed, so the title and the content have to be set before it.
  box.DoModal();
}

void CLobbyChatWindows::PostQuit() {
  // Posted, not called, so that the handler asking for the quit returns before the lobby starts
  // closing its links and windows.
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_QUIT, 0, 0);
}

void CLobbyChatWindows::ShowReceipt(const GiveReceipt& receipt, bool gold) {
  // Held by the base type so that the calls below serve both receipts. The dialog is destroyed
  // when this method returns, after its modal run.
  std::unique_ptr<CGiveRecodeDlg> dlg = gold ? std::make_unique<CGoldGiveRecodeDlg>(&lobby_)
                                             : std::make_unique<CGiveRecodeDlg>(&lobby_);
  dlg->SetReceipt(lobby_.SkinRoot() + "giverecode/", receipt);
  // Only a prop gift has an item to name; its id is looked up in the store.
  if (!gold)
    dlg->SetPropName(lobby_.Core().store.GetPropInfo(receipt.item).name);
  // A copy goes to the player's screenshot folder as the settings file names it now.
  const CSession& s = lobby_.Core().session;
  dlg->SetCutPath(
      UserSettings::ReadSetOptions(UserSettings::FilePath(lobby_.ProgramFolder(), s.account))
          .cutPath);
  dlg->DoModal();
}

// ---- ISpeakerHost ----

bool CLobbyChatWindows::RedSkin() {
  return lobby_.SkinFlag() != 0;
}

bool CLobbyChatWindows::HasBag() {
  return lobby_.Core().views.bag != nullptr;
}

// A missing bag counts as none of the prop. A caller that must tell the two apart asks HasBag
// first.
int32_t CLobbyChatWindows::PropCount(int32_t propId) {
  IBagView* bag = lobby_.Core().views.bag;
  return bag ? bag->PropCount(propId) : 0;
}

void CLobbyChatWindows::RequestChatMsg(int32_t roomId, int32_t kind, const std::string& text) {
  // The sender's name, area and user id are taken from the session here, so the horn dialog
  // supplies just the room, the kind and the text.
  const CSession& s = lobby_.Core().session;
  lobby_.Core().requests.RequestChatMsg(roomId, kind, s.Nickname(), 0, text, s.areaId, s.userId, 0,
                                        0);
}

void CLobbyChatWindows::ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                                   const std::string& text) {
  // The braces fill Notice by position, and the first four values are all int32_t, so swapping two
  // of them would still compile.
  lobby_.ShowNotice({kind, param, face, buttons, text});
}

// ---- IRoomRightHost ----

bool CLobbyChatWindows::RoomShowsGame() {
  IRoomView* room = lobby_.Core().views.room;
  // Without a room view the player counts as not in a game.
  return room && room->IsInGame();
}

void CLobbyChatWindows::ShowHornDialog(int32_t roomId) {
  // Takes the room from the caller and does not test for the bag; without one the dialog opens
  // with a count of 0.
  const int32_t count = PropCount(kSmallHornProp);
  if (CSpeakerDlg* speaker = Speaker())
    speaker->ShowWithCount(kHornChatKind, roomId, count);
}

void CLobbyChatWindows::ToggleFacePicker(const platform::Rect& panelOnScreen) {
  CFaceDlg* picker = FacePicker();
  if (!picker)
    return;
  // The faces are animations: without the library that reads them the picker would open
  // with empty cells. The player is told what is missing instead.
  if (!picker->IsShown()) {
    // Checked only on the way to opening, so a picker that is already open can still be closed.
    const platform::LibraryProblem missing = platform::GifLibraryProblem();
    if (missing.Missing()) {
      lobby_.ShowNotice(
          {kNoticePlain, 0, 0, kMsgBtnOk, MissingLibraryText(missing, kFacesRefused)});
      return;
    }
  }
  const platform::Size size = picker->WindowRect().GetSize();
  // The picker's right edge meets the panel's left edge. With the panel's left at 772 and bottom
  // at 700, a 300 x 200 picker goes to (472, 460) and ends at 660, 40 above the panel's bottom.
  // The move comes before Show, so the picker appears in its place even if the panel has moved
  // since the last time.
  picker->Move(platform::Rect::FromXYWH(panelOnScreen.left - size.width,
                                        panelOnScreen.bottom - size.height - kPickerLift,
                                        size.width, size.height));
  picker->Show(picker->IsShown() ? platform::ShowMode::kHide : platform::ShowMode::kShow);
}

void CLobbyChatWindows::ShowWebDetail() {
  // SubWnd, not BuiltSubWnd: the window may be built by this very request.
  controls::CSkinWnd* detail = lobby_.SubWnd(SubWindow::kBrnn);
  if (!detail)
    return;
  const platform::Rect main = lobby_.WindowRect();
  const platform::Size size = detail->ClientRect().GetSize();
  // Centres the window over the main one. With main.left 100 and widths of 1000 and 600, the left
  // edge is 100 + 400 / 2 = 300. A window larger than the main one gets a negative offset and
  // overhangs it on both sides.
  detail->Move(platform::Rect::FromXYWH(main.left + (main.Width() - size.width) / 2,
                                        main.top + (main.Height() - size.height) / 2, size.width,
                                        size.height));
  detail->Show(platform::ShowMode::kShowNoActivate);
}

void CLobbyChatWindows::OnRoomRightShown(bool shown) {
  if (platform::web::WebView* web = lobby_.RightTopWeb())
    web->Show(shown ? platform::ShowMode::kHide : platform::ShowMode::kShowNoActivate);
}

UserInfo CLobbyChatWindows::RoomPlayer(int32_t roomId, int64_t key) {
  return lobby_.Core().store.GetRoomPlayer(roomId, key);
}

int32_t CLobbyChatWindows::RoomType(int32_t roomId) {
  return lobby_.Core().store.GetRoomInfo(roomId).roomtype;
}

bool CLobbyChatWindows::VipExpired() {
  return lobby_.VipExpired();
}

bool CLobbyChatWindows::IsAdministrator() {
  // Any non-zero value counts; different rights are not told apart here.
  return lobby_.Core().session.rights != 0;
}

void CLobbyChatWindows::RunAdminConsole() {
  // The console is kept after DoModal returns, so a later opening reuses the same object and
  // AdminConsole() can still return it. views.gmConsole is handed over at the first opening only.
  if (!console_)
    console_ = std::make_unique<CGMCtrlDlg>(*this, lobby_.Core().views.gmConsole);
  console_->DoModal(&lobby_);
}

int32_t CLobbyChatWindows::ShownRoom() {
  // This room comes from the road into the rooms, not from the side panel, so it does not depend
  // on the panel having been made.
  return lobby_.RoomRoad().GameRoomId();
}

void CLobbyChatWindows::RequestGmBalanceScore(int32_t roomId) {
  lobby_.Core().requests.RequestGmBalanceScore(roomId);
}

void CLobbyChatWindows::RequestGmSetBalanceScore(int32_t userId, int32_t score, int32_t rounds,
                                                 int32_t seconds) {
  lobby_.Core().requests.RequestGmSetBalanceScore(userId, score, rounds, seconds);
}

CMenuDlg* CLobbyChatWindows::PlayerMenu() {
  return lobby_.MenuDlg();
}

void CLobbyChatWindows::HideTextTip() {
  lobby_.HideTextTip();
}

bool CLobbyChatWindows::OpenLink(const std::string& gbkLink) {
  // Tested here because the lobby's OpenLink returns nothing, and the caller needs to know about a
  // refusal. True means the link was handed on, not that a page has opened.
  if (!IsOpenableLink(gbkLink))
    return false;
  lobby_.OpenLink(gbkLink);
  return true;
}

}  // namespace lobby
