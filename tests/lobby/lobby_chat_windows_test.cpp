// The main window's chat windows: the ticker, the emoticon picker, the horn dialog and the
// room side panel are built with the panels, re-skinned by the skin switch and reached by
// the chat handlers through the main window's port; the panel's buttons open the horn
// dialog and the picker; prop 22 opens the horn dialog only in a game. Against the local
// game centre: its loudspeaker lines reach the ticker, and a horn typed into the horn dialog
// reaches the room's game server as the typed GBK bytes and comes back into the room's chat
// with its face.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/my_edit.h"
#include "lobby/account/set_wnd.h"
#include "lobby/chat/chat_handlers.h"
#include "lobby/core/caches.h"
#include "lobby/core/room_view.h"
#include "lobby/core/ui_messages.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/lobby_network.h"
#include "lobby/popups/msgbox.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "net/clients.h"
#include "platform/gfx/gif_library.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/centre_tokens.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/support/child_probe.h"

namespace lobby {
namespace {

using controls::CRichEditCtrlEx;

class ChatLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  std::vector<Notice> notices;
  std::vector<int> endedWith;
  std::vector<std::string> opened;
  void ShowWaitScreen(bool, const std::string&) override {}
  void ShowNotice(const Notice& n) override { notices.push_back(n); }
  void Build() { BuildPanels(); }

 protected:
  void EndProcess(int code) override { endedWith.push_back(code); }
  bool StartLinkOpener(const std::string& url, const std::string&) override {
    opened.push_back(url);
    return true;
  }
};

// The room window and the bag as the chat windows ask them.
class RoomAndBag : public lobby_test::FakeLobbyWindows {
 public:
  bool inGame = false;
  int32_t horns = 0;
  bool IsInGame() override { return inGame; }
  int32_t PropCount(int32_t id) override { return id == kSmallHornProp ? horns : 0; }
};

// The message a chat line becomes on the text of a read-only view: its text with faces.
std::string Shown(const CRichEditCtrlEx& chat) {
  return chat.GetTextWithFaces();
}

class LobbyChatWindowsTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                              scratch_.Program() + "res");
    std::ofstream(scratch_.Program() + "config.ini") << "[config]\nareaid=1\n";
    dlg_ = std::make_unique<ChatLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    const MainWindowLayout& layout = dlg_->Layout();
    dlg_->Move(platform::Rect::FromXYWH(0, 0, layout.width, layout.height));
    dlg_->Show(platform::ShowMode::kShow);
    dlg_->Session().areaId = 1;
    dlg_->Session().userId = 10001;
    dlg_->Build();
    chat_ = dlg_->ChatWindows();
    ASSERT_NE(chat_, nullptr);
    ASSERT_NE(chat_->RoomRightWnd(), nullptr);
    ASSERT_NE(chat_->Speaker(), nullptr);
    ASSERT_NE(chat_->FacePicker(), nullptr);
    ASSERT_NE(chat_->Ticker(), nullptr);
  }
  void TearDown() override {
    room_.reset();
    bag_.reset();
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    WindowTest::TearDown();
  }
  // The room window and the bag exist from now on.
  void AttachRoomAndBag() {
    room_ = std::make_unique<ScopedView<IRoomView>>(dlg_->Core().views.room, &fake_);
    bag_ = std::make_unique<ScopedView<IBagView>>(dlg_->Core().views.bag, &fake_);
  }
  MsgChat Chat(int32_t target, int32_t messageRoom, int32_t kind, const std::string& text) {
    MsgChat m;
    m.target = target;
    m.noticeRoomId = messageRoom;
    m.kind = kind;
    std::snprintf(m.senderNickname, sizeof m.senderNickname, "%s", "小明");
    std::snprintf(m.text, sizeof m.text, "%s", text.c_str());
    return m;
  }

  std::unique_ptr<ChatLobbyDlg> dlg_;
  CLobbyChatWindows* chat_ = nullptr;
  RoomAndBag fake_;
  std::unique_ptr<ScopedView<IRoomView>> room_;
  std::unique_ptr<ScopedView<IBagView>> bag_;
};

