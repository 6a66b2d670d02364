// The windows around a room, reached through the running lobby against the test centre: the
// room list shows the online counts the lobby server sends, the registration page opens a
// game's rooms, the room side panel lists the room's players, a seated player's card opens
// over the tables, the game window's settings button opens its settings dialog, whose fee
// box the game module reads, and the player's turn makes the game window ask for his
// attention; at the table the game window's quick phrases reach the game server and its
// player list shows a player's card over the game, on a large screen and on a 1024 x 768 one
// with a task bar; an administrator's side panel opens the console, which lists the room's
// balance scores and sets one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/check_group.h"
#include "controls/player_list_wnd.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/register_dlg.h"
#include "lobby/account/set_dlg.h"
#include "lobby/admin/gm_ctrl_dlg.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/core/caches.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/login_host.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/tip_card_dlg.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/game_player_menu.h"
#include "lobby/room/psd_dlg.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_page_wnd.h"
#include "lobby/web/web_panels.h"
#include "net/clients.h"
#include "platform/web/html_view.h"
#include "tests/lobby/player_input.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "tests/support/command_output.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::ClickIn;
using lobby_test::kDemoTable;
using lobby_test::kFreeSeat;
using lobby_test::kSampleRoom;
using lobby_test::PumpUntil;

class RoomWindowsRoadTest : public lobby_test::CentreRoomTest {
 protected:
  static bool Inside(const platform::Rect& outer, const platform::Rect& r) {
    return !r.IsEmpty() && outer.Intersected(r) == r;
  }
  // Sits down at the sample game: its bar's phrase list says a phrase at the table, and the
  // pointer resting on a demo player's row of its chat panel opens his card.
  void SayAPhraseAndShowACard() {
    CRoomWnd2D& view = *dlg_->RoomWnd()->Tables()->View2D();
    const SeatInfo& seat = view.Model().Tables()[kDemoTable].seats[kFreeSeat];
    ClickAt(view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()});
    EXPECT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
    auto* game = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kSampleRoom));
    ASSERT_NE(game, nullptr);
    // The sample game shows the chat bar and the chat panel's player list with itself.
    ASSERT_TRUE(PumpUntil([&] { return game->IsVisible() && game->Bar().IsVisible(); }));
    if (controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag))
      giftBag->Show(platform::ShowMode::kHide);
    const platform::Rect workArea = platform::WorkArea(), window = game->WindowRect();
    EXPECT_TRUE(Inside(workArea, window)) << "the game window stands above the task bar";
    EXPECT_TRUE(Inside(workArea, game->Bar().WindowRect())) << "the chat bar";
    EXPECT_TRUE(Inside(workArea, game->Panel().WindowRect())) << "the chat panel";

    // The bar's phrase button lists the game's phrases on the tip card; a chosen line is said
    // at the table with its number (player1 is a man: the index + 100).
    CTipDlg* card = game->TipCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(game->Phrases().size(), 3u) << "games/tablesample/pun.ini";
    ClickIn(game->Bar(), game->Bar().Buttons()->GetBtnRect(game::kBarPhrases));
    ASSERT_TRUE(card->IsShown());
    EXPECT_TRUE(Inside(window, card->WindowRect())) << "the phrases open over the game";
    const controls::EditPrompt* second = nullptr;
    for (const auto& [id, item] : card->TextItems())
      if (item.text2 == "1")
        second = &item;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, game->Phrases().at(1));
    platform::Input::MouseMove(
        card->ClientToScreen(platform::Point{second->rect.left + 3, second->rect.top + 3}));
    platform::MessageQueue::Current().PumpPending();
    ClickAt(*card, {second->rect.left + 3, second->rect.top + 3});
    EXPECT_EQ(Line("PHRASE " + me_ + " "), "PHRASE " + me_ + " 101 101");
    EXPECT_FALSE(card->IsShown());

    // The pointer resting on a demo player's row of the chat panel's list opens his card.
    controls::CPlayerListWnd* list = game->Panel().PlayerList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return list->RowCount() >= 3; })) << list->RowCount();
    const controls::PlayerKey own = controls::PlayerKey(dlg_->Session().Key());
    std::optional<platform::Point> onOther;
    for (int y = 2; y < list->GetSize().height && !onOther; y += 4) {
      const controls::PlayerKey key = list->HitTest({40, y});
      if (key != 0 && key != own)
        onOther = platform::Point{40, y};
    }
    ASSERT_TRUE(onOther.has_value()) << "a demo player's row";
    const std::string nickname = list->GetTexts(list->HitTest(*onOther)).at(2);
    platform::Input::MouseMove(list->ClientToScreen(*onOther));
    ASSERT_TRUE(PumpUntil([&] { return card->IsShown(); }))
        << "the card opens on a resting pointer";
    EXPECT_EQ(card->TextItems().begin()->second.text, "昵称: " + nickname);
    const platform::Rect shown = card->WindowRect();
    EXPECT_EQ(shown.right, game->Panel().WindowRect().left);
    EXPECT_TRUE(Inside(window, shown)) << "the card opens over the game";
    const platform::Window* top =
        platform::WindowFromPoint({shown.left + shown.Width() / 2, shown.top + shown.Height() / 2});
    EXPECT_TRUE(top && top->TopLevel() == card) << "the card shows above the game";
  }
};

