// The table of the sample card game "比大小" as both sample games draw it: the seats around
// a felt table with the players' names, the cards in front of them (face up once played,
// face down while the round waits for them), whose turn it is, the round's win/lose line
// and the game's button, with a bank button beside it when the game offers one. The games
// keep the state; this only paints it.
//
// Pure drawing on the platform layer: any thread that owns the device context.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {
class DeviceContext;
}

namespace sample_cards {

inline constexpr int kLowestCard = 1;
inline constexpr int kHighestCard = 13;

struct SeatView {
  std::string name;       // GBK; empty: a free seat
  int card = 0;           // kLowestCard..kHighestCard face up; 0 none
  bool cardDown = false;  // a card waits face down (the round runs, the seat has not played)
  bool ready = false;     // ready for the next round
};

struct TableView {
  std::string caption;          // top left, e.g. "比大小  桌 1"
  std::vector<SeatView> seats;  // in seat order, at most four
  int ownSeat = -1;             // drawn at the bottom; -1 when the player only watches
  int turn = -1;                // the seat whose move it is, framed; -1 none
  std::string status;           // under the caption: whose turn it is, what the table waits for
  std::string result;           // the round's win/lose line
  bool won = false;             // the result line in gold instead of white
  std::string button;           // the button's text; empty: no button
  bool buttonEnabled = true;
  std::string bankButton;  // the bank button's text (bottom left); empty: no such button
};

// The card's name: "A" (the lowest), "2" to "10", "J", "Q", "K"; empty outside the range.
std::string CardName(int card);

// The player's result line of a round, one form in both games: the gold won or lost without
// a sign ("你赢了 20 金币", "你输了 10 金币"), after a loss the winner when named
// ("你输了 10 金币，电脑乙 赢了"); "你不输不赢" when no gold moved.
std::string GainLine(long gain, const std::string& winner = {});

// Paints the whole game area.
void PaintTable(platform::DeviceContext& dc, const platform::Rect& area, const TableView& view);
// Where the button lies in the game area (the bottom-right corner).
platform::Rect ButtonRect(const platform::Rect& area);
// Where the bank button lies (the bottom-left corner).
platform::Rect BankButtonRect(const platform::Rect& area);
// Where the name plate of `seat` lies among `seatCount` seats with the own seat at the
// bottom; empty for a seat that is not drawn.
platform::Rect SeatPlateRect(const platform::Rect& area, int seatCount, int ownSeat, int seat);

}  // namespace sample_cards
