// The sample table game "比大小" (the higher card wins), a game module: it draws the table
// with the players on their seats and the cards they played, and one button: "准备" tells the
// game server the player is ready, and once the server has started the round, "出牌" sends
// the move "PLAY". It shows the server's last game line ("TURN <seat>", "PLAYED <seat>
// <card>", "WAIT <seat>", "IDLE", "ABORT <seat>") and the round's result; the player's own
// turn asks for his attention (the host flashes the game window).
//
// It runs inside the lobby and uses the lobby's own platform layer (the lobby exports its
// symbols), so it links nothing of its own.
#include <array>
#include <cstdio>
#include <string>

#include "games/sdk/game_module.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"

namespace {

using namespace lobby::game;

constexpr int kSeats = 4;  // at most; the room's tables may have fewer
constexpr char kMove[] = "PLAY";

// Where the player is in a round: the button gets him ready, waits, or plays.
enum class Stage { kIdle, kReady, kPlaying };

class TableSample : public IGameWnd, public platform::Window {
 public:
  TableSample(platform::Window* host, IGameWndCallback* lobby) : host_(host), lobby_(lobby) {}

  void Init(int64_t userKey, RoomInfo room, int32_t) override {
    userKey_ = userKey;
    room_ = std::move(room);
  }
  void SetSeat(int32_t table, int32_t seat, uint8_t) override {
    // The players of the new table follow, each with PlayerJoinGame.
    table_ = table;
    seat_ = seat;
    stage_ = Stage::kIdle;
    seats_.fill({});
    Refresh();
  }
  void SetTableMultiple(TableMultiple) override {}
  void SetRect(platform::Rect rect) override {
    if (rect.Width() <= 0 || rect.Height() <= 0)
      rect = {0, 0, 640, 480};
    if (host_ && Handle() == platform::kNoWindow)
      CreateChild(host_, rect, 2001, "TableSample", kChildVisible);
  }
  // The server starts the round.
  void OnServerNotify() override {
    stage_ = Stage::kPlaying;
    for (Seat& s : seats_) {
      s.ready = false;
      s.card = 0;
    }
    Refresh();
  }
  void OnGameMsg(int32_t length, const void* data) override {
    answer_.assign(static_cast<const char*>(data), size_t(length));
    int seat = -1, card = 0;
    if (std::sscanf(answer_.c_str(), "PLAYED %d %d", &seat, &card) == 2 && seat >= 0 &&
        seat < kSeats)
      seats_[size_t(seat)].card = card;
    else if (answer_.starts_with("ABORT"))
      stage_ = Stage::kIdle;
    else if (std::sscanf(answer_.c_str(), "TURN %d", &seat) == 1 && seat == seat_)
      lobby_->FlashWindow();  // the player's turn: his window asks for his attention
    Refresh();
  }
  void PlayerJoinGame(UserInfo player) override {
    // A table room's player has his seat in his game statistics, a match's in his seat
    // block.
    const int32_t seat =
        player.kind == 0 ? player.gameInfo.value[PlayerGameInfo::kSeat] : player.seat[2];
    if (seat >= 0 && seat < kSeats)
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
  void PlayRecording(const void*, const void*, int32_t length) override {
    answer_ = "recording of " + std::to_string(length) + " bytes";
    Refresh();
  }
  void UpdatePlayer(UserInfo) override {}
  void OnGameResult(std::map<int32_t, std::string> values, int32_t, const void*) override {
    stage_ = Stage::kIdle;
    result_ = "result:";
    for (const auto& [index, value] : values)
      result_ += " " + value;
    lobby_->AddChatText(result_, 0x00A0FF);
    Refresh();
  }
  void Show(bool show) override {
    if (!show)
      stage_ = Stage::kIdle;
    if (Handle() != platform::kNoWindow)
      platform::Window::Show(show ? platform::ShowMode::kShow : platform::ShowMode::kHide);
    if (show)
      lobby_->OnGameReady();
  }
  void OnMatchStart(int32_t, int32_t) override {}
  void SetRoomInfo(RoomInfo room) override { room_ = std::move(room); }
  void OnTableChat(int32_t, std::string) override {}
  void OnMatchData(MatchDataBlock) override {}
  void OnMatchScore(MatchScore) override {}
  void OnMatchStep(MsgMatchStep) override {}
  void OnMatchAward(AwardBlock) override {}
  void OnPlayerItem(int64_t, int64_t, int32_t) override {}
  void GetLeaveTip(std::string& tip) override { tip.clear(); }
  void OnLootItem() override {}
  void OnChatText(std::string, std::string) override {}
  void OnPropMissing() override {}
  void SetPropCount(int32_t) override {}
  void OnActivityRecord(ActivityBlock, std::vector<ActivityBlock>) override {}

  // ---- the table view ----
  void OnPaint(platform::DeviceContext& dc) override {
    const platform::Rect all = ClientRect();
    dc.FillRect(all, 0x205A20);
    const platform::Font font = platform::Font::Create("微软雅黑", -14);
    const int cx = all.Width() / 2, cy = all.Height() / 2;
    const platform::Rect table{cx - 120, cy - 80, cx + 120, cy + 80};
    dc.FillRect(table, 0x2F8F2F);
    dc.FrameRect(table, 0x60C060, 2);
    const platform::Point seats[kSeats] = {{cx, table.bottom + 30},
                                           {table.right + 60, cy},
                                           {cx, table.top - 30},
                                           {table.left - 60, cy}};
    for (int i = 0; i < SeatCount(); ++i) {
      const platform::Rect box{seats[i].x - 50, seats[i].y - 12, seats[i].x + 50, seats[i].y + 12};
      dc.FillRect(box, i == seat_ ? 0x3070C0 : 0x404040);
      const Seat& s = seats_[size_t(i)];
      std::string label = s.name.empty() ? "空位" : s.name;
      if (s.card > 0)
        label += " [" + std::to_string(s.card) + "]";
      else if (s.ready)
        label += " 准备";
      dc.DrawText(label, font, box.Inflated(20, 0),
                  platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                  0xFFFFFF);
    }
    static constexpr const char* kButtonText[] = {"准备", "等待开始", "出牌"};
    dc.FillRect(Button(), stage_ == Stage::kReady ? 0x606060 : 0x2060E0);
    dc.DrawText(kButtonText[int(stage_)], font, Button(),
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                0xFFFFFF);
    const platform::Rect line{10, 10, all.right - 10, 30};
    dc.DrawText("桌 " + std::to_string(table_) + "  " + answer_, font, line,
                platform::kTextSingleLine, 0xFFFFFF);
    const platform::Rect second{10, 32, all.right - 10, 52};
    dc.DrawText(result_, font, second, platform::kTextSingleLine, 0xFFFF80);
  }
  void OnLButtonUp(const platform::MouseEvent& e) override {
    if (!Button().Contains(e.point))
      return;
    if (stage_ == Stage::kIdle) {
      stage_ = Stage::kReady;
      lobby_->SendReady();
      Refresh();
    } else if (stage_ == Stage::kPlaying) {
      lobby_->SendGameData(int32_t(sizeof kMove - 1), kMove);
    }
  }

 private:
  int SeatCount() const {
    return room_.playernum >= 1 && room_.playernum <= kSeats ? room_.playernum : kSeats;
  }
  platform::Rect Button() const {
    const platform::Rect all = ClientRect();
    return {all.right - 110, all.bottom - 44, all.right - 10, all.bottom - 10};
  }
  void Refresh() {
    if (Handle() != platform::kNoWindow)
      InvalidateAll(false);
  }

  platform::Window* host_;
  IGameWndCallback* lobby_;
  int64_t userKey_ = 0;
  RoomInfo room_;
  int32_t table_ = -1;
  int32_t seat_ = -1;
  Stage stage_ = Stage::kIdle;
  struct Seat {
    int64_t key = 0;
    std::string name;
    bool ready = false;
    int card = 0;  // the card played this round, 0 before
  };
  std::array<Seat, kSeats> seats_;
  std::string answer_;
  std::string result_;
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