// The nicknames of the room's seated players at `table`, as the table view shows them.
std::vector<std::string> SeatedNicknames(const CTableModel& model, int32_t table) {
  std::vector<std::string> names;
  for (const SeatInfo& seat : model.Tables()[size_t(table)].seats)
    if (seat.occupied)
      names.emplace_back(seat.nickname);
  return names;
}

// The body of message `id` as the test centre's codec encodes `value` (a Python literal).
std::vector<uint8_t> CentreBody(int id, const std::string& value) {
  const std::string program = "import sys; sys.path.insert(0, '" TEST_SOURCE_DIR
                              "/tests/peers'); from gamecentre import records; "
                              "print(records.encode_received(" +
                              std::to_string(id) + ", " + value + ").hex())";
  const std::string hex = testsupport::CommandOutput("python3 -c \"" + program + "\"");
  std::vector<uint8_t> body;
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    body.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return body;
}

TEST_F(RoomWindowsRoadTest, TheLobbyServersOnlineCountsReachTheRoomList) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  CRoomWnd* rooms = dlg_->RoomWnd();
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
  CRoomShowWnd* list = rooms->RoomList();
  auto rowOf = [&](int32_t room) {
    for (const CRoomShowWnd::Row& row : list->Rows())
      if (row.roomId == room)
        return row.text;
    return std::string();
  };
  const std::string before = rowOf(kSampleRoom);
  ASSERT_FALSE(before.empty()) << "the sample room has its row";

  // The lobby server's MSGONLINE, as its link hands it to the main window. The record's
  // number (a sign-up count) stays sixty; the share of it in the players online picks the
  // load word: 60 of 100 is over half, 60 of 600 a tenth.
  RoomInfo room = dlg_->Core().store.GetRoomInfo(kSampleRoom);
  room.number = 60;
  dlg_->Core().store.UpdateRoomInfo(kSampleRoom, room);
  struct Case {
    int32_t count;
    const char* load;
  } cases[] = {{100, "[爆满]"}, {600, "[空闲]"}, {200, "[拥挤]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::vector<uint8_t> body =
        CentreBody(50, "{'value': 900, 'count': 1, 'entries': [{'value0': 101, 'value1': " +
                           std::to_string(c.count) + "}]}");
    ASSERT_FALSE(body.empty());
    NetMsgHeader header;
    header.id = 50;
    header.len = int32_t(body.size());
    header.kind = CLIENT_LOBBY;
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_NETMSG,
                          reinterpret_cast<platform::WParam>(&header),
                          reinterpret_cast<platform::LParam>(body.data()));
    EXPECT_EQ(dlg_->Core().store.GetRoomInfo(kSampleRoom).total, c.count);
    EXPECT_EQ(rowOf(kSampleRoom), room.roomname + "#" + room.ratio + "#" + c.load);
  }
  EXPECT_NE(rowOf(kSampleRoom), before);
}

