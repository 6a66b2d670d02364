// The sample game module inside a host window, as the lobby hosts it: seated players, a
// click on its button sending its move, the server's answer and the round's result.
#include <gtest/gtest.h>

#include <cstring>

#include "lobby/core/caches.h"
#include "lobby/room/game_callback.h"
#include "lobby/room/game_host.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace lobby::game {
namespace {

class Lobby : public GameLobbyPort {
 public:
  RoomInfo room;
  std::vector<std::string> moves;
  int ready = 0;
  const RoomInfo* CurrentRoom(int32_t) override { return &room; }
  void EndWaitScreen() override {}
  void RequestGameLoaded(int32_t) override { ++ready; }
  void RequestTableOper(int32_t) override {}
  void RequestGameMsg(int32_t, int32_t length, const void* data) override {
    moves.emplace_back(static_cast<const char*>(data), size_t(length));
  }
  void RequestSitDown(int32_t, int32_t, int32_t) override {}
  void PostRoomState(int32_t, int32_t) override {}
  void RequestBuyItem(int32_t, int32_t) override {}
  void NotifyLobbyRoom(int32_t) override {}
  bool PlaySoundFile(const std::string&) override { return false; }
  bool PlaySoundGroup(int32_t, const std::list<std::string>&) override { return false; }
};

class Window : public GameWindowPort {
 public:
  std::vector<std::string> chat;
  bool IsGameWindowVisible() override { return true; }
  void AskToLeave() override {}
  void FlashCaption() override {}
  void ShowBtnDlg(bool) override {}
  void ShowChatDlg(bool, int32_t) override {}
  void AddChatText(const std::string& text, platform::ColorRef) override { chat.push_back(text); }
  void ShowPropMenu(int32_t, int32_t, bool) override {}
  void ShowBankDlg(bool) override {}
  void ShowGameDlg(bool) override {}
  bool IsFeeChecked() override { return false; }
};

TEST(SampleGameTest, ARoundOfTheSampleModule) {
  SetCacheProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
  void* module = GetGameDll("tablesample");
  ASSERT_NE(module, nullptr) << "the sample module did not load";
  platform::Window host;
  platform::Window::CreateParams params;
  params.className = "GameDlg";
  params.rect = {100, 100, 740, 580};
  params.visible = true;
  ASSERT_TRUE(host.Create(params));
  Lobby lobby;
  Window window;
  GameCallback callback(5, lobby, window);
  GameHost game;
  RoomInfo room;
  room.roomid = 5;
  room.gamekey = "tablesample";
  ASSERT_EQ(game.Load(module, &host, &callback, MakeUserKey(1, 2), room, {0, 0, 640, 480}),
            GameLoad::kLoaded);
  UserInfo me;
  me.areaId = 1;
  me.userId = 2;
  me.kind = 1;
  me.seat[2] = 0;
  std::strcpy(me.nickname, "me");
  game.SeatLocalPlayer({0, 0, 0}, nullptr, {me});
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(lobby.ready, 1);
  // The button lies at the bottom-right corner of the game's rectangle.
  platform::Input::Click({100 + 640 - 60, 100 + 480 - 27});
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(lobby.moves, std::vector<std::string>{"PLAY"});
  MsgGameMsg answer;
  answer.length = 3;
  std::memcpy(answer.data, "WIN", 3);
  game.OnGameMsg(answer);
  MsgGameResult result;
  result.count = 2;
  result.values[0] = 10;
  result.values[1] = -10;
  game.OnGameResult(result);
  EXPECT_EQ(window.chat, std::vector<std::string>{"result: 10 -10"});
  game.StandUp(MakeUserKey(1, 2));
  game.Destroy();
  FreeGameDlls();
}

}  // namespace
}  // namespace lobby::game
