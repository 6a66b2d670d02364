// The recording file read back: a file laid out byte by byte from its layout table, the
// writer's own files, and damaged files, which are refused without a read past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "games/sdk/game_recording.h"
#include "platform/files.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

void PutInt(std::vector<uint8_t>& file, size_t at, int32_t value) {
  for (size_t i = 0; i < 4; ++i)
    file[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

void PutText(std::vector<uint8_t>& file, size_t at, const std::string& text) {
  std::memcpy(&file[at], text.data(), text.size());
}

// A recording of two players laid out from the file's table: the three integers at 0, 4
// and 8, the slots of 56 bytes from 12 (key halves, a 24-byte name, six integers), the texts
// at 2812, 2940, 3004, 3036 and 3068, then the data to the end.
std::vector<uint8_t> TwoPlayerFile(const std::string& data) {
  std::vector<uint8_t> file(3324, 0);
  PutInt(file, 0, 3);
  PutInt(file, 4, 50);
  PutInt(file, 8, 1);
  for (size_t i = 0; i < 2; ++i) {
    const size_t slot = 12 + 56 * i;
    PutInt(file, slot, 7);
    PutInt(file, slot + 4, 1000 + int32_t(i));
    // The second name fills its field but for the terminator.
    PutText(file, slot + 8, i == 0 ? "庄家" : std::string(23, 'n'));
    for (size_t k = 0; k < 6; ++k)
      PutInt(file, slot + 32 + 4 * k, -int32_t(10 * i + k));
  }
  PutText(file, 2812, "GameCentre");
  PutText(file, 2940, "2.1.0");
  PutText(file, 3004, "比大小");
  PutText(file, 3036, "tablesample");
  PutText(file, 3068, "比大小游戏录像文件");
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

TEST(RecordingFileTest, ReadsEveryFieldOfTheLayout) {
  const std::string data("PLAY\0\xff", 6);
  const std::vector<uint8_t> file = TwoPlayerFile(data);
  const std::optional<ReplayFile> replay = ReadReplayFile(file);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->roomType, 3);
  EXPECT_EQ(replay->tally, 50);
  EXPECT_EQ(replay->seat, 1);
  ASSERT_EQ(replay->players.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ReplayPlayerRecord& p = replay->players[i];
    EXPECT_EQ(p.areaId, 7);
    EXPECT_EQ(p.userId, 1000 + int32_t(i));
    for (size_t k = 0; k < 6; ++k)
      EXPECT_EQ(p.value[k], -int32_t(10 * i + k));
  }
  EXPECT_EQ(replay->players[0].name, "庄家");
  EXPECT_EQ(replay->players[1].name, std::string(23, 'n'));
  EXPECT_EQ(replay->publisher, "GameCentre");
  EXPECT_EQ(replay->version, "2.1.0");
  EXPECT_EQ(replay->title, "比大小");
  EXPECT_EQ(replay->gameKey, "tablesample");
  EXPECT_EQ(replay->description, "比大小游戏录像文件");
  // The data runs to the end of the file and lies in the bytes read.
  EXPECT_EQ(std::string(replay->data.begin(), replay->data.end()), data);
  EXPECT_EQ(replay->data.data(), file.data() + 3324);
}

TEST(RecordingFileTest, ReadsBackWhatTheWriterWrote) {
  testsupport::ScratchFolder scratch("recording_file");
  ASSERT_FALSE(scratch.Path().empty());
  RecordingInfo info;
  info.roomType = 2;
  info.tally = 9;
  info.seat = 2;
  info.version = "1.0.3";
  info.title = "样例游戏";
  info.gameKey = "tablesample";
  std::vector<SaveGamePlayer> players(20);
  for (size_t i = 0; i < players.size(); ++i) {
    players[i].areaId = 1;
    players[i].userId = int32_t(i) + 1;
    const std::string name = "玩家" + std::to_string(i);
    std::memcpy(players[i].nickname, name.data(), name.size());
    players[i].value[SaveGamePlayer::kSeat] = int32_t(i % 4);
  }
  const std::vector<uint8_t> data = {0, 1, 2, 0xfe};
  const std::string path = SaveRecording(scratch.Path(), info, data, players,
                                         testsupport::LocalMoment(2024, 5, 3, 9, 5, 7));
  ASSERT_FALSE(path.empty());
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, &bytes));
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  const std::optional<ReplayFile> replay = ReadReplayFile(file);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->roomType, 2);
  EXPECT_EQ(replay->tally, 9);
  EXPECT_EQ(replay->seat, 2);
  EXPECT_EQ(replay->version, "1.0.3");
  EXPECT_EQ(replay->title, "样例游戏");
  EXPECT_EQ(replay->gameKey, "tablesample");
  EXPECT_EQ(replay->description, "样例游戏游戏录像文件");
  EXPECT_FALSE(replay->publisher.empty());
  ASSERT_EQ(replay->players.size(), players.size());
  for (size_t i = 0; i < players.size(); ++i) {
    EXPECT_EQ(replay->players[i].userId, players[i].userId);
    EXPECT_EQ(replay->players[i].name, players[i].nickname);
    EXPECT_EQ(replay->players[i].value[2], players[i].value[SaveGamePlayer::kSeat]);
  }
  EXPECT_EQ(std::vector<uint8_t>(replay->data.begin(), replay->data.end()), data);
}

TEST(RecordingFileTest, RefusesADamagedFile) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"shorter than the header", [](std::vector<uint8_t>& f) { f.resize(3323); }},
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
      {"a title without its terminator",
       [](std::vector<uint8_t>& f) { std::memset(&f[3004], 'x', 32); }},
      {"a version without its terminator",
       [](std::vector<uint8_t>& f) { std::memset(&f[2940], 'x', 64); }},
      {"a description that runs to the data",
       [](std::vector<uint8_t>& f) { std::memset(&f[3068], 'x', 256); }},
      {"a player's name without its terminator",
       [](std::vector<uint8_t>& f) { std::memset(&f[12 + 8], 'x', 24); }},
      {"a used slot after an empty one",
       [](std::vector<uint8_t>& f) { PutInt(f, 12 + 56 * 3, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = TwoPlayerFile("");
    c.damage(file);
    // A copy of exactly the damaged length: a read past it is the sanitizers' to catch.
    const std::vector<uint8_t> exact(file);
    EXPECT_FALSE(ReadReplayFile(exact));
  }
}

TEST(RecordingFileTest, TakesTheHeaderAloneAndALongDescription) {
  // No data at all; a description that an editor let run into the reserved block behind it.
  std::vector<uint8_t> file = TwoPlayerFile("");
  const std::string description(200, 'd');
  PutText(file, 3068, description);
  const std::optional<ReplayFile> replay = ReadReplayFile(file);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->description, description);
  EXPECT_TRUE(replay->data.empty());
}

}  // namespace
}  // namespace lobby::game
