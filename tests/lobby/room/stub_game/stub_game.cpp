// A game module that only records: every call the lobby makes on its game object becomes
// one line of the log that the export StubGameLog hands out, and a few calls answer
// through the host interface, so tests see both directions of the contract.
//
// Built three ways: whole; without DestroyGameWnd (STUB_NO_DESTROY); declining to create a
// game object (STUB_DECLINE).
#include <cstdio>
#include <string>
#include <vector>

#include "games/sdk/game_module.h"

namespace {

// One log serves the whole module, not one per game object: the create and destroy exports and the
// object's methods all append here in call order, so the lines outlive the object that wrote them.
// Nothing in the module empties it.
std::vector<std::string> g_log;

// Writes two lower-case digits per byte, so 0A FF becomes "0aff"; a length of 0 gives an empty
// string without reading the data. The bytes are read as unsigned because a negative char would be
// widened: 0x80 would print as ffffff80 and be cut to "ff".
std::string Hex(const void* data, int32_t length) {
  std::string out;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Two digits and the terminating zero.
  char digits[3];
  for (int32_t i = 0; i < length; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

// Gives the same "number:number" form that PlayerJoinGame builds from the area and user ids.
std::string Key(int64_t key) {
  return std::to_string(lobby::game::UserKeyHigh(key)) + ":" +
         std::to_string(lobby::game::UserKeyLow(key));
}

// Methods that answer log their own line first and then call the host before returning, so the
// lobby is re-entered from inside its own call.
class StubGame : public lobby::game::IGameWnd {
 public:
  explicit StubGame(lobby::game::IGameWndCallback* host) : host_(host) {}

  void Init(int64_t userKey, lobby::game::RoomInfo room, int32_t replay) override {
    Log("Init " + Key(userKey) + " room=" + std::to_string(room.roomid) + " key=" + room.gamekey +
        " replay=" + std::to_string(replay));
  }
  void SetSeat(int32_t table, int32_t seat, uint8_t flag) override {
    Log("SetSeat " + std::to_string(table) + "," + std::to_string(seat) + "," +
        std::to_string(flag));
  }
  void SetTableMultiple(lobby::game::TableMultiple m) override {
    Log("SetTableMultiple " + std::to_string(m.value[0]) + "," + std::to_string(m.value[1]));
  }
  void SetRect(platform::Rect r) override {
    Log("SetRect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
        std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  void OnServerNotify() override { Log("OnServerNotify"); }
  void OnGameMsg(int32_t length, const void* data) override {
    Log("OnGameMsg " + Hex(data, length));
    // Answers every message with its bytes reversed.
    std::string reply(static_cast<const char*>(data), size_t(length));
    // The length given to the constructor keeps zero bytes. Assigning a string from its own
    // iterators is allowed, since assign builds a temporary first: "abc" becomes "cba".
    reply.assign(reply.rbegin(), reply.rend());
    // The buffer belongs to this call's local string, so the pointer is good only until the method
    // returns.
    host_->SendGameData(int32_t(reply.size()), reply.data());
  }
  void PlayerJoinGame(UserInfo player) override {
    Log("PlayerJoinGame " + std::to_string(player.areaId) + ":" + std::to_string(player.userId) +
        " " + player.nickname);
  }
  void PlayerLeaveGame(int64_t userKey) override { Log("PlayerLeaveGame " + Key(userKey)); }
  void SetPlayerGameInfo(int64_t userKey, int32_t playing) override {
    Log("SetPlayerGameInfo " + Key(userKey) + " " + std::to_string(playing));
  }
  void PlayRecording(const void*, const void*, int32_t length) override {
    Log("PlayRecording " + std::to_string(length));
  }
  void UpdatePlayer(UserInfo player) override {
    Log("UpdatePlayer " + std::to_string(player.userId));
  }
  // The map is walked in ascending index order, so the line does not depend on insertion order:
  // {1: "b", 0: "a"} with the single byte 0A gives "OnGameResult 0=a 1=b data=0a".
  void OnGameResult(std::map<int32_t, std::string> values, int32_t length,
                    const void* data) override {
    std::string text = "OnGameResult";
    for (const auto& [index, value] : values)
      text += " " + std::to_string(index) + "=" + value;
    Log(text + " data=" + Hex(data, length));
    host_->AddChatText("round over", 0x0000FF);
  }
  // Reports ready on every Show(true), not just the first; Show(false) only logs.
  void Show(bool show) override {
    Log(std::string("Show ") + (show ? "1" : "0"));
    if (show)
      host_->OnGameReady();
  }
  void OnMatchStart(int32_t a, int32_t b) override {
    Log("OnMatchStart " + std::to_string(a) + "," + std::to_string(b));
  }
  void SetRoomInfo(lobby::game::RoomInfo room) override { Log("SetRoomInfo " + room.roomname); }
  void OnTableChat(int32_t kind, std::string text) override {
    Log("OnTableChat " + std::to_string(kind) + " " + text);
  }
  void OnMatchData(MatchDataBlock) override { Log("OnMatchData"); }
  void OnMatchScore(lobby::game::MatchScore) override { Log("OnMatchScore"); }
  void OnMatchStep(MsgMatchStep) override { Log("OnMatchStep"); }
  void OnMatchAward(AwardBlock) override { Log("OnMatchAward"); }
  void OnPlayerItem(int64_t from, int64_t to, int32_t prop) override {
    Log("OnPlayerItem " + Key(from) + " " + Key(to) + " " + std::to_string(prop));
  }
  void GetLeaveTip(std::string& tip) override {
    Log("GetLeaveTip");
    tip = "stub leave tip";
  }
  void OnLootItem() override { Log("OnLootItem"); }
  void OnChatText(std::string sender, std::string text) override {
    Log("OnChatText " + sender + " " + text);
  }
  void OnPropMissing() override { Log("OnPropMissing"); }
  void SetPropCount(int32_t count) override { Log("SetPropCount " + std::to_string(count)); }
  // Only the number of entries is recorded, not their contents.
  void OnActivityRecord(lobby::game::ActivityBlock,
                        std::vector<lobby::game::ActivityBlock> entries) override {
    Log("OnActivityRecord " + std::to_string(entries.size()));
  }

 private:
  static void Log(std::string line) { g_log.push_back(std::move(line)); }
  // Not owned, and used without a null check, so it must outlive this object.
  lobby::game::IGameWndCallback* host_;
};

}  // namespace

extern "C" {

// C linkage keeps the exported name unmangled, so it can be looked up by name.
__attribute__((visibility("default"))) lobby::game::IGameWnd* CreateGameWnd(
    platform::Window*, lobby::game::IGameWndCallback* host) {
#ifdef STUB_DECLINE
  (void)host;
  // The refusal is logged too, so a test can tell a declined call from one never made.
  g_log.push_back("CreateGameWnd declined");
  return nullptr;
#else
  g_log.push_back("CreateGameWnd");
  return new StubGame(host);
#endif
}

#ifndef STUB_NO_DESTROY
// Frees the object in the module that allocated it; the line is logged even for a null pointer,
// whose delete does nothing.
__attribute__((visibility("default"))) void DestroyGameWnd(lobby::game::IGameWnd* game) {
  g_log.push_back("DestroyGameWnd");
  delete game;
}
#endif

// Hands out the live vector, not a copy: later calls show up in it, and the caller may clear it.
// The pointer must not be used once the module is unloaded.
__attribute__((visibility("default"))) std::vector<std::string>* StubGameLog() {
  return &g_log;
}
}
