/*
 * Creates the lobby's chat windows over the main window (face picker, speaker dialog, ticker,
 * right-hand room panel) and answers what they and the chat side ask of the lobby. Build makes the
 * four from the lobby's current skin and layout; a window that fails to start is dropped, and its
 * null pointer is what later calls test. Requests from the panels go on to the lobby's core or
 * main window, and the bag and room views are looked up afresh on each call because either may be
 * null.
 */
#include "lobby/lobby_chat_windows.h"

#include "controls/control_fonts.h"
#include "lobby/account/set_wnd.h"
#include "lobby/lobby_dlg.h"
#include "lobby/panels/bag_view.h"
#include "lobby/panels/msgbox.h"
#include "lobby/room/room_view.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

// The ticker's look by skin flag.
struct TickerLook {
  const char* font;
  platform::ColorRef background, text;
};
// Row 0 is for skin flag 0 and row 1 for any other value: BuildTicker folds the flag first, so a
// flag of 2 reads row 1 and cannot run past the table.
constexpr TickerLook kTickerLooks[] = {
    {"微软雅黑,20,1", 0xE5A50F, 0xFFFFFF},
    {"微软雅黑,20,0", 0x000C47, 0xE8DAB2},
};
constexpr platform::Point kTickerAt{80, 156};
constexpr int kTickerHeight = 20;
constexpr int kTickerSmallWidth = 705;
constexpr int kTickerBigWidth = 880;

// The panel's left edge is the layout width less the inset: a small layout 1000 wide would put it
// at 1000 - 228 = 772.
constexpr int kRoomRightY = 143;
constexpr int kRoomRightSmallInset = 228;
constexpr int kRoomRightBigInset = 256;

// The picker stands this far above the panel's bottom edge.
constexpr int kPickerLift = 40;

}  // namespace

// The lobby's core must already exist, since its chat view slot is read here.
CLobbyChatWindows::CLobbyChatWindows(CLobbyDlg& lobby)
    : lobby_(lobby), port_(lobby.Core().views.chat, this) {}

// Resetting by hand fixes the order whatever the order of the members, and the other members are
// still alive while the windows go.
CLobbyChatWindows::~CLobbyChatWindows() {
  // The panel and the dialogs call back into this object: they go first.
  roomRight_.reset();
  ticker_.reset();
  speaker_.reset();
  face_.reset();
}

// Shared by Build and ReloadSkin, so that a picker gets the same colours for a skin whether it is
// new or reloaded.
const FaceColors& CLobbyChatWindows::PickerColors() const {
  return lobby_.SkinFlag() == 0 ? kFaceColorsBlue : kFaceColorsRed;
}

void CLobbyChatWindows::Build() {
  const std::string& root = lobby_.SkinRoot();
  face_ = std::make_unique<CFaceDlg>();
  // Init needs a created window, so a failed Create drops the picker, and ToggleFacePicker then
  // does nothing.
  if (face_->Create(&lobby_))
    face_->Init(root, PickerColors());
  else
    face_.reset();
  speaker_ = std::make_unique<CSpeakerDlg>(&lobby_, this);
  if (!speaker_->Init(root + "speaker/"))
    speaker_.reset();
  BuildTicker();
  BuildRoomRight();
}

void CLobbyChatWindows::BuildTicker() {
  ticker_ = std::make_unique<controls::CDisplayedWnd>();
  if (!ticker_->Create(&lobby_)) {
    ticker_.reset();
    return;
  }
  const TickerLook& look = kTickerLooks[lobby_.SkinFlag() == 0 ? 0 : 1];
  ticker_->Init(look.background, look.text, controls::GetFont(look.font));
  const int width = lobby_.Layout().smallLayout ? kTickerSmallWidth : kTickerBigWidth;
  // Placed before it is shown, so that it does not appear elsewhere first; showing without
  // activation leaves the focus where it was.
  ticker_->Move(platform::Rect::FromXYWH(kTickerAt.x, kTickerAt.y, width, kTickerHeight));
  ticker_->Show(platform::ShowMode::kShowNoActivate);
  ticker_->AddText(kHealthSlogan);
}

void CLobbyChatWindows::BuildRoomRight() {
  RoomRightSettings settings;
  settings.smallLayout = lobby_.Layout().smallLayout;
  settings.redSkin = lobby_.SkinFlag() != 0;
  settings.oldWindows = lobby_.OldWindows();
  settings.programFolder = lobby_.ProgramFolder();
  settings.ownKey = lobby_.Core().session.Key();
  roomRight_ = std::make_unique<CRoomRightWnd>(this);
  if (!roomRight_->Init(&lobby_, lobby_.SkinRoot() + "roomright/", settings)) {
    roomRight_.reset();
    return;
  }
  // The same layout flag that the panel was initialised with picks the inset, and the size is
  // asked for only after Init has succeeded.
  const int inset = settings.smallLayout ? kRoomRightSmallInset : kRoomRightBigInset;
  roomRight_->Move(platform::Rect::FromXYWH(lobby_.Layout().width - inset, kRoomRightY,
                                            roomRight_->GetSize().width,
                                            roomRight_->GetSize().height));
}

