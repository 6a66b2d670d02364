/*
 * Plays the card rounds and paints them, driven by the button and a timer that is set anew for
 * each computer move. Press deals or plays seat 0; ComputersMove sets the timer when another seat
 * is to move, and OnTimer plays that seat and calls it again, until the player's turn or the end.
 * CardRound stores just the deck, the first seat and a count of cards played, and derives the
 * rest. FinishIfOver must follow each Play, as the score changes nowhere else. OnPaint rebuilds
 * the whole view from this state.
 */
#include "games/exesample/exesample_game.h"

#include <utility>

#include "games/cards/card_table.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"

namespace exesample {
namespace {

// The derived sample window runs its own timer, id 100, on the same window, so the two ids must
// differ.
constexpr uint32_t kComputerTimer = 1;
constexpr int kPlayer = 0;
constexpr platform::Size kWindowSize{640, 480 + GameWindow::kTitleHeight};
const char* const kNames[kSeats] = {"你", "电脑甲", "电脑乙"};

std::string Signed(int value) {
  return (value > 0 ? "+" : "") + std::to_string(value);
}

}  // namespace

// ---- the round -------------------------------------------------------------------------

CardRound::CardRound(const std::array<int, kSeats>& deck, int first)
    : deck_(deck), first_(((first % kSeats) + kSeats) % kSeats) {}

// With first_ 2 and played_ 1 the move is at (2 + 1) % 3, seat 0.
int CardRound::Turn() const {
  return Over() ? -1 : (first_ + played_) % kSeats;
}

bool CardRound::Play(int seat) {
  if (seat != Turn())
    return false;
  ++played_;
  return true;
}

// Counts how far the seat lies behind first_: with first_ 2 and played_ 1, seat 2 is at distance 0
// and shows its card, seat 0 at distance 1 still gives 0.
int CardRound::Card(int seat) const {
  if (seat < 0 || seat >= kSeats)
    return 0;
  // The seats that have played are the first `played_` from `first_`.
  return (seat - first_ + kSeats) % kSeats < played_ ? deck_[size_t(seat)] : 0;
}

int CardRound::Winner() const {
  if (!Over())
    return -1;
  int best = first_;
  for (int i = 1; i < kSeats; ++i) {
    const int seat = (first_ + i) % kSeats;
    // Strictly greater, walking in playing order, so the earlier of equal cards stays best: with
    // first_ 1 and cards 9, 9, 4, seat 0 does not displace seat 1.
    if (deck_[size_t(seat)] > deck_[size_t(best)])
      best = seat;
  }
  return best;
}

int CardRound::Gain(int seat) const {
  if (!Over())
    return 0;
  // The winner gets 10 * 2 = 20 and the two others lose 10 each, so the gains sum to zero.
  return seat == Winner() ? kStake * (kSeats - 1) : -kStake;
}

// ---- the window ------------------------------------------------------------------------

GameWindow::GameWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

GameWindow::~GameWindow() {
  Destroy();
}

bool GameWindow::Open(bool shown) {
  CreateParams params;
  params.className = "ExeSampleWnd";
  params.title = "示例程序 - 比大小";
  params.rect = platform::Rect::FromXYWH(0, 0, kWindowSize.width, kWindowSize.height);
  if (!Create(params))
    return false;
  CenterOnWorkArea();
  if (shown)
    Show(platform::ShowMode::kShow);
  return true;
}

void GameWindow::SetGold(int32_t gold) {
  gold_ = gold;
  InvalidateAll(false);
}

// A press during a computer's turn matches neither branch and merely repaints.
void GameWindow::Press() {
  if (!round_ || round_->Over()) {
    std::array<int, kSeats> deck{};
    if (nextDeck_) {
      // The exchange empties nextDeck_, so a preset deck serves one round and the next is random
      // again.
      deck = *std::exchange(nextDeck_, std::nullopt);
    } else {
      std::uniform_int_distribution<int> card(sample_cards::kLowestCard,
                                              sample_cards::kHighestCard);
      for (int& c : deck)
        c = card(random_);
    }
    // The count before the increment picks the first seat: rounds begin with seats 0, 1, 2, then 0
    // again.
    round_.emplace(deck, rounds_++);
    ComputersMove();
  } else if (round_->Turn() == kPlayer) {
    round_->Play(kPlayer);
    FinishIfOver();
    ComputersMove();
  }
  InvalidateAll(false);
}

void GameWindow::ComputersMove() {
  if (round_ && !round_->Over() && round_->Turn() != kPlayer)
    SetTimer(kComputerTimer, kComputerPauseMs);
}

void GameWindow::OnTimer(uint32_t id) {
  if (id != kComputerTimer)
    return;
  // Killed before the move, because ComputersMove may set the same id for the next computer seat;
  // killing it afterwards would stop the round there.
  KillTimer(kComputerTimer);
  if (round_ && !round_->Over() && round_->Turn() != kPlayer) {
    round_->Play(round_->Turn());
    FinishIfOver();
    ComputersMove();
    InvalidateAll(false);
  }
}

// Counts a round once, because both callers come here straight after the Play that may have ended
// it. The gain is then 20 or -10, not 0, so a round is either a win or a loss.
void GameWindow::FinishIfOver() {
  if (!round_ || !round_->Over())
    return;
  const int gain = round_->Gain(kPlayer);
  (gain > 0 ? wins_ : losses_) += 1;
  total_ += gain;
}

// Painting and the click test both take the area from here, which keeps the drawn button and its
// clickable place together.
platform::Rect GameWindow::GameArea() const {
  const platform::Rect all = ClientRect();
  return {all.left, all.top + kTitleHeight, all.right, all.bottom};
}

platform::Rect GameWindow::CloseButton() const {
  const platform::Rect all = ClientRect();
  return {all.right - 36, all.top + 4, all.right - 8, all.top + kTitleHeight - 4};
}

void GameWindow::OnPaint(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  const platform::Rect title{all.left, all.top, all.right, all.top + kTitleHeight};
  dc.FillRect(title, platform::MakeRgb(24, 40, 72));
  const uint32_t line =
      platform::kTextSingleLine | platform::kTextVCenter | platform::kTextNoPrefix;
  dc.DrawText(Title(), platform::Font::Create("微软雅黑", -14, platform::kFontWeightBold),
              platform::Rect{title.left + 12, title.top, title.right - 48, title.bottom}, line,
              platform::MakeRgb(255, 255, 255));
  dc.DrawText("×", platform::Font::Create("微软雅黑", -18), CloseButton(),
              line | platform::kTextCenter, platform::MakeRgb(255, 255, 255));

  sample_cards::TableView view;
  view.caption = "战绩 胜 " + std::to_string(wins_) + " 负 " + std::to_string(losses_) + "  累计 " +
                 Signed(total_) + " (底注 " + std::to_string(kStake) + ")";
  if (gold_)
    view.caption += "   大厅金币 " + std::to_string(*gold_);
  const bool running = round_ && !round_->Over();
  for (int seat = 0; seat < kSeats; ++seat)
    view.seats.push_back(
        {kNames[seat], round_ ? round_->Card(seat) : 0, running && round_->Card(seat) == 0, false});
  view.ownSeat = kPlayer;
  view.turn = running ? round_->Turn() : -1;
  if (!round_) {
    view.status = "按“开始”发牌";
  } else if (running) {
    view.status = round_->Turn() == kPlayer
                      ? std::string("轮到你出牌")
                      : std::string("轮到 ") + kNames[round_->Turn()] + " 出牌";
  } else {
    const int gain = round_->Gain(kPlayer);
    view.won = gain > 0;
    view.result = sample_cards::GainLine(gain, kNames[round_->Winner()]);
    view.status = "按“再来一局”继续";
  }
  view.button = running ? "出牌" : round_ ? "再来一局" : "开始";
  // This affects the drawing alone; a click still reaches Press, which ignores it on a computer's
  // turn.
  view.buttonEnabled = !running || round_->Turn() == kPlayer;
  sample_cards::PaintTable(dc, GameArea(), view);
}

void GameWindow::OnLButtonUp(const platform::MouseEvent& e) {
  if (CloseButton().Contains(e.point)) {
    OnClose();
    return;
  }
  if (sample_cards::ButtonRect(GameArea()).Contains(e.point))
    Press();
}

// The close button is left out of the caption so that its clicks arrive as client clicks in
// OnLButtonUp.
platform::HitTest GameWindow::OnHitTest(platform::Point client) {
  if (client.y < kTitleHeight && !CloseButton().Contains(client))
    return platform::HitTest::kCaption;
  return platform::HitTest::kClient;
}

// The window is not destroyed here; what closing means is left to the callback.
void GameWindow::OnClose() {
  if (onClose_)
    onClose_();
}

}  // namespace exesample
