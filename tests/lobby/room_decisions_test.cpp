// The table view's decisions: what a seat click does for every seat, table and player
// state, and the table password dialog's checks in their order.
#include <gtest/gtest.h>

#include <cstring>

#include "lobby/room/player_card.h"
#include "lobby/room/seat_click.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_password.h"

namespace {

using lobby::SeatClickAction;

// Each row is one call of DecideSeatClick. States 4 and 6 count as playing and 11 as managed, and
// both refuse the click on seats the player could take or watch, while the own seat ignores them.
// A shown game window refuses only the empty seat without a lock: the locked one still asks for
// its password, and a taken seat at a playing table can still be watched.
TEST(RoomSeatClick, EveryCodeTableStatusAndPlayerState) {
  using K = SeatClickAction::Kind;
  const char* kTaken = "该座位已有人，请选择其他座位";
  // This differs from kTaken only in its closing exclamation mark. The texts are compared whole,
  // so the two cannot be merged into one constant.
  const char* kTakenLocked = "该座位已有人，请选择其他座位！";
  const char* kPlaying = "您已在游戏中，请稍后再试";
  const char* kManaged = "您已托管，请稍后再试";
  const char* kQuitGame = "抱歉，请先退出游戏";
  struct Case {
    const char* what;
    int32_t code, tableStatus, state;
    bool gameShown;
    K kind;
    // True only where a taken seat is clicked at a table of status 2; the same seat at status 0 or
    // 1 is refused with a text instead.
    bool watch;
    const char* text;
  } cases[] = {
      {"empty seat", lobby::kClickEmptySeat, 1, 0, false, K::kSitDown, false, ""},
      {"empty seat, playing table", lobby::kClickEmptySeat, 2, 0, false, K::kSitDown, false, ""},
      {"empty seat, game window shown", lobby::kClickEmptySeat, 1, 0, true, K::kRefuse, false,
       kQuitGame},
      {"empty seat while playing", lobby::kClickEmptySeat, 1, 4, false, K::kRefuse, false,
       kPlaying},
      {"empty seat while playing (6)", lobby::kClickEmptySeat, 0, 6, false, K::kRefuse, false,
       kPlaying},
      {"empty seat while managed", lobby::kClickEmptySeat, 1, 11, false, K::kRefuse, false,
       kManaged},
      {"taken seat, idle table", lobby::kClickTakenSeat, 1, 0, false, K::kRefuse, false, kTaken},
      {"taken seat, playing table: watch", lobby::kClickTakenSeat, 2, 0, false, K::kSitDown, true,
       ""},
      {"taken seat, playing table, game shown: watch", lobby::kClickTakenSeat, 2, 1, true,
       K::kSitDown, true, ""},
      {"taken seat while managed", lobby::kClickTakenSeat, 1, 11, false, K::kRefuse, false,
       kManaged},
      {"own seat", lobby::kClickOwnSeat, 2, 0, false, K::kNothing, false, ""},
      {"own seat while playing", lobby::kClickOwnSeat, 2, 4, false, K::kNothing, false, ""},
      {"locked, taken, idle table", lobby::kClickTakenLocked, 0, 0, false, K::kRefuse, false,
       kTakenLocked},
      {"locked, taken, playing: password to watch", lobby::kClickTakenLocked, 2, 0, false,
       K::kAskPassword, true, ""},
      {"locked, empty: password to sit", lobby::kClickEmptyLocked, 1, 0, false, K::kAskPassword,
       false, ""},
      {"locked, empty, game shown: password still", lobby::kClickEmptyLocked, 2, 0, true,
       K::kAskPassword, false, ""},
      {"locked, empty while playing", lobby::kClickEmptyLocked, 1, 6, false, K::kRefuse, false,
       kPlaying},
      {"table click is not a seat click", lobby::kClickTable, 0, 0, false, K::kNothing, false, ""},
      {"unknown code", 4, 2, 0, false, K::kNothing, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A shown game window exists; a hidden one is the next test's.
    const SeatClickAction a =
        lobby::DecideSeatClick({c.code, c.tableStatus, c.state, c.gameShown, c.gameShown});
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.watch, c.watch);
    EXPECT_EQ(a.text, c.text);
  }
}

// The own seat brings back a game window that is not on the screen (minimised); otherwise
// it does nothing, whatever the player's state.
TEST(RoomSeatClick, TheOwnSeatBringsBackAMinimisedGameWindow) {
  using K = SeatClickAction::Kind;
  // The table status is fixed at 2. The first three rows differ only in the player's state, to
  // show that 1, 4 and 11 all bring the window back; the last two show that a window already
  // shown, or no game, gives nothing.
  const struct {
    int32_t state;
    bool hasGame, gameShown;
    K kind;
  } cases[] = {
      {1, true, false, K::kShowGame},  {4, true, false, K::kShowGame},
      {11, true, false, K::kShowGame}, {1, true, true, K::kNothing},
      {1, false, false, K::kNothing},
  };
  for (const auto& c : cases) {
    // The shown flag goes before the has-game flag here, the reverse of the order in the row's
    // struct. Both are bool, so swapped arguments would still compile: the row {1, true, false}
    // must arrive as shown = false, has game = true.
    const SeatClickAction a =
        lobby::DecideSeatClick({lobby::kClickOwnSeat, 2, c.state, c.gameShown, c.hasGame});
    EXPECT_EQ(a.kind, c.kind) << c.state << " " << c.hasGame << " " << c.gameShown;
    EXPECT_EQ(a.text, "");
  }
  // Another seat's click with the game window minimised is not refused for it.
  EXPECT_EQ(lobby::DecideSeatClick({lobby::kClickEmptySeat, 1, 1, false, true}).kind, K::kSitDown);
}

// The rows pin down the order short, Chinese, long. A single high byte is told it is too short, so
// the length minimum comes first; twenty high bytes exceed 16 but are told of Chinese text, so
// that check comes before the maximum. Lengths 6 and 16 are accepted, 5 and 17 refused.
TEST(RoomTablePassword, ChecksInOrder) {
  struct Case {
    std::string password;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"", "密码少于6个字符，请重新输入！"},
      {"12345", "密码少于6个字符，请重新输入！"},
      {"123456", nullptr},
      {"abcdefghijklmnop", nullptr},
      {"abcdefghijklmnopq", "密码超过16个字符，请重新输入！"},
      {"abc\xd6\xd0\xce\xc4xy", "密码中有中文，请重新输入！"},  // 8 bytes with two characters
      {"\xd6", "密码少于6个字符，请重新输入！"},                // one high byte alone: too short
      {std::string(20, '\xb0'), "密码中有中文，请重新输入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    const auto refusal = lobby::CheckTablePassword(c.password);
    if (c.refusal)
      EXPECT_EQ(refusal, c.refusal);
    else
      EXPECT_FALSE(refusal.has_value());
  }
  // The empty password is the one length below 6 that may be stored, although CheckTablePassword
  // refuses it when it is typed. Otherwise the limits agree: 6 and 16 pass, 5 and 17 do not.
  EXPECT_TRUE(lobby::IsStorableTablePassword(""));
  EXPECT_FALSE(lobby::IsStorableTablePassword("12345"));
  EXPECT_TRUE(lobby::IsStorableTablePassword("123456"));
  EXPECT_TRUE(lobby::IsStorableTablePassword(std::string(16, 'x')));
  EXPECT_FALSE(lobby::IsStorableTablePassword(std::string(17, 'x')));
}

}  // namespace

