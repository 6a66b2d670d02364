// The pure parts of a room's game messages: the log text of a room without a game program,
// the table multiple the game gets, and the recording stream of a round. (The messages
// through the lobby's router are tested in tests/lobby/room_game_messages_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>

#include "lobby/room/game_messages.h"
#include "lobby/room/recording_buffer.h"

namespace lobby::game {
namespace {

TEST(GameMessagesTest, TextsOfARoomWithoutAGameProgram) {
  // The flag chooses the request name at the front of the text, and the room id follows as decimal
  // digits.
  EXPECT_EQ(NoGameProgramText(true, 5), "RequestExeGameMsg 未找到对应的exe窗口roomid = 5");
  EXPECT_EQ(NoGameProgramText(false, 6), "RequestExeOperMsg 未找到对应的exe窗口roomid = 6");
}

// The fields move on their way to the game: value[1] comes first, then the product of value[2] and
// value[3], then value[4], then 0. The 101 in value[0] does not reach the game.
TEST(GameMessagesTest, TheTableMultipleTheGameGets) {
  struct Case {
    // The product keeps only its low 32 bits: 65536 x 65536 is 2^32 and gives 0, and 46341 x 46341
    // = 2147488281 less 2^32 gives -2147479015.
    int32_t base, multiple, product;
  } cases[] = {
      {10, 3, 30}, {0, 9, 0}, {-5, 2, -10}, {65536, 65536, 0}, {46341, 46341, -2147479015}};
  for (const Case& c : cases) {
    MsgTableMultiple m;
    m.value[0] = 101;
    m.value[1] = 4;
    m.value[2] = c.base;
    m.value[3] = c.multiple;
    m.value[4] = 77;
    const TableMultiple t = GameTableMultiple(m);
    EXPECT_EQ(t.value[0], 4);
    EXPECT_EQ(t.value[1], c.product) << c.base << " x " << c.multiple;
    EXPECT_EQ(t.value[2], 77);
    EXPECT_EQ(t.value[3], 0);
  }
}

TEST(GameSaveTest, ARoundOfARecordingGameIsSavedOnceWithTheOwnSeat) {
  struct Case {
    bool autosave;
    const char* key;
    bool saved;
  };
  // Only the row with both autosave and the exact key "zelpo" saves; the match is case-sensitive,
  // so "Zelpo" does not.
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
    // The bytes are copied because the span only views them, and the stream is expected to be
    // empty once the save is done.
    auto save = [&](const RecordingInfo& i, std::span<const uint8_t> d,
                    const std::vector<SaveGamePlayer>&) {
      ++saves;
      saved = i;
      data.assign(d.begin(), d.end());
    };
    MsgGsSaveGame part;
    part.length = 1;
    part.data[0] = 0x11;
    // A part without the end flag is only added to the stream, so its 0x11 must turn up before the
    // 0x22 of the last part.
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
      // The seat is value[2] of the player whose area and user match the own key 3:4, not the 1 of
      // player 3:5.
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
