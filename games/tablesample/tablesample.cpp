// The sample table game "比大小" (the higher card wins), a game module: it draws the table
// with the players on their seats and their cards (face down while the round waits for
// them, face up once played), whose turn it is and the round's win/lose line, and one
// button: "准备" tells the game server the player is ready, and on his turn in a round "出牌"
// sends the move "PLAY". A second button, "银行", opens the game window's bank (not in a
// replay). A right click on another player's name plate opens the game window's list of
// interaction props for him. The server's game lines (samplegame.py of the test centre):
// "TURN <seat>", "PLAYED <seat> <card>", "WAIT <seat>", "IDLE", "ABORT <seat>"; the round's
// result is the gain of each seat. Tables and seats are counted from 1 on the screen, as
// the room counts them. The player's own turn asks for his attention (the host flashes the
// game window). It tells the host it has loaded as soon as its load is done, before the
// player takes a seat. Shown at a table, it asks the host for the chat bar and the chat
// panel on its player list; in a match room, on its match pane.
//
// The bank hides once the player gets ready or a round starts, so that it does not cover the
// table; its button opens it again at any time.
//
// In a match the server seats the player and gets him ready: the match's start and its step
// (the step's second text follows the caption), the round's score (gain and rank) and the
// award (its texts, also told to the chat) show in the status and result lines.
//
// Handed a recording of a round (the save manager's replay), it seats the recorded players
// and plays the round's lines through its own game-message path, one a second on the
// platform clock, telling each line to the host's chat; its button then leaves the replay.
//
// It runs inside the lobby or the save manager and uses their platform layer (both export
// their symbols), so it links nothing of its own.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "games/cards/card_table.h"
#include "games/sdk/game_module.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"

namespace {

using namespace lobby::game;

constexpr int kSeats = 4;  // at most; the room's tables may have fewer
constexpr char kMove[] = "PLAY";
constexpr uint32_t kReplayTimer = 1;
constexpr uint32_t kReplayStepMs = 1000;
constexpr platform::ColorRef kReplayLineColour = 0xA0A0A0;
constexpr int32_t kPlayersTab = 1;  // the chat panel's second tab lists the table's players
constexpr int32_t kMatchTab = 2;    // its third, in a match room, is the match pane
constexpr int32_t kMatchRoomType = 0;
constexpr int kMatchSeatAt = 5;  // in a match player's seat block
constexpr platform::ColorRef kAwardColour = 0x00C0FF;

// The lobby's recording header: 50 player slots of 56 bytes from offset 12, each the key's
// two halves, char[24] name and six int32, the third the seat.
constexpr size_t kSlotsAt = 12;
constexpr size_t kSlotSize = 56;
constexpr size_t kSlots = 50;

int32_t IntAt(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24);
}

// Where the player is in a round: the button gets him ready, waits, or plays; in a replay
// it leaves.
enum class Stage { kIdle, kReady, kPlaying, kReplay };

class TableSample : public IGameWnd, public platform::Window {
 public:
  TableSample(platform::Window* host, IGameWndCallback* lobby) : host_(host), lobby_(lobby) {}