TEST_F(RoomWindowsRoadTest, TheRegistrationPagesGameLinkOpensTheRoomWindowsGame) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_EQ(rooms->ViewMode(), 0);
  // The page, opened from the login panel, calls window.external.HtmlMsg(4, ...).
  CRegisterDlg page(&dlg_->LoginHost(), dlg_->LoginDlg());
  page.SetSkinDir(dlg_->SkinRoot() + "login/");
  ASSERT_TRUE(page.Init(dlg_.get()));
  platform::SendMessage(page.Handle(), platform::web::WM_HTML_MSG, 4,
                        reinterpret_cast<platform::LParam>(""));
  EXPECT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }))
      << "the room window took the game click";
  EXPECT_TRUE(page.IsCreated()) << "the page stays open";
}

TEST_F(RoomWindowsRoadTest, TheActivityPagesGameLinkIsRefusedWhileInARoom) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  dlg_->OnBtnClick(kBtnActivity);
  auto* page = dynamic_cast<CWebPageWnd*>(dlg_->SubWnd(SubWindow::kActivity));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsShown());
  ASSERT_NE(page->View(), nullptr);
  // The page calls window.external.HtmlToLobbyMsg(1): the player is told to leave first.
  ASSERT_TRUE(page->View()->CallHtmlToLobbyMsg(1));
  CMsgbox* told = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& box : dlg_->MsgBoxPool())
      if (box->IsShown() &&
          box->Text() == "由于您在游戏房间中,无法直接跳转.请先退出房间后,在尝试此按钮.")
        told = box.get();
    return told != nullptr;
  }));
  EXPECT_EQ(told->Face(), 1);
  EXPECT_TRUE(page->IsShown()) << "the page stays";
  EXPECT_EQ(dlg_->RoomWnd()->ViewMode(), 3) << "still in the room";
}

TEST_F(RoomWindowsRoadTest, TheRoomSidePanelListsThePlayersAndASeatedPlayerShowsHisCard) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CRoomWnd2D& view = *dlg_->RoomWnd()->Tables()->View2D();
  const std::vector<std::string> demo = SeatedNicknames(view.Model(), kDemoTable);
  ASSERT_EQ(demo.size(), 2u);

  // The side panel lists everyone in the room (a type 2 room): the player and the two demo
  // players, each with his nickname in the second column.
  CRoomRightWnd* panel = dlg_->ChatWindows()->RoomRightWnd();
  ASSERT_NE(panel, nullptr);
  controls::CPlayerListWnd* list = panel->PlayerList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(panel->IsVisible());
  ASSERT_TRUE(PumpUntil([&] { return list->RowCount() >= 3; })) << list->RowCount();
  std::vector<std::string> listed;
  for (const SeatInfo& seat : view.Model().Tables()[kDemoTable].seats)
    if (seat.occupied)
      listed.push_back(list->GetTexts(controls::PlayerKey(seat.key)).at(1));
  EXPECT_EQ(listed, demo);
  const std::vector<std::string> mine = list->GetTexts(controls::PlayerKey(dlg_->Session().Key()));
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[1], dlg_->Session().Nickname());

  // The pointer rests on a demo player's seat: his card opens with his nickname.
  CTipDlg* card = dlg_->RoomWnd()->Tables()->UserCard();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->IsShown());
  const SeatInfo* seated = nullptr;
  for (const SeatInfo& seat : view.Model().Tables()[kDemoTable].seats)
    if (seat.occupied && !seated)
      seated = &seat;
  ASSERT_NE(seated, nullptr);
  const platform::Point on = view.ClientToScreen(
      platform::Point{seated->seatRect.left + 3, seated->seatRect.top + 3 - view.ScrollOffset()});
  platform::Input::MouseMove(on);
  ASSERT_TRUE(PumpUntil([&] { return card->IsShown(); })) << "the card opens on a seated player";
  bool named = false;
  for (const auto& [id, item] : card->TextItems())
    named = named || item.text == std::string("昵称: ") + seated->nickname;
  EXPECT_TRUE(named);
  // Leaving the seat lets the card go shortly after.
  platform::Input::MouseMove(view.ClientToScreen(platform::Point{2, 2}));
  EXPECT_TRUE(PumpUntil([&] { return !card->IsShown(); }));
}

