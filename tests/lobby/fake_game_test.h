// A game object and a game window for the lobby's handler tests: each notes every call the
// lobby makes on it as one line ("SetSeat 4,2,0"), in order, into a log it may share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/sdk/game_module.h"
#include "games/sdk/game_recording.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/room/recording_buffer.h"

namespace lobby_test {

using lobby::RoomInfo;
using lobby::game::ActivityBlock;
using lobby::game::MatchScore;
using lobby::game::TableMultiple;

// Joins the two halves of a user key with a colon: halves 1 and 7 read "1:7". Expected lines in
// tests have to use this form.
inline std::string KeyText(int64_t key) {
  return std::to_string(lobby::game::UserKeyHigh(key)) + ":" +
         std::to_string(lobby::game::UserKeyLow(key));
}

class FakeGameWnd : public lobby::game::IGameWnd {
 public:
  // Without a log given, the pointer leads to the object's own list. A copy of the object would
  // still write to the source's list, so pass it by reference or pointer. A log that is given must
  // outlive the object.
  explicit FakeGameWnd(std::vector<std::string>* log = nullptr) : log_(log ? log : &own_) {}
  const std::vector<std::string>& Calls() const { return *log_; }

  // The replay argument is left out of the line, so a test cannot tell its value from the log.
  void Init(int64_t key, RoomInfo room, int32_t replay) override {
    Note("Init " + KeyText(key) + " " + std::to_string(room.roomid));
  }
  // The flag is a byte, but std::to_string widens it to a number, so zero is noted as the digit 0
  // and not as a zero character.
  void SetSeat(int32_t table, int32_t seat, uint8_t flag) override {
    Note("SetSeat " + std::to_string(table) + "," + std::to_string(seat) + "," +
         std::to_string(flag));
  }
  void SetTableMultiple(TableMultiple m) override {
    Note("SetTableMultiple " + std::to_string(m.value[0]) + "," + std::to_string(m.value[1]) + "," +
         std::to_string(m.value[2]) + "," + std::to_string(m.value[3]));
  }
  void SetRect(platform::Rect) override { Note("SetRect"); }
  void OnServerNotify() override { Note("OnServerNotify"); }
  // The bytes are copied by length, with no need for a closing zero, and zeros inside them are
  // kept. Tests that compare lines do best to send readable text.
  void OnGameMsg(int32_t length, const void* data) override {
    Note("OnGameMsg " + std::string(static_cast<const char*>(data), size_t(length)));
  }
  void PlayerJoinGame(UserInfo p) override { Note("PlayerJoinGame " + std::string(p.nickname)); }
  void PlayerLeaveGame(int64_t key) override { Note("PlayerLeaveGame " + KeyText(key)); }
  void SetPlayerGameInfo(int64_t key, int32_t playing) override {
    Note("SetPlayerGameInfo " + KeyText(key) + " " + std::to_string(playing));
  }
  void PlayRecording(const void*, const void*, int32_t) override { Note("PlayRecording"); }
  void UpdatePlayer(UserInfo p) override { Note("UpdatePlayer " + std::string(p.nickname)); }
  // A map is walked in ascending key order, so the line does not depend on how the values were put
  // in: 2=b and 1=a with the data "xy" give "OnGameResult 1=a 2=b [xy]".
  void OnGameResult(std::map<int32_t, std::string> values, int32_t length,
                    const void* data) override {
    std::string line = "OnGameResult";
    for (const auto& [i, v] : values)
      line += " " + std::to_string(i) + "=" + v;
    Note(line + " [" + std::string(static_cast<const char*>(data), size_t(length)) + "]");
  }
  void Show(bool show) override { Note(show ? "Show 1" : "Show 0"); }
  void OnMatchStart(int32_t a, int32_t b) override {
    Note("OnMatchStart " + std::to_string(a) + "," + std::to_string(b));
  }
  void SetRoomInfo(RoomInfo room) override { Note("SetRoomInfo " + room.roomname); }
  // Only the text is noted; the kind is dropped.
  void OnTableChat(int32_t kind, std::string text) override { Note("OnTableChat " + text); }
  void OnMatchData(MatchDataBlock) override { Note("OnMatchData"); }
  // Only the first and the fourth value are noted, so a wrong value between them does not show
  // here.
  void OnMatchScore(MatchScore s) override {
    Note("OnMatchScore " + std::to_string(s.value[0]) + "," + std::to_string(s.value[3]));
  }
  void OnMatchStep(MsgMatchStep) override { Note("OnMatchStep"); }
  void OnMatchAward(AwardBlock) override { Note("OnMatchAward"); }
  // Both 64-bit arguments are left out and only the prop number is noted.
  void OnPlayerItem(int64_t, int64_t, int32_t prop) override {
    Note("OnPlayerItem " + std::to_string(prop));
  }
  // Answers with an empty tip and, unlike the other calls, writes no line, so asking for the tip
  // does not disturb a comparison of the log.
  void GetLeaveTip(std::string& tip) override { tip.clear(); }
  void OnLootItem() override { Note("OnLootItem"); }
  void OnChatText(std::string, std::string text) override { Note("OnChatText " + text); }
  void OnPropMissing() override { Note("OnPropMissing"); }
  void SetPropCount(int32_t count) override { Note("SetPropCount " + std::to_string(count)); }
  void OnActivityRecord(ActivityBlock, std::vector<ActivityBlock>) override {
    Note("OnActivityRecord");
  }

 protected:
  // Appends at the end, so calls from several objects sharing a log stay in the order in which
  // they were made.
  void Note(const std::string& line) { log_->push_back(line); }