  void Init(int64_t userKey, RoomInfo room, int32_t) override {
    userKey_ = userKey;
    room_ = std::move(room);
  }
  void SetSeat(int32_t table, int32_t seat, uint8_t watching) override {
    // The players of the new table follow, each with PlayerJoinGame.
    table_ = table;
    seat_ = seat;
    watching_ = watching != 0;
    stage_ = Stage::kIdle;
    turn_ = -1;
    seats_.fill({});
    status_ = watching_ ? "旁观中" : InMatch() ? "等待比赛开始" : "等待玩家准备";
    result_.clear();
    Refresh();
  }
  void SetTableMultiple(TableMultiple) override {}
  // The last step of the load: the game has all it needs (it draws without pictures of its
  // own) and tells the host so at once, as a game that loads fast does, whether or not the
  // player ever sits down.
  void SetRect(platform::Rect rect) override {
    if (rect.Width() <= 0 || rect.Height() <= 0)
      rect = {0, 0, 640, 480};
    if (host_ && Handle() == platform::kNoWindow)
      CreateChild(host_, rect, 2001, "TableSample", kChildVisible);
    if (!loaded_) {
      loaded_ = true;
      lobby_->OnGameReady();
    }
  }
  // The server starts the round: every seat has a card face down.
  void OnServerNotify() override {
    stage_ = Stage::kPlaying;
    lobby_->ShowBankDlg(false);
    for (Seat& s : seats_) {
      s.ready = false;
      s.card = 0;
    }
    result_.clear();
    Refresh();
  }
  void OnGameMsg(int32_t length, const void* data) override {
    const std::string line(static_cast<const char*>(data), size_t(length));
    int seat = -1, card = 0;
    if (std::sscanf(line.c_str(), "TURN %d", &seat) == 1 && ValidSeat(seat)) {
      turn_ = seat;
      status_ = seat == seat_ ? "轮到你出牌" : "轮到 " + NameOf(seat) + " 出牌";
      if (seat == seat_ && stage_ != Stage::kReplay)
        lobby_->FlashWindow();  // the player's turn: his window asks for his attention
    } else if (std::sscanf(line.c_str(), "PLAYED %d %d", &seat, &card) == 2 && ValidSeat(seat)) {
      seats_[size_t(seat)].card = card;
    } else if (std::sscanf(line.c_str(), "WAIT %d", &seat) == 1 && ValidSeat(seat)) {
      status_ = "还没轮到你，轮到 " + NameOf(seat) + " 出牌";
    } else if (line == "IDLE") {
      status_ = "本局还没开始";
    } else if (std::sscanf(line.c_str(), "ABORT %d", &seat) == 1 && ValidSeat(seat) &&
               stage_ != Stage::kReplay) {
      stage_ = Stage::kIdle;
      turn_ = -1;
      for (Seat& s : seats_)
        s.card = 0;
      status_ = NameOf(seat) + " 离开，本局作废";
    }
    Refresh();
  }
  void PlayerJoinGame(UserInfo player) override {
    // A table room's player has his seat in his game statistics, a match's in the last of
    // his seat block (after the room id and the match table).
    const int32_t seat =
        player.kind == 0 ? player.gameInfo.value[PlayerGameInfo::kSeat] : player.seat[kMatchSeatAt];
    if (ValidSeat(seat))
      seats_[size_t(seat)] = {MakeUserKey(player.areaId, player.userId), player.nickname};
    Refresh();
  }
  void PlayerLeaveGame(int64_t key) override {
    for (Seat& s : seats_)
      if (key == userKey_ || s.key == key)
        s = {};
    Refresh();
  }
  void SetPlayerGameInfo(int64_t key, int32_t ready) override {
    for (Seat& s : seats_)
      if (s.key == key)
        s.ready = ready != 0;
    Refresh();
  }
  // The data holds the round's game lines, each ended by a line feed. Both blocks are valid
  // during the call only.
  void PlayRecording(const void* header, const void* data, int32_t length) override {
    stage_ = Stage::kReplay;
    turn_ = -1;
    result_.clear();
    SeatRecordedPlayers(static_cast<const uint8_t*>(header), static_cast<const uint8_t*>(data));
    replay_.clear();
    next_ = 0;
    const std::string lines(static_cast<const char*>(data), size_t(std::max(length, 0)));
    for (size_t start = 0; start < lines.size();) {
      const size_t end = std::min(lines.find('\n', start), lines.size());
      if (end > start)
        replay_.push_back(lines.substr(start, end - start));
      start = end + 1;
    }
    status_ = "回放 " + std::to_string(replay_.size()) + " 步";
    if (Handle() != platform::kNoWindow)
      SetTimer(kReplayTimer, kReplayStepMs);
    Refresh();
  }
  void UpdatePlayer(UserInfo) override {}
  // The gain of each seat, in seat order.
  void OnGameResult(std::map<int32_t, std::string> values, int32_t, const void*) override {
    stage_ = Stage::kIdle;
    turn_ = -1;
    int best = -1;
    long bestGain = 0;
    for (const auto& [seat, value] : values) {
      const long gain = std::strtol(value.c_str(), nullptr, 10);
      if (ValidSeat(seat) && (best < 0 || gain > bestGain))
        best = seat, bestGain = gain;
    }
    const auto own = watching_ ? values.end() : values.find(seat_);
    if (own != values.end()) {
      const long gain = std::strtol(own->second.c_str(), nullptr, 10);
      won_ = gain > 0;
      result_ = sample_cards::GainLine(gain, best >= 0 && best != seat_ ? NameOf(best) : "");
    } else {
      won_ = false;
      result_ = best >= 0 ? NameOf(best) + " 赢了" : "本局结束";
    }
    // A match table plays one round; at a table the next one waits for the players.
    status_ = watching_ ? "旁观中" : InMatch() ? "本局结束，等待比赛结果" : "等待玩家准备";
    lobby_->AddChatText(result_, 0x00A0FF);
    Refresh();
  }
  void Show(bool show) override {
    if (!show)
      stage_ = Stage::kIdle;
    if (Handle() != platform::kNoWindow)
      platform::Window::Show(show ? platform::ShowMode::kShow : platform::ShowMode::kHide);
    if (!show)
      return;
    // At a table the chat bar and the chat panel's player list come with the game.
    lobby_->ShowBtnDlg(true);
    lobby_->ShowChatDlg(true, room_.roomtype == kMatchRoomType ? kMatchTab : kPlayersTab);
  }
  // The room and the table of the match.
  void OnMatchStart(int32_t, int32_t) override {
    status_ = "比赛开始";
    result_.clear();
    Refresh();
  }
  void SetRoomInfo(RoomInfo room) override { room_ = std::move(room); }
  void OnTableChat(int32_t, std::string) override {}
  void OnMatchData(MatchDataBlock) override {}
  // The round's gain, the rank and the number of players: the match's result, which the
  // table waited for; the award may follow.
  void OnMatchScore(MatchScore score) override {
    const int32_t gain = score.value[0];
    result_ = "本轮" + std::string(gain >= 0 ? " +" : " ") + std::to_string(gain) + "，第" +
              std::to_string(score.value[1]) + "名/共" + std::to_string(score.value[2]) + "人";
    won_ = score.value[1] == 1;
    status_ = "比赛结果已出";
    Refresh();
  }
  void OnMatchStep(MsgMatchStep step) override {
    step_ = std::string(step.text[1], strnlen(step.text[1], sizeof step.text[1]));
    Refresh();
  }
  void OnMatchAward(AwardBlock award) override {
    std::string line;
    for (int32_t i = 0; i < std::clamp(award.count, 0, 4); ++i) {
      const std::string text(award.text[i], strnlen(award.text[i], sizeof award.text[i]));
      if (!text.empty())
        line += (line.empty() ? "" : "  ") + text;
    }
    result_ = line.empty() ? "比赛结束" : line;
    won_ = award.value[0] == 1;
    status_ = "比赛结束";
    lobby_->AddChatText(result_, kAwardColour);
    Refresh();
  }
  void OnPlayerItem(int64_t, int64_t, int32_t) override {}
  void GetLeaveTip(std::string& tip) override { tip.clear(); }
  void OnLootItem() override {}
  void OnChatText(std::string, std::string) override {}
  void OnPropMissing() override {}
  void SetPropCount(int32_t) override {}
  void OnActivityRecord(ActivityBlock, std::vector<ActivityBlock>) override {}

