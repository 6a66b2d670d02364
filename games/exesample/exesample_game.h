// The game of the sample program (games/exesample): rounds of "比大小" against two computer
// players in a window of its own. Every round each of the three seats is dealt one card;
// the seats play one after another, starting one seat later each round; the highest card
// wins, of equal cards the one played first, and the winner takes the stake from each
// other seat. The player is seat 0 and plays with the window's button; the computer players
// play after a short pause.
//
// The program keeps its own score: the game server of its room knows nothing of these
// rounds, so the lobby's gold is shown but never changed.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/ui/window.h"

namespace exesample {

inline constexpr int kSeats = 3;
inline constexpr int kStake = 10;

// One round: the dealt cards, the play in seat order from `first`, the winner.
class CardRound {
 public:
  CardRound(const std::array<int, kSeats>& deck, int first);

  // The seat whose move it is; -1 once everyone has played.
  int Turn() const;
  // The seat plays its card; false when it is not its turn.
  bool Play(int seat);
  bool Over() const { return played_ == kSeats; }
  // The card the seat has played, 0 before.
  int Card(int seat) const;
  // The winner once the round is over, else -1.
  int Winner() const;
  // What the seat wins (the stake from each other seat) or loses (its stake); 0 before the end.
  int Gain(int seat) const;

 private:
  std::array<int, kSeats> deck_;
  int first_;
  int played_ = 0;
};

class GameWindow : public platform::Window {
 public:
  // `onClose` runs when the player closes the window: the game is over.
  explicit GameWindow(std::function<void()> onClose);
  ~GameWindow() override;

  // The top-level window, centred on the work area; `shown` makes it visible.
  bool Open(bool shown);
  // The player's gold as the lobby has it (shown in the caption).
  void SetGold(int32_t gold);

  // The button: deals a new round when none runs, plays the player's card on his turn.
  void Press();
  // The next round's cards instead of random ones (tests).
  void DealNext(const std::array<int, kSeats>& deck) { nextDeck_ = deck; }

  const std::optional<CardRound>& Round() const { return round_; }
  int Wins() const { return wins_; }
  int Losses() const { return losses_; }
  int Total() const { return total_; }

  static constexpr int kComputerPauseMs = 700;
  static constexpr int kTitleHeight = 32;

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  platform::HitTest OnHitTest(platform::Point client) override;
  void OnTimer(uint32_t id) override;
  void OnClose() override;

 private:
  platform::Rect GameArea() const;
  platform::Rect CloseButton() const;
  void ComputersMove();
  void FinishIfOver();

  std::function<void()> onClose_;
  std::optional<int32_t> gold_;
  std::optional<CardRound> round_;
  std::optional<std::array<int, kSeats>> nextDeck_;
  int rounds_ = 0;
  int wins_ = 0, losses_ = 0, total_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace exesample
