#include "lobby/main_window/lobby_prop_host.h"

#include "lobby/core/lobby_windows.h"
#include "lobby/core/ui_messages.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/room_road.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_link_token.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/screen.h"
#include "utility/files/ini_profile.h"

namespace lobby {

PropInfo CLobbyPropHost::GetPropInfo(int32_t propId) const {
  return lobby_.Core().store.GetPropInfo(propId);
}

bool CLobbyPropHost::SpecialItems() const {
  return lobby_.Core().store.Config().SpeItem;
}

int32_t CLobbyPropHost::OwnUserId() const {
  return lobby_.Core().session.userId;
}

int32_t CLobbyPropHost::Gold() const {
  return lobby_.Core().session.values.value[PlayerValue::kGold];
}

int32_t CLobbyPropHost::GoldBars() const {
  return lobby_.Core().session.values.value[PlayerValue::kGoldBars];
}

bool CLobbyPropHost::IsInRoom() const {
  // The room window shows its tables, or it talks with a game that runs as its own program.
  CRoomWnd* rooms = lobby_.RoomWnd();
  if (!rooms)
    return false;
  const game::ExeGameChannel* channel = rooms->ExeChannel();
  return lobby_.RoomRoad().IsInGame() || (channel && channel->Partner() != platform::kNoWindow);
}

bool CLobbyPropHost::RedSkin() const {
  return lobby_.RedSkin();
}

bool CLobbyPropHost::SmallLayout() const {
  return lobby_.Layout().smallLayout;
}

platform::Window* CLobbyPropHost::MainWindow() {
  return &lobby_;
}

void CLobbyPropHost::ShowMsgBox(int32_t face, const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, face, kMsgBtnOk, text});
}

void CLobbyPropHost::UseProp(int32_t propId, int32_t count) {
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_USEPROP, platform::WParam(propId),
                        platform::LParam(count));
}

void CLobbyPropHost::RequestBuyItem(int32_t goodsId, int16_t count) {
  // The purchase's 8-byte value of zero fills the record's two closing int32.
  lobby_.Core().requests.RequestBuyItem(goodsId, count, 0, 0);
}

void CLobbyPropHost::RequestGiveProp(int32_t propId, int32_t count, int32_t receiverId) {
  lobby_.Core().requests.RequestGiveProp(propId, count, lobby_.Core().session.areaId, receiverId);
}

void CLobbyPropHost::ShowBagOver(const platform::Rect& over) {
  auto* bag = static_cast<CBagDlg*>(lobby_.SubWnd(SubWindow::kBag));
  if (!bag)
    return;
  // Centred over `over`, as far left as its prop panel, docked at its right edge, needs to
  // stay on the screen (it may lie over the main window's right column).
  bag->SetPosition(BagOrigin(over, bag->ClientRect().GetSize(), platform::WorkArea()));
  bag->Show(platform::ShowMode::kShowNoActivate);
  // Over whatever asked for it: the lobby's room window or a game window, which is a
  // top-level window of its own and stands above the main window's.
  bag->BringToTop();
}

void CLobbyPropHost::ShowRoomWindow() {
  if (controls::CSkinWnd* rooms = lobby_.SubWnd(SubWindow::kRoom))
    rooms->Show(platform::ShowMode::kShow);
}

bool CLobbyPropHost::ConfirmExchange(platform::Window* parent, const std::string& text) {
  CModelMsgBoxDlg box(parent);
  box.SetContent(lobby_.SkinRoot() + "msgbox/", 0, 0x81, text);
  return box.DoModal() == kModalIdOk;
}

void CLobbyPropHost::RequestTicketToGold(int32_t gold) {
  lobby_.Core().requests.RequestTicketToGold(gold);
}

void CLobbyPropHost::OpenTicketPage() {
  const CSession& s = lobby_.Core().session;
  const std::string link =
      IniGetString("main", "ticketlink", lobby_.ProgramFolder() + "config.ini");
  lobby_.OpenLinkWithToken(link, WebLink::MakeWebLinkToken(s.userId, s.passwordHash));
}

}  // namespace lobby