// A free seat of the locked table (table 2, behind "demo1234") opens the password dialog
// with the keyboard in its field: the player types the password at once, and Return sits
// him down.
TEST_F(RoomWindowsRoadTest, TheTablePasswordIsTypedAsTheDialogOpensAndReturnSitsDown) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  constexpr int32_t kLockedTable = 2, kSeat = 1;
  CRoomWnd2D& view = *dlg_->RoomWnd()->Tables()->View2D();
  ASSERT_TRUE(PumpUntil([&] { return view.Model().Tables()[kLockedTable].OccupiedSeats() == 1; }));
  const SeatInfo& seat = view.Model().Tables()[kLockedTable].seats[kSeat];
  ASSERT_FALSE(seat.occupied);
  CPsdDlg* dialog = dlg_->PsdDlg();
  ASSERT_NE(dialog, nullptr);
  ClickAt(view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()});
  ASSERT_TRUE(PumpUntil([&] { return dialog->IsShown(); }));
  platform::Input::Char("demo1234");
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(dialog->GetPassword(), "demo1234") << "typed into the field";
  lobby_test::Stroke(platform::kKeyEnter);
  EXPECT_EQ(Line("SIT " + me_ + " 2 1"), "SIT " + me_ + " 2 1 0");
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(RoomWindowsRoadTest, TheSkinSwitchGivesTheTablesPlayerCardItsColoursAgain) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CTipDlg* card = dlg_->RoomWnd()->Tables()->UserCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->FrameColour(), platform::ColorRef(0xA07846));
  EXPECT_EQ(card->FillColour(), platform::ColorRef(0xE3D8CE));
  // Whatever the card held, each skin switch sets the table card's colours, in both skins.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    card->ReloadSkin(0x010203, 0x040506);
    dlg_->SwitchSkin();
    EXPECT_EQ(card->FrameColour(), platform::ColorRef(0xA07846));
    EXPECT_EQ(card->FillColour(), platform::ColorRef(0xE3D8CE));
  }
}

TEST_F(RoomWindowsRoadTest, APlayerJoiningAndLeavingTheRoomComesAndGoesInTheSidePanel) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CRoomRightWnd* panel = dlg_->ChatWindows()->RoomRightWnd();
  ASSERT_NE(panel, nullptr);
  controls::CPlayerListWnd* list = panel->PlayerList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->RowCount() >= 3; })) << list->RowCount();
  const size_t before = list->RowCount();

  // Everyone listed before the visitor comes: the player and the demo players.
  std::vector<controls::PlayerKey> stay{controls::PlayerKey(dlg_->Session().Key())};
  for (const SeatInfo& seat :
       dlg_->RoomWnd()->Tables()->View2D()->Model().Tables()[kDemoTable].seats)
    if (seat.occupied)
      stay.push_back(controls::PlayerKey(seat.key));
  ASSERT_EQ(stay.size(), 3u);

  // A visitor joins the room and leaves it again.
  ASSERT_TRUE(centre_.Order("join 101"));
  std::string joined;  // "JOIN 101 <user id>", printed before the order's answer
  for (const std::string& seen : centre_.Seen())
    if (seen.rfind("JOIN 101 ", 0) == 0)
      joined = seen;
  ASSERT_FALSE(joined.empty());
  const controls::PlayerKey visitor = controls::MakePlayerKey(
      dlg_->Session().areaId, std::stoi(joined.substr(std::string("JOIN 101 ").size())));
  ASSERT_TRUE(PumpUntil([&] { return list->RowCount() == before + 1; })) << list->RowCount();
  const std::vector<std::string> row = list->GetTexts(visitor);
  ASSERT_EQ(row.size(), 3u) << "the visitor has his own row";
  EXPECT_EQ(row[1], "来访玩家1") << "the name the centre gives him";

  ASSERT_TRUE(centre_.Order("leave 101"));
  EXPECT_TRUE(PumpUntil([&] { return list->RowCount() == before; }))
      << "the leaving player's row is removed: " << list->RowCount();
  EXPECT_TRUE(list->GetTexts(visitor).empty()) << "the visitor's row is the one that went";
  for (controls::PlayerKey key : stay)
    EXPECT_EQ(list->GetTexts(key).size(), 3u) << key;
}

