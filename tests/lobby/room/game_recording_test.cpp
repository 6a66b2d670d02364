// Recording files: the dated path, and a finished round written by the lobby and read back
// by the test centre's independent reader.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <string>

#include "games/sdk/game_recording.h"
#include "lobby/room/recording_buffer.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

// Builds the inputs for saved rounds and checks the files that SaveRecording makes of them.
// Messages go into a GameRecordingBuffer until the final one closes the round; the buffer's data
// and players then pass to SaveRecording, which returns the file's path, or an empty string when
// it refuses. The tests compare that path, the raw bytes and a separate Python reader's JSON with
// the inputs. Each player's numbers follow from column and seat, so swapped columns or players
// show up.
SaveGamePlayer Player(int32_t area, int32_t user, const char* name, int32_t seat) {
  SaveGamePlayer p;
  p.areaId = area;
  p.userId = user;
  std::strncpy(p.nickname, name, sizeof p.nickname - 1);
  for (int k = 0; k < 6; ++k)
    p.value[k] = 100 * (k + 1) + seat;
  p.value[SaveGamePlayer::kSeat] = seat;
  return p;
}

class GameRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty scratch path, root_ + "/save" would point at the top of the file system, so
    // the test stops here.
    ASSERT_FALSE(scratch_.Path().empty());
    root_ = scratch_.Path();
  }
  testsupport::ScratchFolder scratch_{"recording"};
  std::string root_;
};

TEST_F(GameRecordingTest, FilesLieInTheTitleMonthAndDayFoldersNamedByTheTime) {
  struct Case {
    std::tm when;
    const char* relative;
  };
  // Month and day carry no leading zero, while hour, minute and second take two digits each: 3 May
  // 2024 at 9:05:07 gives 2024年5月/3号/090507.rp.
  const Case cases[] = {
      {testsupport::LocalMoment(2024, 5, 3, 9, 5, 7), "/斗地主/2024年5月/3号/090507.rp"},
      {testsupport::LocalMoment(2024, 12, 1, 23, 59, 59), "/斗地主/2024年12月/1号/235959.rp"},
      {testsupport::LocalMoment(2025, 1, 31, 0, 0, 0), "/斗地主/2025年1月/31号/000000.rp"},
  };
  RecordingInfo info;
  info.title = "斗地主";
  const uint8_t data[] = {1, 2, 3};
  for (const Case& c : cases) {
    const std::string path = SaveRecording(root_ + "/save", info, data, {}, c.when);
    EXPECT_EQ(path, root_ + "/save" + c.relative);
    EXPECT_TRUE(platform::IsRegularFile(path)) << path;
  }
  // Two saves in one second: the second replaces the first.
  const uint8_t second[] = {9};
  // Same title and same moment as the first case, so the same path. That file held the header and
  // three bytes; the size of header plus one shows it was replaced, not appended to or partly
  // overwritten.
  const std::string path = SaveRecording(root_ + "/save", info, second, {}, cases[0].when);
  std::string contents;
  ASSERT_TRUE(platform::ReadWholeFile(path, &contents));
  EXPECT_EQ(contents.size(), kReplayHeaderSize + 1);
  EXPECT_EQ(contents.back(), 9);
}