TEST_F(LobbyChatWindowsTest, PanelsBuildTheChatWindowsInTheirPlaces) {
  EXPECT_EQ(dlg_->Core().views.chat, chat_);
  const MainWindowLayout& layout = dlg_->Layout();
  // The ticker runs the health slogan under the header.
  const controls::CDisplayedWnd& ticker = *chat_->Ticker();
  EXPECT_TRUE(ticker.IsVisible());
  EXPECT_EQ(ticker.WindowRect(), dlg_->ClientToScreen(platform::Rect::FromXYWH(
                                     80, 156, layout.smallLayout ? 705 : 880, 20)));
  ASSERT_EQ(ticker.Texts().size(), 1u);
  EXPECT_EQ(ticker.Texts().front(), kHealthSlogan);
  // The pop-ups and the room side panel wait hidden.
  EXPECT_FALSE(chat_->FacePicker()->IsVisible());
  EXPECT_FALSE(chat_->Speaker()->IsVisible());
  const CRoomRightWnd& panel = *chat_->RoomRightWnd();
  EXPECT_FALSE(panel.IsVisible());
  const platform::Size size = panel.GetSize();
  EXPECT_EQ(size, panel.Background()->surface.GetSize());
  EXPECT_EQ(panel.WindowRect(),
            dlg_->ClientToScreen(platform::Rect::FromXYWH(
                layout.width - (layout.smallLayout ? 228 : 256), 143, size.width, size.height)));
  // The right-top web view, a window above the panels, stands aside while the panel shows
  // in its place.
  platform::web::WebView* web = dlg_->RightTopWeb();
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->IsShown());
  chat_->RoomRightWnd()->Show(platform::ShowMode::kShowNoActivate);
  EXPECT_FALSE(web->IsShown());
  chat_->RoomRightWnd()->Show(platform::ShowMode::kHide);
  EXPECT_TRUE(web->IsShown());
  // The panel's chat reads the skin's faces.
  ASSERT_NE(panel.Chat(), nullptr);
  EXPECT_EQ(panel.Chat()->FaceTable().size(), 8u);
  EXPECT_EQ(panel.Chat()->FaceTable().at("[:3]"), "3.gif");
  // Destroying the panels takes the port away.
  dlg_->Destroy();
  EXPECT_EQ(dlg_->Core().views.chat, nullptr);
}

TEST_F(LobbyChatWindowsTest, EachCallOfTheChatPortReachesItsWindow) {
  chat::IChatView& view = dlg_->Core().chatView;
  std::vector<std::string> boxes;
  chat_->SetModalBox([&](const std::string& caption, const std::string& text) {
    boxes.push_back(caption + "|" + text);
  });
  view.AddTickerText("系统公告");
  EXPECT_EQ(chat_->Ticker()->Texts().front(), "系统公告");
  view.SetOnlineCount(1234);
  EXPECT_EQ(dlg_->PaintState().online.text, "在线人数：1234");
  view.RunSystemMessageBox("比赛", "比赛人数不足，取消该比赛！");
  EXPECT_EQ(boxes, std::vector<std::string>{"比赛|比赛人数不足，取消该比赛！"});
  EXPECT_EQ(view.RoomRight(), chat_->RoomRightWnd());
  // The autosave box of the settings page, once the page exists (the rooms' recordings ask
  // it through the room side).
  IRoomView* rooms = dlg_->Core().views.room;
  ASSERT_NE(rooms, nullptr);
  EXPECT_FALSE(rooms->AutosaveChecked());
  dlg_->Settings().BuildPage();
  ASSERT_NE(dlg_->Settings().Page(), nullptr);
  EXPECT_FALSE(rooms->AutosaveChecked());
  dlg_->Settings().Page()->Boxes()->SetCheck(kSetCheckAutosave, true);
  EXPECT_TRUE(rooms->AutosaveChecked());
  // The quit is posted and runs from the queue.
  view.PostQuit();
  EXPECT_TRUE(dlg_->endedWith.empty());
  Pump();
  EXPECT_EQ(dlg_->endedWith, std::vector<int>{0});
}