namespace {

TEST(RoomPlayerCard, TextsSizeAndPlacement) {
  UserInfo p;
  std::strcpy(p.nickname, "小明");
  // The sex is a character, not a number: '0' gives 女 and '1' gives 男.
  p.sex = '0';
  p.value[UserInfo::kHead] = 4;
  p.value[UserInfo::kVipLevel] = 3;
  p.value[UserInfo::kGold] = 12345;
  const lobby::PlayerCard card = lobby::MakePlayerCard(p, lobby::kRoomCardHead);
  // An assertion rather than an expectation, because the next lines index texts up to 3 and would
  // read past the end of a shorter list.
  ASSERT_EQ(card.texts.size(), 4u);
  EXPECT_EQ(card.texts[0].text, "昵称: 小明");
  EXPECT_EQ(card.texts[1].text, "会员: VIP3");
  EXPECT_EQ(card.texts[2].text, "性别: 女");
  EXPECT_EQ(card.texts[3].text, "金币: 12345");
  EXPECT_EQ(card.head, 4);
  EXPECT_EQ(card.size, (platform::Size{225, 105}));
  // The card made above keeps its size for the placement cases below; the changed player is turned
  // into new cards.
  p.sex = '1';
  p.value[UserInfo::kVipLevel] = 0;
  EXPECT_EQ(lobby::MakePlayerCard(p, lobby::kRoomCardHead).texts[1].text, "会员: 普通");
  EXPECT_EQ(lobby::MakePlayerCard(p, lobby::kRoomCardHead).texts[2].text, "性别: 男");

  // The limits come from the card's 225 by 105 plus a gap of 10, so 235 across and 115 down. At x
  // = 700 the right end would be 935, past 900, and the card moves to 700 - 235 = 465. At 665 it
  // ends at exactly 900 and stays.
  const platform::Rect view{0, 0, 900, 700};
  struct Case {
    platform::Point cursor, at;
  } cases[] = {{{100, 100}, {100, 100}},
               {{700, 100}, {465, 100}},   // 700 + 235 passes 900: to the left
               {{100, 600}, {100, 485}},   // 600 + 115 passes 700: above
               {{665, 585}, {665, 585}}};  // exactly at the edges: stays
  for (const Case& c : cases)
    EXPECT_EQ(lobby::PlayerCardOrigin(c.cursor, card.size, view), c.at);
}

}  // namespace