TEST_F(GameRecordingTest, NothingIsWrittenOutsideTheSaveFolder) {
  const std::tm when = testsupport::LocalMoment(2024, 5, 3, 9, 5, 7);
  // The title becomes a folder level, so separators, a parent reference and an empty name are all
  // refused, with an empty path as the result.
  for (const char* title : {"../escape", "a/b", "..", ""}) {
    RecordingInfo info;
    info.title = title;
    EXPECT_EQ(SaveRecording(root_ + "/save", info, {}, {}, when), "") << title;
  }
  RecordingInfo info;
  info.title = "game";
  EXPECT_EQ(SaveRecording("", info, {}, {}, when), "");
  // A month level planted as a link to elsewhere stops the walk.
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/save"));
  // Save folder and title folder are real directories, leaving the month level as the sole link on
  // the way. Its name must match the month in `when`, or the walk would never meet it.
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/save/game"));
  ASSERT_TRUE(platform::MakeDirectory(root_ + "/elsewhere"));
  ASSERT_EQ(symlink((root_ + "/elsewhere").c_str(),
                    platform::ResolvePath(root_ + "/save/game/2024年5月").c_str()),
            0);
  EXPECT_EQ(SaveRecording(root_ + "/save", info, {}, {}, when), "");
  // An empty listing shows that not even the day folder was created through the link before the
  // refusal.
  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(platform::ListDirectory(root_ + "/elsewhere", &entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(GameRecordingTest, AFinishedRoundIsReadBackByTheTestCentre) {
  // The round's stream: two messages of data, the last one with the players.
  GameRecordingBuffer buffer;
  MsgGsSaveGame first;
  first.length = 4;
  std::memcpy(first.data, "\x10\x20\x30\x40", 4);
  // Append returns false while the round is still open and true for the message whose flag is set.
  EXPECT_FALSE(buffer.Append(first));
  MsgGsSaveGame last;
  last.flag = 1;
  last.count = 3;
  last.players[0] = Player(1, 10, "东家", 0);
  last.players[1] = Player(1, 11, "me", 1);
  last.players[2] = Player(2, 12, "third", 2);
  last.length = 2;
  std::memcpy(last.data, "\xfe\xff", 2);
  ASSERT_TRUE(buffer.Append(last));

  RecordingInfo info;
  info.roomType = 2;
  info.tally = 77;
  // Area 1 and user 11 match the second player, giving seat 1; the first player shares the area
  // but not the user.
  info.seat = OwnRecordingSeat(buffer.Players(), 1, 11);
  info.version = "1.0.3";
  info.title = "样例游戏";
  info.gameKey = "tablesample";
  const std::string path = SaveRecording(root_, info, buffer.Data(), buffer.Players(),
                                         testsupport::LocalMoment(2024, 3, 5, 15, 30, 12));
  ASSERT_FALSE(path.empty());

  // Starts as a failure, so a command that never reports a status cannot pass the check below.
  int status = -1;
  const std::string out = testsupport::CommandOutput("python3 " TEST_SOURCE_DIR
                                                     "/tests/peers/gamecentre/recording.py '" +
                                                         platform::ResolvePath(path) + "'",
                                                     {}, &status);
  ASSERT_EQ(status, 0) << out;
  Json::Value file;
  ASSERT_TRUE(Json::Reader().parse(out, file)) << out;
  EXPECT_EQ(file["roomtype"].asInt(), 2);
  EXPECT_EQ(file["tally"].asInt(), 77);
  EXPECT_EQ(file["seat"].asInt(), 1);
  EXPECT_EQ(file["version"].asString(), "1.0.3");
  // The reader decodes the texts from GBK.
  EXPECT_EQ(file["title"].asString(), platform::GbkToUtf8("样例游戏"));
  EXPECT_EQ(file["key"].asString(), "tablesample");
  EXPECT_EQ(file["description"].asString(), platform::GbkToUtf8("样例游戏游戏录像文件"));
  // Hex of both messages in order of arrival: 10203040 from the first, then feff from the last,
  // with nothing between them.
  EXPECT_EQ(file["data"].asString(), "10203040feff");
  ASSERT_EQ(file["players"].size(), 3u);
  for (Json::ArrayIndex i = 0; i < 3; ++i) {
    const SaveGamePlayer& p = last.players[i];
    EXPECT_EQ(file["players"][i]["area"].asInt(), p.areaId);
    EXPECT_EQ(file["players"][i]["user"].asInt(), p.userId);
    for (Json::ArrayIndex k = 0; k < 6; ++k)
      EXPECT_EQ(file["players"][i]["values"][k].asInt(), p.value[k]);
  }
  EXPECT_EQ(file["players"][0]["name"].asString(), platform::GbkToUtf8("东家"));
  buffer.Clear();
  EXPECT_TRUE(buffer.Data().empty());
}

TEST(GameRecordingBufferTest, AStreamLongerThanTheBufferKeepsItsBeginning) {
  GameRecordingBuffer buffer;
  MsgGsSaveGame chunk;
  chunk.length = MsgGsSaveGame::kMaxData;
  std::memset(chunk.data, 7, sizeof chunk.data);
  // The twenty full chunks together must reach kCapacity for the check below to hold; raise the
  // count if the capacity grows or kMaxData shrinks.
  for (int i = 0; i < 20; ++i)
    buffer.Append(chunk);
  EXPECT_EQ(buffer.Data().size(), GameRecordingBuffer::kCapacity);
  // With no player to match, the seat falls back to 0, which is also a real seat number.
  EXPECT_EQ(OwnRecordingSeat({}, 1, 1), 0);
}

}  // namespace
}  // namespace lobby::game