TEST_F(LobbyChatWindowsTest, TheMatchBoxRunsModallyWithItsCaption) {
  std::string title, text;
  platform::MessageQueue::Current().PostTask([&] {
    // The modal box stands centred on the main window.
    const platform::Rect main = dlg_->WindowRect();
    auto* box = dynamic_cast<CModelMsgBoxDlg*>(
        platform::WindowFromPoint({main.left + main.Width() / 2, main.top + main.Height() / 2}));
    if (!box) {
      ADD_FAILURE() << "no modal box";
      platform::MessageQueue::Current().PostQuit(0);  // ends the modal loop
      return;
    }
    title = box->Title();
    text = box->Text();
    const platform::Rect ok = box->BtnGroup()->GetBtnRect(1001);
    const platform::Point at = box->ClientToScreen(platform::Point{ok.left + 5, ok.top + 5});
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
  });
  dlg_->Core().chatView.RunSystemMessageBox("比赛", "比赛人数不足，取消该比赛！");
  EXPECT_EQ(title, "比赛");
  EXPECT_EQ(text, "比赛人数不足，取消该比赛！");
  platform::MessageQueue::Current().ClearQuit();
}

TEST_F(LobbyChatWindowsTest, RoomChatShowsLinesWithFacesWhileTheRoomShowsAGame) {
  AttachRoomAndBag();
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  panel.SetGame(101, 1);
  const struct {
    const char* name;
    bool inGame;
    MsgChat msg;
    int32_t connectionRoom;
    std::string shown;  // appended to the panel's chat, with faces
    platform::ColorRef colour;
  } cases[] = {
      {"horn from the room", true, Chat(101, 0, 4, "你好[:1]"), 101, "[小明]: 你好[:1]\n",
       0xE2D06F},
      {"horn from another room", true, Chat(102, 0, 4, "你好"), 102, "", 0},
      {"lobby loudspeaker", true, Chat(0, 0, 3, "[:3]大家好"), 0, "[小明]: [:3]大家好\n", 0xE2D06F},
      {"system notice for all", true, Chat(0, 0, 0, "维护"), 0, "[系统消息]: 维护\n", 0xE2D06F},
      {"system notice for this room", true, Chat(1, 101, 0, "维护"), 0, "[系统消息]: 维护\n",
       0xE2D06F},
      {"system notice for another room", true, Chat(1, 102, 0, "维护"), 0, "", 0},
      {"system announcement", true, Chat(0, 0, 2, "公告"), 0, "[系统消息]: 公告\n", 0x38386C},
      {"room chat", true, Chat(101, 0, 5, "一起玩"), 101, "[小明]: 一起玩\n", 0xFAFAFA},
      {"room chat of another room", true, Chat(102, 0, 5, "一起玩"), 102, "", 0},
      {"table chat", true, Chat(101, 0, 6, "hi"), 101, "", 0},
      {"not in a game", false, Chat(101, 0, 4, "你好"), 101, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.inGame = c.inGame;
    panel.Chat()->Clear();
    chat::OnMSGCHAT(dlg_->Core().chatView, c.msg, c.connectionRoom);
    EXPECT_EQ(Shown(*panel.Chat()), c.shown);
    if (c.shown.empty())
      continue;
    // The line takes its kind's chat colour.
    const auto pieces = panel.Chat()->Pieces();
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().color, c.colour);
  }
  EXPECT_EQ(panel.Chat()->PictureCount(), 0u);
  fake_.inGame = true;
  chat::OnMSGCHAT(dlg_->Core().chatView, Chat(101, 0, 4, "[:1][:2]"), 101);
  EXPECT_EQ(panel.Chat()->PictureCount(), 2u);
}

