// The lobby's store of games, rooms and matches: the game classes, rooms and match entries
// read from gamelist.lua, the live room and match records the servers update, the players
// of every room entered, the prop and shop catalogues, the open game windows and game
// programs, and the shielded words. Every accessor hands out copies; a caller that changes
// a room record hands the copy back through UpdateRoomInfo.
//
// User-interface thread only; the store has no lock (the set of rooms being connected,
// the one piece shared with a worker, is kept by the dispatch under its own lock).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "games/sdk/room_info.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/core/log_sink.h"
#include "lobby/core/session.h"
#include "protocol/records_shared.h"
#include "utility/draw/picture.h"
#include "utility/text/gbk_text.h"

class CLuaWrapper;
class LuaTimeBudget;

namespace lobby {

// A game class. The picture is shared by the copies handed out.
struct GameInfo {
  int32_t id = 0;
  int32_t type = 0;      // 1 in development, 2 hot, 3 separate program
  int32_t opentype = 0;  // 1 web game
  int32_t roomnum = 0;
  std::string gamekey;
  bool installed = false;
  std::string classname;
  std::string pic;
  std::shared_ptr<const Utility::Picture> picture;
  std::string rulelink;
  std::string activelink;
  std::vector<int32_t> matchitemids;
  std::string srvinfo;
};

struct PropInfo {
  int32_t id = 0;
  int32_t type = 0;
  std::string name;
  std::string use;
  std::string dsp;
};

struct GoodsInfo {
  int32_t id = 0;
  std::string name;
  int32_t type = 0;
  int32_t priceType = 0;  // 1 gold, 2 gold bars
  int32_t price = 0;
  int32_t discount = 0;
  int32_t propId = 0;
  std::string cover;
};

// The ten flags of gamelist.lua's LobbyConfig table, with their defaults.
struct LobbyConfig {
  bool help = true;
  bool lsg = true;
  bool kscz = true;
  bool bag = true;
  bool mall = true;
  bool ldb = true;
  bool task = true;
  bool acitivity = true;  // spelled as the file spells it
  bool quvo = true;
  bool SpeItem = false;
};

using Utility::IsPlainPathComponent;

// Whether `programFolder` holds a game list: a configuration package was unpacked into it.
bool HasGameList(const std::string& programFolder);

// Match display rules shared by the sign-up answers and the match views.
bool MatchStatusShown(int32_t status, uint8_t showFlags, bool signedUp);
int MatchStatusState(int32_t status, bool flagA, bool flagB);

// The player's table: the statistics' table in table rooms, the match table (the seat
// block's fifth value) in match rooms.
int32_t TableOf(const UserInfo& player, bool matchRoom);

// Replaces shielded words in a UTF-8 text by asterisks (half the word's byte length,
// rounded down); true when anything was replaced. Empty words are skipped.
bool FilterShieldedWords(const std::vector<std::string>& words, std::string& text);

class CGameStore {
 public:
  using HostResolver = std::function<std::string(const std::string&)>;

  // `session` gives the own key and takes the own gold; `windows` may be null. The game
  // list's runs draw on `scripts` when it is given (the sign-in's budget).
  CGameStore(CSession& session, LobbyViews& views, LuaTimeBudget* scripts = nullptr);
  ~CGameStore();
  CGameStore(const CGameStore&) = delete;
  CGameStore& operator=(const CGameStore&) = delete;

  // Where error and information lines go (default: the process log).
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }
  // The host-alias lookup room server addresses pass through (default: unchanged).
  void SetHostResolver(HostResolver resolver) { resolve_ = std::move(resolver); }

  // ---- the game list ----
  // Reads the LobbyConfig flags of `programFolder`/gamelist.lua; a missing key keeps the
  // flag as it is. False when the file could not be run.
  bool LoadLobbyConfig(const std::string& programFolder);
  // Reads classes, rooms and match entries of `programFolder`/gamelist.lua; class pictures
  // come from `skinFolder` + "gamepics/". False (and a log line) when the file could not
  // be run: the store then stays without classes and rooms.
  bool InitGameList(const std::string& programFolder, const std::string& skinFolder);
  // The sign-in's one reading of `programFolder`/gamelist.lua: the LobbyConfig flags, then
  // classes, rooms and match entries as InitGameList reads them, without the classes'
  // pictures (the carousel decodes each when it shows its class, from ClassPictureFile).
  // False (and the same log line) when the file could not be run.
  bool ReadGameList(const std::string& programFolder);
  // Every class takes its picture from `skinFolder` + "gamepics/"; a class whose file the
  // skin lacks has none.
  void ReloadClassPictures(const std::string& skinFolder);
  // The class's picture file in `skinFolder`; empty when the list names none that may be read.
  std::string ClassPictureFile(const GameInfo& game, const std::string& skinFolder) const;
  // The picture files of the first `count` classes, in the store's order, each that names a
  // valid one (for reading ahead what the lobby shows first).
  std::vector<std::string> ClassPictureFiles(const std::string& skinFolder, size_t count) const;
  // The players listed in the game list the store was read from, each handed to the room's
  // player list; nothing before a list was read. They are read with the list, once, since
  // every player-list message of a room shows them.
  void ShowListedPlayers(int32_t roomId);
  const std::string& Version() const { return version_; }
  const LobbyConfig& Config() const { return config_; }
  LobbyConfig& Config() { return config_; }