  // ---- the table view ----
  void OnPaint(platform::DeviceContext& dc) override {
    sample_cards::TableView view;
    view.caption = room_.gamename + "  " + room_.roomname;
    if (!step_.empty())
      view.caption += "  " + step_;
    if (table_ >= 0)
      view.caption += "  桌 " + std::to_string(table_ + 1);
    for (int i = 0; i < SeatCount(); ++i) {
      const Seat& s = seats_[size_t(i)];
      view.seats.push_back(
          {s.name, s.card, stage_ == Stage::kPlaying && s.card == 0 && !s.name.empty(), s.ready});
    }
    view.ownSeat = OwnSeat();
    view.turn = stage_ == Stage::kPlaying ? turn_ : -1;
    view.status = status_;
    view.result = result_;
    view.won = won_;
    static constexpr const char* kButtonText[] = {"准备", "等待开始", "出牌", "离开"};
    // A watcher only watches; in a match the server gets the player ready, so the button
    // offers only his move.
    if (HasButton())
      view.button = kButtonText[int(stage_)];
    view.buttonEnabled = stage_ == Stage::kIdle || stage_ == Stage::kReplay ||
                         (stage_ == Stage::kPlaying && turn_ == seat_);
    if (stage_ != Stage::kReplay)
      view.bankButton = "银行";
    sample_cards::PaintTable(dc, ClientRect(), view);
  }
  void OnTimer(uint32_t id) override {
    if (id != kReplayTimer)
      return;
    if (next_ < replay_.size()) {
      const std::string line = replay_[next_++];
      OnGameMsg(int32_t(line.size()), line.data());
      lobby_->AddChatText(line, kReplayLineColour);
    }
    if (next_ >= replay_.size()) {
      KillTimer(kReplayTimer);
      // The round is over: nobody's turn any more, and the recorded result shows.
      turn_ = -1;
      status_ = "回放结束";
      result_ = RecordedResult();
      won_ = seat_ >= 0 && seat_ < kSeats && recorded_[size_t(seat_)].gain > 0;
      lobby_->AddChatText(status_ + "：" + result_, kReplayLineColour);
      Refresh();
    }
  }
  // A right click on another player's name plate offers the interaction props for him.
  void OnRButtonUp(const platform::MouseEvent& e) override {
    if (stage_ == Stage::kReplay)
      return;
    for (int seat = 0; seat < SeatCount(); ++seat) {
      const Seat& s = seats_[size_t(seat)];
      if (seat != OwnSeat() && s.key != 0 &&
          sample_cards::SeatPlateRect(ClientRect(), SeatCount(), OwnSeat(), seat).Contains(e.point))
        return lobby_->ShowPropMenu(int32_t(uint32_t(uint64_t(s.key))),
                                    int32_t(uint32_t(uint64_t(s.key) >> 32)), true);
    }
  }
  void OnLButtonUp(const platform::MouseEvent& e) override {
    if (stage_ != Stage::kReplay && sample_cards::BankButtonRect(ClientRect()).Contains(e.point))
      return lobby_->ShowBankDlg(true);
    if (!HasButton() || !sample_cards::ButtonRect(ClientRect()).Contains(e.point))
      return;
    if (stage_ == Stage::kReplay) {
      lobby_->LeaveGame(false);
    } else if (stage_ == Stage::kIdle) {
      stage_ = Stage::kReady;
      status_ = "等待其他玩家准备";
      lobby_->ShowBankDlg(false);
      lobby_->SendReady();
      Refresh();
    } else if (stage_ == Stage::kPlaying) {
      lobby_->SendGameData(int32_t(sizeof kMove - 1), kMove);
    }
  }