TEST_F(RoomWindowsRoadTest, TheGameWindowsSettingsButtonOpensItsDialogAndItsTurnAsksForAttention) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(centre_.Order("deal 101 0 5 9 2"));
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CRoomWnd2D& view = *dlg_->RoomWnd()->Tables()->View2D();
  const SeatInfo& seat = view.Model().Tables()[kDemoTable].seats[kFreeSeat];
  ClickAt(view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()});
  EXPECT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
  auto* game = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kSampleRoom));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return game->IsVisible(); }));

  // The settings button opens the game's settings dialog over the game window; its fee box,
  // ticked and confirmed, is what the module reads through the host interface.
  // The day's gift bag, which the sign-in opened over the screen, is closed first.
  if (controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag))
    giftBag->Show(platform::ShowMode::kHide);
  CSetDlg* settings = game->SettingsDlg();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->IsShown());
  ClickIn(*game, game->Buttons()->GetBtnRect(game::kGameSettings));
  ASSERT_TRUE(settings->IsShown());
  const platform::Rect shown = settings->WindowRect();
  EXPECT_TRUE(
      game->WindowRect().Contains({shown.left + shown.Width() / 2, shown.top + shown.Height() / 2}))
      << "centred on the game window";
  EXPECT_FALSE(game->Callback().IsFeeChecked());
  ClickIn(*settings, settings->Boxes()->GetItemRect(kSetDlgCheckFee));
  ClickIn(*settings, settings->Buttons()->GetBtnRect(kSetDlgBtnOk));
  EXPECT_FALSE(settings->IsShown());
  EXPECT_TRUE(game->Callback().IsFeeChecked());

  // Left open, the dialog goes with its game window when the game hides it, and the game
  // window comes back without it.
  ClickIn(*game, game->Buttons()->GetBtnRect(game::kGameSettings));
  ASSERT_TRUE(settings->IsShown());
  game->Hide();
  EXPECT_FALSE(game->IsVisible());
  EXPECT_FALSE(settings->IsShown()) << "the settings dialog hides with its game window";
  game->ShowGameWindow();
  ASSERT_TRUE(PumpUntil([&] { return game->IsVisible(); }));
  EXPECT_FALSE(settings->IsShown());

  // The player's turn: the sample module asks for his attention while he looks at another
  // window, and the game window's activation answers it. He gets ready on the game window,
  // then turns to the main window before the round starts.
  platform::Window* module = game->Child(2001);
  ASSERT_NE(module, nullptr);
  // The click and the turn to the main window come with no pumping between them: a slow pump
  // could otherwise read the turn while the game window is still the active one.
  game->Activate();
  platform::Input::Click(module->ClientToScreen(
      platform::Point{module->GetSize().width - 60, module->GetSize().height - 27}));  // "准备"
  dlg_->Activate();
  ASSERT_FALSE(game->IsActive());
  EXPECT_FALSE(game->TopLevel()->DemandsAttention());
  EXPECT_EQ(Line("GAMEREADY " + me_ + " "), "GAMEREADY " + me_ + " 101 0 2");
  EXPECT_EQ(Line("GAMETURN 101 0 2"), "GAMETURN 101 0 2");
  EXPECT_TRUE(PumpUntil([&] { return game->TopLevel()->DemandsAttention(); }));
  game->Activate();
  EXPECT_FALSE(game->TopLevel()->DemandsAttention());
}

// At the table the game window's quick phrases reach the game server, and a player's row of
// its chat panel shows his card over the game: both open whole inside the game window, which
// stands with its chat bar and panel inside the screen's work area.
TEST_F(RoomWindowsRoadTest, AtTheTableTheQuickPhrasesReachTheServerAndThePlayersShowTheirCard) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  ASSERT_NO_FATAL_FAILURE(SayAPhraseAndShowACard());
}

