// The sample table game, a game module: it draws the table with the players on their
// seats and a button that sends a move ("PLAY") to the game server, and shows what the
// server answers and the round's result.
//
// It runs inside the lobby and uses the lobby's own platform layer (the lobby exports its
// symbols), so it links nothing of its own.
#include <array>
#include <string>

#include "lobby/room/game_module.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"

namespace {

using namespace lobby::game;

constexpr int kSeats = 4;
constexpr char kMove[] = "PLAY";

class TableSample : public IGameWnd, public platform::Window {
 public:
  TableSample(platform::Window* host, IGameWndCallback* lobby) : host_(host), lobby_(lobby) {}

  void Init(int64_t userKey, RoomInfo room, int32_t) override {
    userKey_ = userKey;
    room_ = std::move(room);
  }
  void SetSeat(int32_t table, int32_t seat, uint8_t) override {
    table_ = table;
    seat_ = seat;
    Refresh();
  }
  void SetTableMultiple(TableMultiple) override {}
  void SetRect(platform::Rect rect) override {
    if (rect.Width() <= 0 || rect.Height() <= 0)
      rect = {0, 0, 640, 480};
    if (host_ && Handle() == platform::kNoWindow)
      CreateChild(host_, rect, 2001, "TableSample", kChildVisible);
  }
  void OnServerNotify() override {}
  void OnGameMsg(int32_t length, const void* data) override {
    answer_.assign(static_cast<const char*>(data), size_t(length));
    Refresh();
  }
  void PlayerJoinGame(UserInfo player) override {
    const int32_t seat = player.kind == 0 ? 0 : player.seat[2];
    if (seat >= 0 && seat < kSeats)
      names_[size_t(seat)] = player.nickname;
    Refresh();
  }
  void PlayerLeaveGame(int64_t key) override {
    if (key == userKey_)
      names_.fill({});
    Refresh();
  }
  void SetPlayerGameInfo(int64_t, int32_t) override {}
  void PlayRecording(const void*, const void*, int32_t length) override {
    answer_ = "recording of " + std::to_string(length) + " bytes";
    Refresh();
  }
  void UpdatePlayer(UserInfo) override {}
  void OnGameResult(std::map<int32_t, std::string> values, int32_t, const void*) override {
    result_ = "result:";
    for (const auto& [index, value] : values)
      result_ += " " + value;
    lobby_->AddChatText(result_, 0x00A0FF);
    Refresh();
  }
  void Show(bool show) override {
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
    for (int i = 0; i < kSeats; ++i) {
      const platform::Rect box{seats[i].x - 50, seats[i].y - 12, seats[i].x + 50, seats[i].y + 12};
      dc.FillRect(box, i == seat_ ? 0x3070C0 : 0x404040);
      dc.DrawText(names_[size_t(i)].empty() ? "空位" : names_[size_t(i)], font, box,
                  platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                  0xFFFFFF);
    }
    dc.FillRect(Button(), 0x2060E0);
    dc.DrawText("出牌", font, Button(),
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                0xFFFFFF);
    const platform::Rect line{10, 10, all.right - 10, 30};
    dc.DrawText("桌 " + std::to_string(table_) + "  " + answer_, font, line,
                platform::kTextSingleLine, 0xFFFFFF);
    const platform::Rect second{10, 32, all.right - 10, 52};
    dc.DrawText(result_, font, second, platform::kTextSingleLine, 0xFFFF80);
  }
  void OnLButtonUp(const platform::MouseEvent& e) override {
    if (Button().Contains(e.point))
      lobby_->SendGameData(int32_t(sizeof kMove - 1), kMove);
  }

 private:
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
  std::array<std::string, kSeats> names_;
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