 private:
  int SeatCount() const {
    // A replay draws the seats of the recording; its room record is not the round's.
    if (stage_ == Stage::kReplay && replaySeats_ > 0)
      return replaySeats_;
    return room_.playernum >= 1 && room_.playernum <= kSeats ? room_.playernum : kSeats;
  }
  // The seat the player plays; -1 while he watches.
  int OwnSeat() const { return watching_ ? -1 : seat_; }
  bool InMatch() const { return room_.roomtype == kMatchRoomType && stage_ != Stage::kReplay; }
  bool HasButton() const {
    if (stage_ == Stage::kReplay)
      return true;
    return !watching_ && (!InMatch() || stage_ == Stage::kPlaying);
  }
  // The replayed round's result from the recording's seats: the player's gain when he
  // played, else who won; the winner is the seat that gained most.
  std::string RecordedResult() const {
    int best = -1;
    for (int seat = 0; seat < kSeats; ++seat) {
      const Recorded& r = recorded_[size_t(seat)];
      if (r.present && (best < 0 || r.gain > recorded_[size_t(best)].gain))
        best = seat;
    }
    if (best < 0)
      return "本局结束";
    if (seat_ >= 0 && seat_ < kSeats && recorded_[size_t(seat_)].present)
      return sample_cards::GainLine(recorded_[size_t(seat_)].gain,
                                    best != seat_ ? NameOf(best) : "");
    return NameOf(best) + " 赢了";
  }
  bool ValidSeat(int seat) const { return seat >= 0 && seat < kSeats; }
  // How the lines name a seat: its player, or its number counted from 1.
  std::string NameOf(int seat) const {
    if (seat == seat_ && !watching_)
      return "你";
    const std::string& name = seats_[size_t(seat)].name;
    return name.empty() ? std::to_string(seat + 1) + " 号座位" : name;
  }
  // The players of the recording's slots on their seats.
  void SeatRecordedPlayers(const uint8_t* header, const uint8_t* data) {
    seats_.fill({});
    recorded_.fill({});
    replaySeats_ = 0;
    if (!header || data < header || size_t(data - header) < kSlotsAt + kSlots * kSlotSize)
      return;
    for (size_t i = 0; i < kSlots; ++i) {
      const uint8_t* slot = header + kSlotsAt + i * kSlotSize;
      const char* name = reinterpret_cast<const char*>(slot + 8);
      const int32_t seat = IntAt(slot + 32 + 2 * 4);
      if (name[0] == '\0' || seat < 0 || seat >= kSeats)
        continue;
      seats_[size_t(seat)] = {MakeUserKey(IntAt(slot), IntAt(slot + 4)),
                              std::string(name, strnlen(name, 24))};
      recorded_[size_t(seat)] = {true, IntAt(slot + 32 + 4 * 4)};
      replaySeats_ = std::max(replaySeats_, seat + 1);
    }
  }
  void Refresh() {
    if (Handle() != platform::kNoWindow)
      InvalidateAll(false);
  }