 private:
  std::vector<std::string> own_;
  std::vector<std::string>* log_;
};

// A game window's bank dialog that keeps the bank-gold texts it was given.
class FakeGameBank : public lobby::IGameBankView {
 public:
  std::vector<std::string> texts;
  // Showing the dialog leaves no trace; only the texts are kept.
  void Show(bool) override {}
  void SetBankGoldText(const std::string& text) override { texts.push_back(text); }
};

// A game window that does nothing and has nothing: a test overrides what it watches.
class NullGameDlg : public lobby::IGameDlg {
 public:
  // Having no game object is a valid state of a game window, so code tested with this class has to
  // cope with null here, and likewise for the bank dialog and the recording.
  lobby::IGameWnd* GameObject() override { return nullptr; }
  void AddPlayer(const UserInfo&) override {}
  void UpdatePlayer(const UserInfo&) override {}
  void RemovePlayer(int64_t) override {}
  void RemovePlayerRow(int64_t) override {}
  void ClearPlayerList() override {}
  void PlayerJoinGame(const UserInfo&) override {}
  void SetGameRoomInfo(const RoomInfo&) override {}
  void HideGame() override {}
  void ClearChatText() override {}
  void SetMatchLines(const std::array<std::string, 4>&) override {}
  void ShowGameWindow() override {}
  void Hide() override {}
  bool IsGameWindowVisible() override { return false; }
  bool HasSettingsDlg() const override { return false; }
  lobby::IGameBankView* BankDlg() override { return nullptr; }
  // False reports that no shop was shown; the noting window below answers true.
  bool ShowShop() override { return false; }
  void LoadSettings() override {}
  lobby::game::GameRecordingBuffer* Recording() override { return nullptr; }
};

// A game window with its game object (or without one: `hasGame` false), noting the
// window's own calls in the same log with the prefix "dlg ".
class FakeGameDlg : public lobby::IGameDlg {
 public:
  // The game object is built on the pointer already chosen, so both write to one list, given or
  // own, and their lines interleave in call order.
  explicit FakeGameDlg(std::vector<std::string>* log = nullptr, bool hasGame = true)
      : log_(log ? log : &own_), game_(log_), hasGame_(hasGame) {}
  // Lets a test see that the lobby really destroyed the window, after which the window itself can
  // no longer be asked. The watched flag must outlive the window.
  ~FakeGameDlg() override {
    if (closed_)
      *closed_ = true;
  }
  const std::vector<std::string>& Calls() const { return *log_; }
  // Set to true when the window is destroyed.
  void WatchClose(bool* closed) { closed_ = closed; }
  // The game object exists either way; the flag only decides whether the lobby gets to see it. It
  // can be switched during a test without losing the log.
  void SetHasGame(bool has) { hasGame_ = has; }

  lobby::IGameWnd* GameObject() override { return hasGame_ ? &game_ : nullptr; }
  void AddPlayer(const UserInfo& p) override { Note("dlg AddPlayer " + std::string(p.nickname)); }
  void UpdatePlayer(const UserInfo& p) override {
    Note("dlg UpdatePlayer " + std::string(p.nickname));
  }
  void RemovePlayer(int64_t key) override { Note("dlg RemovePlayer " + KeyText(key)); }
  void RemovePlayerRow(int64_t key) override { Note("dlg RemovePlayerRow " + KeyText(key)); }
  void ClearPlayerList() override { Note("dlg ClearPlayerList"); }
  void PlayerJoinGame(const UserInfo& p) override {
    Note("dlg PlayerJoinGame " + std::string(p.nickname));
  }
  // Passed to the game object, so the log shows "SetRoomInfo" and the room's name without the "dlg
  // " prefix. Without a game nothing is noted.
  void SetGameRoomInfo(const RoomInfo& room) override {
    if (hasGame_)
      game_.SetRoomInfo(room);
  }
  // Appears in the log as the game object's "Show 0", not as a call on the window.
  void HideGame() override {
    if (hasGame_)
      game_.Show(false);
  }
  void ClearChatText() override { Note("dlg ClearChatText"); }
  void SetMatchLines(const std::array<std::string, 4>& lines) override {
    Note("dlg SetMatchLines " + lines[0] + "|" + lines[1] + "|" + lines[2] + "|" + lines[3]);
  }
  // Only notes the call: neither this nor Hide changes what IsGameWindowVisible answers. A test
  // sets that itself with SetVisible.
  void ShowGameWindow() override { Note("dlg ShowGameWindow"); }
  void Hide() override { Note("dlg Hide"); }
  bool IsGameWindowVisible() override { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool HasSettingsDlg() const override { return true; }
  lobby::IGameBankView* BankDlg() override { return &bank_; }
  bool ShowShop() override {
    Note("dlg ShowShop");
    return true;
  }
  void LoadSettings() override { Note("dlg LoadSettings"); }
  // A real recording buffer owned by the window, so what the lobby writes into it can be read back
  // until the window is destroyed.
  lobby::game::GameRecordingBuffer* Recording() override { return &recording_; }
  // The bank's texts are kept apart from the log and have to be checked through this list.
  const std::vector<std::string>& BankTexts() const { return bank_.texts; }

 private:
  void Note(const std::string& line) { log_->push_back(line); }

  std::vector<std::string> own_;
  // Must stay declared above the game object: members are initialised in declaration order, and
  // the game object's constructor is handed this pointer.
  std::vector<std::string>* log_;
  FakeGameWnd game_;
  bool hasGame_;
  // Null means that nobody watches, and the destructor then writes nothing.
  bool* closed_ = nullptr;
  bool visible_ = false;
  lobby::game::GameRecordingBuffer recording_;
  FakeGameBank bank_;
};

}  // namespace lobby_test
