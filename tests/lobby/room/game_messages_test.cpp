// A room's game messages reaching the game object, the game program or nobody, and the
// recording stream of a round.
#include <gtest/gtest.h>

#include <cstring>

#include "lobby/core/caches.h"
#include "lobby/room/game_messages.h"
#include "platform/module.h"

namespace lobby::game {
namespace {

class NullCallback : public IGameWndCallback {
 public:
  void OnGameReady() override {}
  int LeaveGame(bool) override { return 0; }
  void SendReady() override {}
  void SendGameData(int32_t, const void*) override {}
  void PlaySoundFile(const std::string&) override {}
  void PlaySoundGroup(const std::list<std::string>&) override {}
  void FlashWindow() override {}
  void ShowBtnDlg(bool) override {}
  void ShowChatDlg(bool, int32_t) override {}
  void AddChatText(std::string, platform::ColorRef) override {}
  void ShowPropMenu(int32_t, int32_t, bool) override {}
  void ShowBankDlg(bool) override {}
  void ShowGameDlg(bool) override {}
  bool IsFeeChecked() override { return false; }
  void BuyQuickItem(int32_t) override {}
  void NotifyLobbyRoom() override {}
};

class GameMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCacheProgramFolder(TEST_GAMES_DIR);
    module_ = GetGameDll("stubgame");
    ASSERT_NE(module_, nullptr);
    using LogFn = std::vector<std::string>* (*)();
    log_ = reinterpret_cast<LogFn>(platform::ModuleSymbol(module_, "StubGameLog"))();
    RoomInfo room;
    room.roomid = 5;
    ASSERT_EQ(host_.Load(module_, nullptr, &callback_, 1, room, {}), GameLoad::kLoaded);
    log_->clear();
  }
  void TearDown() override {
    host_.Destroy();
    FreeGameDlls();
  }
  void* module_ = nullptr;
  std::vector<std::string>* log_ = nullptr;
  NullCallback callback_;
  GameHost host_;
};

TEST_F(GameMessagesTest, GameDataGoesToTheGameObjectOrIsDropped) {
  MsgGameMsg msg;
  msg.length = 2;
  msg.data[0] = 0x41;
  msg.data[1] = 0x42;
  EXPECT_EQ(RouteGameMsg(&host_, 77, 1, 5, msg), GameMsgRoute::kGame);
  GameHost empty;
  EXPECT_EQ(RouteGameMsg(&empty, 77, 1, 5, msg), GameMsgRoute::kDropped);
  EXPECT_EQ(RouteGameMsg(nullptr, platform::kNoWindow, 1, 5, msg), GameMsgRoute::kNobody);
  EXPECT_EQ(*log_, std::vector<std::string>{"OnGameMsg 4142"});
  EXPECT_EQ(NoGameProgramText(true, 5), "RequestExeGameMsg 未找到对应的exe窗口roomid = 5");
  EXPECT_EQ(NoGameProgramText(false, 6), "RequestExeOperMsg 未找到对应的exe窗口roomid = 6");
}

TEST_F(GameMessagesTest, ServerNoticesByKindForTheirOwnRoomOnly) {
  struct Case {
    int32_t room, kind;
    size_t notices, resets;
  };
  const Case cases[] = {{5, 0, 1, 0}, {5, 10, 0, 1}, {6, 0, 0, 0}, {6, 10, 0, 0}, {5, 3, 0, 0}};
  for (const Case& c : cases) {
    log_->clear();
    std::vector<int32_t> resets;
    MsgGsNotifyClient msg;
    msg.value[0] = c.room;
    msg.value[1] = c.kind;
    RouteGsNotify(&host_, 5, msg, [&](int32_t room) { resets.push_back(room); });
    EXPECT_EQ(log_->size(), c.notices) << c.room << "/" << c.kind;
    EXPECT_EQ(resets.size(), c.resets) << c.room << "/" << c.kind;
  }
}

TEST(GameSaveTest, ARoundOfARecordingGameIsSavedOnceWithTheOwnSeat) {
  struct Case {
    bool autosave;
    const char* key;
    bool saved;
  };
  const Case cases[] = {{true, "tablesample", false},
                        {true, "zelpo", true},
                        {false, "zelpo", false},
                        {true, "Zelpo", false},
                        {true, "other", false}};
  for (const Case& c : cases) {
    GameRecordingBuffer stream;
    RecordingInfo info;
    info.gameKey = c.key;
    int saves = 0;
    RecordingInfo saved;
    std::vector<uint8_t> data;
    auto save = [&](const RecordingInfo& i, std::span<const uint8_t> d,
                    const std::vector<SaveGamePlayer>&) {
      ++saves;
      saved = i;
      data.assign(d.begin(), d.end());
    };
    MsgGsSaveGame part;
    part.length = 1;
    part.data[0] = 0x11;
    EXPECT_FALSE(OnSaveGame(c.autosave, &stream, info, MakeUserKey(3, 4), part, save));
    MsgGsSaveGame end;
    end.flag = 1;
    end.count = 2;
    end.players[0].areaId = 3;
    end.players[0].userId = 4;
    end.players[0].value[2] = 2;
    end.players[1].areaId = 3;
    end.players[1].userId = 5;
    end.players[1].value[2] = 1;
    end.length = 1;
    end.data[0] = 0x22;
    EXPECT_EQ(OnSaveGame(c.autosave, &stream, info, MakeUserKey(3, 4), end, save), c.saved);
    EXPECT_EQ(saves, c.saved ? 1 : 0) << c.key;
    if (c.saved) {
      EXPECT_EQ(saved.seat, 2);
      EXPECT_EQ(data, (std::vector<uint8_t>{0x11, 0x22}));
      EXPECT_TRUE(stream.Data().empty());
    }
  }
  MsgGsSaveGame end;
  end.flag = 1;
  RecordingInfo info;
  info.gameKey = "zelpo";
  EXPECT_FALSE(OnSaveGame(true, nullptr, info, 0, end, nullptr));  // no game window
}

}  // namespace
}  // namespace lobby::game