  // ---- rooms and matches ----
  void AddRoomInfo(int32_t id, const RoomInfo& room);
  void UpdateRoomInfo(int32_t id, const RoomInfo& room);
  RoomInfo GetRoomInfo(int32_t id) const;
  bool HasRoomInfo(int32_t id) const { return rooms_.count(id) != 0; }
  void EraseRoomInfo(int32_t id) { rooms_.erase(id); }
  GameInfo GetGameInfo(int32_t classId) const;
  std::vector<GameInfo> GetGameInfos() const;
  std::vector<int32_t> GetGameRoomIds(int32_t classId) const;
  void MarkGameInstalled(const std::string& gameKey);
  bool FindMatchRoom(int32_t itemId, int32_t& roomId) const;
  void SetMatchRoom(int32_t roomId, int32_t itemId) { matchRooms_[roomId] = itemId; }
  void EraseMatchRoom(int32_t roomId) { matchRooms_.erase(roomId); }
  void EraseMatchRoomsOfItem(int32_t itemId);
  std::vector<int32_t> GetMatchRoomIds() const;
  void ClearMatchRooms() { matchRooms_.clear(); }

  // ---- players of rooms ----
  void SetRoomPlayer(int32_t roomId, int64_t key, const UserInfo& player);
  UserInfo GetRoomPlayer(int32_t roomId, int64_t key) const;
  void ResetRoomSeats(int32_t roomId);
  void SetPlayerWealth(int64_t key, int32_t gold, int32_t second);
  void SetPlayerGameInfo(int64_t key, const PlayerGameInfo& info);
  void SetPlayerSeatBlock(int64_t key, const int32_t seat[6]);
  std::vector<UserInfo> GetTablePlayers(int32_t roomId, int32_t table) const;
  void EraseRoomPlayers(int32_t roomId) { roomPlayers_.erase(roomId); }

  // ---- catalogues ----
  // Whether the prop catalogue knows the prop.
  bool HasPropInfo(int32_t propId) const { return props_.count(propId) != 0; }
  PropInfo GetPropInfo(int32_t propId) const;
  void AddPropInfo(int32_t propId, const PropInfo& prop) { props_[propId] = prop; }
  GoodsInfo GetGoodsInfo(int32_t goodsId) const;
  void AddGoodsInfo(int32_t goodsId, const GoodsInfo& goods) { goods_[goodsId] = goods; }

  // ---- game windows and programs ----
  void AddGameDlg(int32_t roomId, std::unique_ptr<IGameDlg> dlg);
  IGameDlg* FindGameDlg(int32_t roomId) const;
  std::vector<IGameDlg*> GetGameDlgs() const;
  // The game prop's (22) count to every game window whose settings dialog is made.
  void SetGamePropCount(int32_t count) const;
  // Hides the room's game (the game object's Show(false)) and closes its window; a room
  // without one tells its game program to leave (operation 5).
  void CloseRoomGame(int32_t roomId);
  // Every game window, each game hidden first (the lobby quits).
  void DestroyGameDlgs();
  void AddGameProgram(int32_t roomId, std::unique_ptr<IGameProgram> program);
  IGameProgram* FindGameProgram(int32_t roomId) const;
  // The room's program is forgotten (it could not be reached).
  void ForgetGameProgram(int32_t roomId);
  void KillGamePrograms();
  // The game key of each program the lobby started, by process id: only such a program may be
  // ended, and only from its game's own folder (a registration names its window, outside input).
  void NoteStartedGameProgram(int64_t pid, const std::string& gameKey) {
    startedPrograms_[pid] = gameKey;
  }
  // Empty for a process the lobby did not start.
  std::string StartedGameProgramKey(int64_t pid) const;

  // ---- shielded words (UTF-8) ----
  void SetShieldedWords(std::vector<std::string> words) { words_ = std::move(words); }
  bool FilterWords(std::string& text) const { return FilterShieldedWords(words_, text); }

 private:
  // Runs `path` in a fresh state of `lua`, drawing on the sign-in's budget.
  bool RunScript(CLuaWrapper& lua, const std::string& path) const;
  // Runs gamelist.lua of `programFolder` in `lua`; false (and a log line) when it cannot.
  bool RunGameList(CLuaWrapper& lua, const std::string& programFolder) const;
  void ReadConfigFlags(CLuaWrapper& lua);
  // The version, the match entries and the classes with their rooms (no pictures).
  void ReadClasses(CLuaWrapper& lua, const std::string& programFolder);
  void ReadListedPlayers(CLuaWrapper& lua);
  RoomInfo LoadRoomInfo(CLuaWrapper& lua, const std::string& table) const;
  // A count of the game list, cut (and logged) past the longest real list.
  int32_t ReadCount(CLuaWrapper& lua, const std::string& path) const;
  bool IsOwnTable(int32_t roomId, const UserInfo& player) const;
  void Log(int level, const std::string& line) const;
  // The class picture of `game` from `skinFolder` (null when its name is unsafe or the file
  // does not load).
  std::shared_ptr<const Utility::Picture> LoadClassPicture(const GameInfo& game,
                                                           const std::string& skinFolder) const;

  CSession& session_;
  LobbyViews& views_;
  LuaTimeBudget* scripts_;
  LogSink log_;
  HostResolver resolve_;
  std::string version_;
  std::vector<UserInfo> listedPlayers_;  // of the game list read last
  LobbyConfig config_;
  std::map<int32_t, RoomInfo> rooms_;
  std::map<int32_t, std::vector<int32_t>> classRooms_;
  std::map<int32_t, int32_t> matchRooms_;
  std::map<int32_t, GameInfo> classes_;
  std::map<int32_t, std::map<int64_t, UserInfo>> roomPlayers_;
  std::map<int32_t, PropInfo> props_;
  std::map<int32_t, GoodsInfo> goods_;
  std::map<int32_t, std::unique_ptr<IGameDlg>> gameDlgs_;
  std::map<int32_t, std::unique_ptr<IGameProgram>> gamePrograms_;
  std::map<int64_t, std::string> startedPrograms_;
  std::vector<std::string> words_;
};

}  // namespace lobby