  platform::Window* host_;
  IGameWndCallback* lobby_;
  int64_t userKey_ = 0;
  RoomInfo room_;
  bool loaded_ = false;  // the host was told the game has loaded
  int32_t table_ = -1;
  int32_t seat_ = -1;
  bool watching_ = false;  // seated behind a seat to watch it, not playing
  Stage stage_ = Stage::kIdle;
  int turn_ = -1;
  struct Seat {
    int64_t key = 0;
    std::string name;
    bool ready = false;
    int card = 0;  // the card played this round, 0 before
  };
  std::array<Seat, kSeats> seats_;
  std::string status_ = "等待玩家准备";
  std::string result_;
  std::string step_;  // the match step's second text, in a match
  bool won_ = false;
  std::vector<std::string> replay_;  // the recording's lines still to play
  size_t next_ = 0;
  // The recording's seats: who played and what each gained (the fifth of a slot's values).
  struct Recorded {
    bool present = false;
    int32_t gain = 0;
  };
  std::array<Recorded, kSeats> recorded_;
  int replaySeats_ = 0;  // the recording's seats, from seat 0 to its highest
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) IGameWnd* CreateGameWnd(platform::Window* host,
                                                               IGameWndCallback* lobby) {
  return lobby ? new TableSample(host, lobby) : nullptr;
}

__attribute__((visibility("default"))) void DestroyGameWnd(IGameWnd* game) {
  delete game;
}
}