TEST_F(LobbyChatWindowsTest, PanelButtonsOpenTheHornDialogAndTogglethePicker) {
  AttachRoomAndBag();
  fake_.horns = 3;
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  panel.SetGame(101, 1);
  panel.Show(platform::ShowMode::kShow);
  Pump();
  panel.OnBtnClick(kRightBtnHorn);
  CSpeakerDlg& speaker = *chat_->Speaker();
  EXPECT_TRUE(speaker.IsVisible());
  EXPECT_EQ(speaker.CountCaption().text, "3");
  speaker.OnBtnClick(kSpeakerBtnClose);
  // The picker stands left of the panel, 40 pixels above its bottom, and toggles.
  CFaceDlg& picker = *chat_->FacePicker();
  panel.OnBtnClick(kRightBtnFace);
  EXPECT_TRUE(picker.IsVisible());
  const platform::Rect at = picker.WindowRect();
  EXPECT_EQ(at.right, panel.WindowRect().left);
  EXPECT_EQ(at.bottom, panel.WindowRect().bottom - 40);
  panel.OnBtnClick(kRightBtnFace);
  EXPECT_FALSE(picker.IsVisible());
  // A link clicked in the chat opens in the browser only when it is a web link.
  for (const char* link : {"http://example.test/a", "file:///etc/passwd", "https://example.test/b",
                           "javascript:alert(1)"})
    panel.Chat()->onLinkClicked(link);
  EXPECT_EQ(dlg_->opened,
            (std::vector<std::string>{"http://example.test/a", "https://example.test/b"}));
  // Clear empties the chat.
  panel.AddChatMsg("[a]: b", 0xFFFFFF);
  panel.OnBtnClick(kRightBtnClear);
  EXPECT_EQ(panel.Chat()->GetText(), "");
  // The web form of game 11007 shows only "more" and hides the chat.
  const struct {
    int32_t game;
    bool chat, more, others;
  } forms[] = {{kWebFormGameId, false, true, false}, {1, true, false, true}};
  for (const auto& f : forms) {
    panel.SetGame(101, f.game);
    EXPECT_EQ(panel.Chat()->IsShown(), f.chat) << f.game;
    EXPECT_EQ(panel.Buttons()->IsBtnVisible(kRightBtnMore), f.more) << f.game;
    for (int id = kRightBtnSay; id < kRightBtnAdmin; ++id)
      EXPECT_EQ(panel.Buttons()->IsBtnVisible(id), f.others) << f.game << " " << id;
    // The console's button is an administrator's only.
    EXPECT_FALSE(panel.Buttons()->IsBtnVisible(kRightBtnAdmin)) << f.game;
    ASSERT_NE(panel.RankPage(), nullptr);
    EXPECT_EQ(panel.RankPage()->IsShown(), !f.chat) << f.game;
  }
}

// The picker without the library that reads the faces: the main window of the probe child
// is built with giflib named as a file that is not there.
class PickerWithoutGif : public LobbyChatWindowsTest {
 protected:
  static constexpr char kProbe[] = "PickerWithoutGif.Probe";
  void SetUp() override {
    if (testsupport::InProbeChild(kProbe))
      platform::decoders::SetGifLibraryNameForTesting("/nonexistent/libgif.so.7");
    LobbyChatWindowsTest::SetUp();
  }
};

// Run only in the child of the test below: the picker's button tells the player, each time,
// which library is missing and which package brings it, and no empty picker opens.
TEST_F(PickerWithoutGif, Probe) {
  if (!testsupport::InProbeChild(kProbe))
    GTEST_SKIP() << "runs in the child of TheFacesButtonNamesAMissingGifLibrary";
  AttachRoomAndBag();
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  panel.SetGame(101, 1);
  panel.Show(platform::ShowMode::kShow);
  Pump();
  const std::string told =
      "无法使用表情：无法载入系统库\n/nonexistent/libgif.so.7\n请安装软件包 libgif7";
  bool passed = true;
  for (size_t press = 1; press <= 2; ++press) {
    panel.OnBtnClick(kRightBtnFace);
    Pump();
    passed = passed && dlg_->notices.size() == press && dlg_->notices.back().text == told &&
             dlg_->notices.back().buttons == kMsgBtnOk && !chat_->FacePicker()->IsVisible();
  }
  TearDown();
  testsupport::EndProbe(passed);
}

TEST_F(LobbyChatWindowsTest, TheFacesButtonNamesAMissingGifLibrary) {
  EXPECT_EQ(testsupport::RunProbe("PickerWithoutGif.Probe"),
            std::optional<int>(testsupport::kProbePassed));
  // With the library at hand the button opens the picker and says nothing.
  AttachRoomAndBag();
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  panel.SetGame(101, 1);
  panel.Show(platform::ShowMode::kShow);
  Pump();
  panel.OnBtnClick(kRightBtnFace);
  EXPECT_TRUE(chat_->FacePicker()->IsVisible());
  EXPECT_TRUE(dlg_->notices.empty());
}

TEST_F(LobbyChatWindowsTest, TheHornPropOpensTheDialogOnlyInAGame) {
  PropInfo horn;
  horn.id = kSmallHornProp;
  horn.type = 0;
  dlg_->Core().store.AddPropInfo(horn.id, horn);
  chat_->RoomRightWnd()->SetGame(101, 1);
  const struct {
    const char* name;
    bool attached, inGame;
    bool shown;
  } cases[] = {
      {"no room window or bag", false, true, false},
      {"not in a game", true, false, false},
      {"in a game", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.attached && !room_)
      AttachRoomAndBag();
    fake_.inGame = c.inGame;
    fake_.horns = 2;
    dlg_->notices.clear();
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_USEPROP, kSmallHornProp, 0);
    EXPECT_EQ(chat_->Speaker()->IsVisible(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(dlg_->notices.empty());
      EXPECT_EQ(chat_->Speaker()->CountCaption().text, "2");
    } else {
      ASSERT_EQ(dlg_->notices.size(), 1u);
      EXPECT_EQ(dlg_->notices[0].text, "喇叭只能在房间中使用");
    }
    chat_->Speaker()->OnBtnClick(kSpeakerBtnClose);
  }
}

