// Record behaviour the wire cross-checks do not show: reading zeroes what the body does not
// carry, and records stay plain bytes to copy.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "protocol/records_recv.h"
#include "protocol/records_sent.h"
#include "tests/protocol/encode.h"

namespace {

using testing_records::Encode;

// A record read again holds nothing of its previous message: the layout the new body does
// not carry (statistics and rule of kind 0, seat block of other kinds, optional groups)
// comes out zero.
TEST(Records, ReadingAgainClearsWhatTheBodyDoesNotCarry) {
  MsgPlayerInfoRoom withStats;
  withStats.user.kind = 0;
  withStats.user.gameInfo.value[PlayerGameInfo::kTable] = 5;
  withStats.user.rule.limit[2] = 9;
  MsgPlayerInfoRoom withSeat;
  withSeat.user.kind = 1;
  withSeat.user.seat[UserInfo::kSeatRoomId] = 77;

  MsgPlayerInfoRoom r;
  auto a = Encode(withStats);
  BinStream s1(a.data(), a.size());
  r.Read(s1);
  EXPECT_EQ(r.user.gameInfo.value[PlayerGameInfo::kTable], 5);
  auto b = Encode(withSeat);
  BinStream s2(b.data(), b.size());
  r.Read(s2);
  EXPECT_EQ(r.user.seat[UserInfo::kSeatRoomId], 77);
  EXPECT_EQ(r.user.gameInfo.value[PlayerGameInfo::kTable], 0);
  EXPECT_EQ(r.user.rule.limit[2], 0);

  MsgPlayerTaskInfo tasks;
  tasks.count = 1;
  tasks.tasks[0].mask = 0x05;
  for (int i = 0; i < 7; ++i)
    tasks.tasks[0].task[i] = tasks.tasks[0].progress[i] = i + 1;
  tasks.tasks[0].bit2[0] = 99;  // not carried under mask 0x05
  auto t = Encode(tasks);
  EXPECT_EQ(t.size(), 4u + 17 * 4) << "count, then 1 + 7 + 2 + 7 int32";
  BinStream s3(t.data(), t.size());
  MsgPlayerTaskInfo read;
  read.tasks[0].bit2[0] = 55;
  read.Read(s3);
  EXPECT_EQ(read.tasks[0].progress[6], 7);
  EXPECT_EQ(read.tasks[0].bit2[0], 0);
}

// Whole records go to the handlers and the game modules as plain byte copies.
TEST(Records, RecordsArePlainData) {
  static_assert(std::is_trivially_copyable_v<UserInfo>);
  static_assert(std::is_trivially_copyable_v<MsgPlayerList>);
  static_assert(std::is_trivially_copyable_v<MsgMatchStep>);
  static_assert(std::is_standard_layout_v<UserInfo>);
  static_assert(std::is_standard_layout_v<MatchDataBlock>);
  UserInfo u;
  u.areaId = 3;
  u.nickname[0] = 'n';
  UserInfo copy = u;
  EXPECT_EQ(copy.areaId, 3);
  EXPECT_EQ(copy.nickname[0], 'n');
  EXPECT_EQ(UserInfo{}.gameInfo.value[PlayerGameInfo::kSeat], 0) << "records start zeroed";
}

}  // namespace