void CLobbyChatWindows::ReloadSkin() {
  const std::string& root = lobby_.SkinRoot();
  if (face_)
    face_->ReloadSkin(root, PickerColors());
  if (speaker_)
    speaker_->ReloadSkin(root + "speaker/");
  if (roomRight_)
    roomRight_->ReloadSkin(root + "roomright/", lobby_.SkinFlag() != 0);
}

// 0 means no game room: the panel is missing, there is no room view, or the view is not in a game.
// Callers must not take it for a room id.
int32_t CLobbyChatWindows::CurrentGameRoom() {
  return roomRight_ && RoomShowsGame() ? roomRight_->RoomId() : 0;
}

// The result tells whether there was a bag and a game room, not whether the dialog appeared.
bool CLobbyChatWindows::ShowHornForCurrentRoom() {
  const int32_t room = CurrentGameRoom();
  if (!HasBag() || room == 0)
    return false;
  if (speaker_)
    speaker_->ShowWithCount(kHornChatKind, room, PropCount(kSmallHornProp));
  return true;
}

// ---- chat::IChatWindows ----

void CLobbyChatWindows::AddTickerText(const std::string& text) {
  if (ticker_)
    ticker_->AddText(text);
}

void CLobbyChatWindows::SetOnlineCount(int32_t total) {
  lobby_.SetOnlineCount(total);
}

void CLobbyChatWindows::RunSystemMessageBox(const std::string& caption, const std::string& text) {
  // When set, this function takes the place of the lobby's own box and also receives the caption.
  if (modalBox_) {
    modalBox_(caption, text);
    return;
  }
  // The lobby's own modal box: it has no title bar, so the caption is not shown.
  CModelMsgBoxDlg box(&lobby_);
  box.SetContent(lobby_.SkinRoot() + "msgbox/", 0, kMsgBtnOk, text);
  box.DoModal();
}

void CLobbyChatWindows::PostQuit() {
  // Posted, not sent: the call returns at once and the quit is handled later from the message
  // queue, once the caller has finished.
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_QUIT, 0, 0);
}

bool CLobbyChatWindows::AutosaveChecked() {
  // The settings page or its check boxes may not exist yet; that counts as unchecked.
  const CSetWnd* page = lobby_.Settings().Page();
  return page && page->Boxes() && page->Boxes()->IsChecked(kSetCheckAutosave);
}

// ---- ISpeakerHost ----

bool CLobbyChatWindows::RedSkin() {
  return lobby_.SkinFlag() != 0;
}

bool CLobbyChatWindows::HasBag() {
  return lobby_.Core().views.bag != nullptr;
}

int32_t CLobbyChatWindows::PropCount(int32_t propId) {
  IBagView* bag = lobby_.Core().views.bag;
  return bag ? bag->PropCount(propId) : 0;
}

void CLobbyChatWindows::RequestChatMsg(int32_t roomId, int32_t kind, const std::string& text) {
  const CSession& s = lobby_.Core().session;
  lobby_.Core().requests.RequestChatMsg(roomId, kind, s.Nickname(), 0, text, s.areaId, s.userId, 0,
                                        0);
}

void CLobbyChatWindows::ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                                   const std::string& text) {
  lobby_.ShowNotice({kind, param, face, buttons, text});
}

// ---- IRoomRightHost ----

bool CLobbyChatWindows::RoomShowsGame() {
  IRoomView* room = lobby_.Core().views.room;
  return room && room->IsInGame();
}

// Unlike ShowHornForCurrentRoom this takes the room as given and does not require a bag; without
// one the count shown is 0.
void CLobbyChatWindows::ShowHornDialog(int32_t roomId) {
  const int32_t count = PropCount(kSmallHornProp);
  if (speaker_)
    speaker_->ShowWithCount(kHornChatKind, roomId, count);
}

void CLobbyChatWindows::ToggleFacePicker(const platform::Rect& panelOnScreen) {
  if (!face_)
    return;
  const platform::Size size = face_->WindowRect().GetSize();
  // The picker's right edge touches the panel's left edge. With a 300 by 200 picker and a panel
  // whose left is 900 and bottom 700, it goes to x = 600, y = 700 - 200 - 40 = 460.
  face_->Move(platform::Rect::FromXYWH(panelOnScreen.left - size.width,
                                       panelOnScreen.bottom - size.height - kPickerLift, size.width,
                                       size.height));
  face_->Show(face_->IsShown() ? platform::ShowMode::kHide : platform::ShowMode::kShow);
}

void CLobbyChatWindows::ShowWebDetail() {
  controls::CSkinWnd* detail = lobby_.SubWnd(SubWindow::kBrnn);
  if (!detail)
    return;
  const platform::Rect main = lobby_.WindowRect();
  const platform::Size size = detail->ClientRect().GetSize();
  // Centred on the main window: with its left at 100 and width 1000, a detail window 600 wide goes
  // to 100 + 400 / 2 = 300. One larger than the main window gets a negative offset and sticks out
  // on both sides.
  detail->Move(platform::Rect::FromXYWH(main.left + (main.Width() - size.width) / 2,
                                        main.top + (main.Height() - size.height) / 2, size.width,
                                        size.height));
  detail->Show(platform::ShowMode::kShowNoActivate);
}

bool CLobbyChatWindows::OpenLink(const std::string& gbkLink) {
  lobby_.OpenLink(gbkLink);
  return true;
}

}  // namespace lobby