TEST_F(LobbyChatWindowsTest, PlayerMenuChoicesWorkOnTheRoomThePanelShows) {
  const int64_t own = CSession::MakeKey(1, 10001), other = CSession::MakeKey(1, 20002);
  auto seat = [&](int64_t key, int32_t table, int32_t state) {
    UserInfo p;
    p.areaId = int32_t(uint64_t(key) >> 32);
    p.userId = int32_t(uint32_t(key));
    p.gameInfo.value[PlayerGameInfo::kTable] = table;
    p.gameInfo.value[PlayerGameInfo::kState] = state;
    dlg_->Core().store.SetRoomPlayer(101, key, p);
  };
  seat(own, 2, 0);
  seat(other, 2, 4);
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  panel.SetGame(101, 1);
  const struct {
    const char* name;
    bool shown;
    int64_t key;
    int32_t action;
    Notice notice;
  } cases[] = {
      {"panel hidden", false, other, 6, {kNoticePlain, 0, 0, kMsgBtnOk, "该功能只能在房间中使用"}},
      {"invite oneself", true, own, 6, {kNoticePlain, 0, 1, kMsgBtnOk, "不能邀请自己游戏"}},
      {"invite a playing player",
       true,
       other,
       6,
       {kNoticePlain, 0, 0, kMsgBtnOk, "玩家正在游戏中，不能接受邀请"}},
      {"kick oneself", true, own, 5, {kNoticePlain, 0, 1, kMsgBtnOk, "该功能不能对自己使用"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Show(c.shown ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
    dlg_->notices.clear();
    // As the menu posts it: the key's halves, low first, and the entry's id.
    const int32_t halves[2] = {int32_t(uint32_t(c.key)), int32_t(uint64_t(c.key) >> 32)};
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_PLAYERACTION,
                          reinterpret_cast<platform::WParam>(halves),
                          reinterpret_cast<platform::LParam>(&c.action));
    ASSERT_EQ(dlg_->notices.size(), 1u);
    EXPECT_EQ(dlg_->notices[0].face, c.notice.face);
    EXPECT_EQ(dlg_->notices[0].text, c.notice.text);
  }
}

TEST_F(LobbyChatWindowsTest, TheSkinSwitchReskinsThePickerTheHornDialogAndThePanel) {
  CRoomRightWnd& panel = *chat_->RoomRightWnd();
  EXPECT_EQ(panel.Chat()->BackgroundColor(), platform::ColorRef(0x845909));
  dlg_->SwitchSkin();
  EXPECT_EQ(chat_->Speaker()->SkinFolder(), scratch_.Program() + "res/speaker/");
  EXPECT_EQ(panel.SkinFolder(), scratch_.Program() + "res/roomright/");
  EXPECT_EQ(panel.Chat()->BackgroundColor(), platform::ColorRef(0x002F35));
  EXPECT_EQ(panel.Chat()->FaceTable().size(), 8u);
  const uint32_t fill = chat_->FacePicker()->Cached().PixelAt(8, 90);
  EXPECT_EQ(platform::MakeRgb(platform::RedOfArgb(fill), platform::GreenOfArgb(fill),
                              platform::BlueOfArgb(fill)),
            kFaceColorsRed.fill);
  // Back to blue: the panel's reload colours, not those of its first build.
  dlg_->SwitchSkin();
  EXPECT_EQ(panel.Chat()->BackgroundColor(), platform::ColorRef(0x7B4715));
  EXPECT_EQ(panel.SkinFolder(), scratch_.Program() + "resource/roomright/");
}

// The prop lines of a game window name the players as the room's store knows them.
TEST(LobbyChatCore, RoomPlayersNicknamesComeFromTheRoomsStore) {
  LobbyCore core;
  UserInfo player;
  player.areaId = 1;
  player.userId = 20002;
  std::snprintf(player.nickname, sizeof player.nickname, "%s", "小红");
  core.store.SetRoomPlayer(101, CSession::MakeKey(1, 20002), player);
  const struct {
    int32_t room, area, user;
    const char* nickname;
  } cases[] = {{101, 1, 20002, "小红"}, {102, 1, 20002, ""}, {101, 2, 20002, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(core.chatView.RoomPlayerNickname(c.room, c.area, c.user), c.nickname)
        << c.room << " " << c.area;
}

// ---- against the local game centre ----

// The centre's command line takes UTF-8 (plain literals are GBK here).
std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

class LobbyChatCentre : public lobby_test::CentreTest {};

TEST_F(LobbyChatCentre, LoudspeakerLinesReachTheTickerAndAHornTheRoomsChat) {
  {
    auto dlg = std::make_unique<ChatLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
    CLobbyChatWindows* chat = dlg->ChatWindows();
    ASSERT_NE(chat, nullptr);
    auto tickerShows = [&](const std::string& text) {
      return lobby_test::PumpUntil([&] { return chat->Ticker()->Texts().front() == text; });
    };
    // The newcomer's loudspeaker line, then one the centre is told to send.
    EXPECT_TRUE(tickerShows("欢迎来到游戏中心，祝您游戏愉快！"));
    ASSERT_TRUE(centre.Order(U8(u8"chat 今晚八点比赛")));
    EXPECT_TRUE(tickerShows("今晚八点比赛"));

    // In room 101 with one small horn.
    RoomAndBag fake;
    fake.inGame = true;
    fake.horns = 1;
    ScopedView<IRoomView> room(dlg->Core().views.room, &fake);
    ScopedView<IBagView> bag(dlg->Core().views.bag, &fake);
    const std::string uid = std::to_string(dlg->Session().userId);
    dlg->Network().Connect(CLIENT_GAME, "127.0.0.1", centre.Port("game"), 101);
    auto centreLine = [&](const std::string& prefix) {
      std::string line;
      lobby_test::PumpUntil([&] {
        line = centre.WaitFor(prefix, std::chrono::milliseconds(5));
        return !line.empty();
      });
      return line;
    };
    ASSERT_FALSE(centreLine("GAMEENTER " + uid + " 101 0").empty());
    // The centre takes a horn for the line: the player buys one there.
    dlg->Core().requests.RequestBuyItem(1, 1, 0, 0);
    ASSERT_EQ(centreLine("BUY " + uid), "BUY " + uid + " 1 1 0");
    CRoomRightWnd& panel = *chat->RoomRightWnd();
    panel.SetGame(101, 1);
    panel.Show(platform::ShowMode::kShow);
    panel.OnBtnClick(kRightBtnHorn);
    CSpeakerDlg& speaker = *chat->Speaker();
    ASSERT_TRUE(speaker.IsVisible());
    speaker.Edit().SetFocus();
    const std::string typed = "大家好[:3]";
    platform::Input::Char(typed);
    platform::MessageQueue::Current().PumpPending();
    speaker.OnBtnClick(kSpeakerBtnSend);
    EXPECT_FALSE(speaker.IsVisible());
    // The game server read the GBK bytes typed, as chat kind 4 of the room.
    EXPECT_EQ(centreLine("CHAT " + uid + " "), "CHAT " + uid + " 101 4 " + webtest::Hex(typed));
    EXPECT_EQ(centreLine("HORN " + uid), "HORN " + uid + " 101 0");
    // A chat line of the room's own chat input goes to the room as kind 5.
    const std::string said = "一起玩吧";
    platform::SendMessage(dlg->Handle(), WM_LOBBY_CHATINPUT,
                          reinterpret_cast<platform::WParam>(said.c_str()), 5);
    EXPECT_EQ(centreLine("CHAT " + uid + " "), "CHAT " + uid + " 101 5 " + webtest::Hex(said));
    // It told the room, and the room's chat shows the horn line with the face.
    const std::string shown = "[player1]: 大家好[:3]\n";
    EXPECT_TRUE(lobby_test::PumpUntil([&] {
      return panel.Chat()->GetTextWithFaces().find(shown) != std::string::npos;
    })) << panel.Chat()->GetTextWithFaces();
    EXPECT_EQ(panel.Chat()->PictureCount(), 1u);
  }
}

}  // namespace
}  // namespace lobby