// The same on the smallest screen of the small layout, above a 40-pixel task bar.
TEST_F(RoomWindowsRoadTest, OnASmallScreenThePhrasesAndThePlayersCardOpenOverTheGame) {
  platform::SetScreen({1024, 768}, platform::Rect{0, 0, 1024, 728});
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  ASSERT_NO_FATAL_FAILURE(SayAPhraseAndShowACard());
}

TEST_F(RoomWindowsRoadTest, AnAdministratorsSidePanelOpensTheConsoleWhichListsAndSetsScores) {
  ASSERT_NO_FATAL_FAILURE(SignIn("gmadmin", "admin888"));
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CRoomRightWnd* panel = dlg_->ChatWindows()->RoomRightWnd();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Buttons()->IsBtnVisible(kRightBtnAdmin));
  bool ran = false;
  platform::MessageQueue::Current().PostTask([&] {
    CGMCtrlDlg* console = dlg_->ChatWindows()->AdminConsole();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->IsRunning());
    ran = true;
    auto click = [&](int button) {
      const platform::Rect r = CGMCtrlDlg::ButtonRect(button);
      ClickAt(*console, {r.left + 5, r.top + 5});
    };
    // The room's balance scores: as many rows as the centre listed players, his own among
    // them. The centre lists a room's players only for the administrator's own area id in
    // the request (an error code in place of the count otherwise).
    click(CGMCtrlDlg::kQueryAll);
    const std::string listed = Line("GM " + me_ + " 11220 ");
    ASSERT_FALSE(listed.empty());
    const size_t count = std::stoul(listed.substr(listed.rfind(' ') + 1));
    EXPECT_GE(count, 3u) << "the administrator and the demo players";
    EXPECT_LE(count, 75u) << listed;
    EXPECT_TRUE(PumpUntil([&] { return console->Rows().size() == count; }))
        << console->Rows().size();
    // The administrator sets his own: the centre takes it and the row shows the change.
    console->Edit(CGMCtrlDlg::kEditUserId)->SetText(me_);
    console->Edit(CGMCtrlDlg::kEditScore)->SetText("50");
    console->Edit(CGMCtrlDlg::kEditRounds)->SetText("2");
    console->Edit(CGMCtrlDlg::kEditSeconds)->SetText("600");
    click(CGMCtrlDlg::kSetScore);
    EXPECT_EQ(Line("GM " + me_ + " 11222 "), "GM " + me_ + " 11222 0");
    const CGMCtrlDlg::Row* own = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      for (const CGMCtrlDlg::Row& row : console->Rows())
        if (row[0] == me_ && row[5] == "50")
          own = &row;
      return own != nullptr;
    }));
    if (own) {
      EXPECT_EQ((*own)[3], "600");
      EXPECT_EQ((*own)[4], "2");
    }
    // The success is told in a box over the console, which takes the keyboard: Escape closes
    // it, and then the console.
    CMsgbox* told = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      for (const auto& box : dlg_->MsgBoxPool())
        if (box->IsShown() && box->Text() == "修改【" + me_ + "】平衡分成功")
          told = box.get();
      return told != nullptr;
    }));
    platform::Input::KeyDown(platform::kKeyEscape);
    platform::Input::KeyUp(platform::kKeyEscape);
    platform::MessageQueue::Current().PumpPending();
    if (told) {
      EXPECT_FALSE(told->IsShown());
    }
    EXPECT_TRUE(console->IsRunning());
    platform::Input::KeyDown(platform::kKeyEscape);
    platform::Input::KeyUp(platform::kKeyEscape);
    platform::MessageQueue::Current().PumpPending();
  });
  ClickIn(*panel, panel->Buttons()->GetBtnRect(kRightBtnAdmin));
  EXPECT_TRUE(ran) << "the console ran modally";
  ASSERT_NE(dlg_->ChatWindows()->AdminConsole(), nullptr);
  EXPECT_FALSE(dlg_->ChatWindows()->AdminConsole()->IsRunning());
}

}  // namespace
}  // namespace lobby
