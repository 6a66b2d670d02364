// What each MSGPLAYERACT shows: a left player, a kick, an invitation, and the forced
// leaves with and without gold in the bank and a game window.
#include <gtest/gtest.h>

#include "lobby/room/player_act.h"

namespace {

using lobby::PlayerActOutcome;
using K = PlayerActOutcome::Kind;

// Every row goes through one call of DecidePlayerAct, and the kind, text and bank offer that come
// back are compared with the row. SCOPED_TRACE puts the row's name into a failure, since all rows
// share the same expectations.
TEST(RoomPlayerAct, EveryActionAndCode) {
  struct Case {
    const char* what;
    // How code is read depends on action. With action 3 the row's 6 comes back as the table, while
    // 113016 with action 4, or with action 5 in room type 2, gives the short-of-gold texts.
    int32_t action, code, roomType, bank;
    bool gameWindow;
    K kind;
    const char* text;
    bool offerBank;
  } cases[] = {
      {"left the room", 0, 0, 2, 0, false, K::kPlayerLeft, "", false},
      {"kicked", 2, 0, 2, 0, false, K::kNotice, "[阿强]将您踢出桌子", false},
      {"invited to table 6", 3, 6, 2, 0, false, K::kInvitation, "[阿强]邀请您加入游戏", false},
      {"off the table", 4, 1, 2, 0, true, K::kNotice, "被强制离开桌子", false},
      {"off the table, short, bank", 4, 113016, 2, 50, true, K::kShortOfGold,
       "余额不足，请取出银行金币再试", true},
      {"off the table, short, no bank", 4, 113016, 2, 0, true, K::kShortOfGold, "金币余额不足",
       false},
      {"off the table, short, no window", 4, 113016, 2, 50, false, K::kNothing, "", false},
      {"out of the room, short, bank", 5, 113016, 2, 1, true, K::kShortOfGold,
       "余额不足1000\n您可取出银行金币再试", true},
      {"out of the room, short, no bank", 5, 113016, 2, 0, true, K::kShortOfGold,
       "余额不足1000\n您可通过充值或者领低保获得金币", false},
      {"out of the room", 5, 1, 3, 0, true, K::kNotice, "被强制离开房间", false},
      {"out of the match", 5, 113016, 0, 0, false, K::kNotice, "被强制离开比赛", false},
      {"out of a room of another type", 5, 1, 7, 0, false, K::kNothing, "", false},
      {"unknown action", 1, 0, 2, 0, true, K::kNothing, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "1000" is passed as text and shows up in the messages of action 5, as in "余额不足1000"; the
    // messages of action 4 leave it out.
    const PlayerActOutcome o =
        lobby::DecidePlayerAct(c.action, c.code, c.roomType, "阿强", c.bank, "1000", c.gameWindow);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.offerBank, c.offerBank);
    // The table is compared for an invitation alone. The literal 6 must equal the code of the one
    // invitation row above.
    if (c.kind == K::kInvitation) {
      EXPECT_EQ(o.table, 6);
    }
  }
}

}  // namespace
