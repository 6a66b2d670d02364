/*
 * Reads the Lua game list into maps of classes and rooms, and keeps the players, game windows and
 * game programs of the rooms beside them. InitGameList and ReadGameList run the script and pass
 * the interpreter to ReadClasses, which fills the maps that the getters copy from. Changes to a
 * player are stored first and then passed to the room view or the room's game window. Room type 0
 * marks a match, whose players keep their table in the seat block instead of the game info. The
 * views may be null and are tested before use.
 */
#include "lobby/core/game_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log_thread.h"
#include "games/sdk/game_module.h"
#include "lobby/core/game_list_view.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/room_view.h"
#include "platform/files.h"
#include "utility/draw/picture_cache.h"
#include "utility/files/file_system.h"
#include "utility/files/lua_wrapper.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

using Base::CLogThread;

constexpr char kGameListFile[] = "gamelist.lua";
// The class that is always installed (its game comes with the lobby).
constexpr int32_t kBuiltInClassId = 2501;

// The format must hold exactly one %s. A result longer than 255 bytes is cut.
std::string Fmt(const char* format, const std::string& a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a.c_str());
  return buf;
}
std::string Fmt(const char* format, const std::string& a, int i) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a.c_str(), i);
  return buf;
}

// A value that cannot be read gives 0, so callers cannot tell a missing entry from a zero.
int32_t ReadInt(CLuaWrapper& lua, const std::string& path) {
  int value = 0;
  return lua.GetInt(path, value) ? value : 0;
}
std::string ReadText(CLuaWrapper& lua, const std::string& path) {
  std::string value;
  return lua.GetString(path, value) ? value : std::string();
}
// Counts in the game list drive loops that read whole tables: a count past any real list
// (three-digit entry names) is cut, so a hostile list cannot keep the lobby reading.
constexpr int32_t kMaxListedEntries = 999;
// The rooms read of the whole list; see ReadClasses.
constexpr int32_t kMaxListedRooms = 9999;

bool ReadFlag(CLuaWrapper& lua, const std::string& path) {
  bool value = false;
  return lua.GetBool(path, value) && value;
}
// Unlike ReadFlag, this leaves the flag as it was when the list does not name it, so a default
// survives.
void ReadFlagInto(CLuaWrapper& lua, const std::string& path, bool& flag) {
  bool value = false;
  if (lua.GetBool(path, value))
    flag = value;
}

bool IsTableRoom(int32_t type) {
  return type >= 1 && type <= 3;
}

}  // namespace

bool HasGameList(const std::string& programFolder) {
  return platform::IsRegularFile(programFolder + kGameListFile);
}

// The caller says which kind of room it is, since the record carries a table in both blocks.
int32_t TableOf(const UserInfo& player, bool matchRoom) {
  return matchRoom ? player.seat[UserInfo::kSeatMatchTable]
                   : player.gameInfo.value[PlayerGameInfo::kTable];
}

namespace {

// The value kept under `key`, or a value-initialised one when there is none.
template <typename Map>
typename Map::mapped_type ValueOrEmpty(const Map& map, const typename Map::key_type& key) {
  // Uses find instead of the index operator, which would add an entry on a miss and does not work
  // on a const map.
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// Player `key` in the players of room `roomId` (rooms -> key -> player), or null.
template <typename Rooms>
auto FindRoomPlayer(Rooms& rooms, int32_t roomId, int64_t key)
    -> decltype(&rooms.begin()->second.begin()->second) {
  // Works on const and mutable maps alike. The pointer refers into the map and is good only while
  // that player's entry stays there.
  auto room = rooms.find(roomId);
  if (room == rooms.end())
    return nullptr;
  auto it = room->second.find(key);
  return it == room->second.end() ? nullptr : &it->second;
}

}  // namespace

// Bit n of showFlags stands for status n: 0x0A shows statuses 1 and 3. Status 2 also shows without
// its bit when the player has signed up.
bool MatchStatusShown(int32_t status, uint8_t showFlags, bool signedUp) {
  switch (status) {
    case 0:
      return (showFlags & 0x01) != 0;
    case 1:
      return (showFlags & 0x02) != 0;
    case 2:
      return (showFlags & 0x04) != 0 || signedUp;
    case 3:
      return (showFlags & 0x08) != 0;
    default:
      return false;
  }
}

int MatchStatusState(int32_t status, bool flagA, bool flagB) {
  switch (status) {
    case 1:
      // flagA wins when both flags are set; the flags play no part in the other statuses.
      return flagA ? 3 : (flagB ? 2 : 1);
    case 2:
      return 4;
    case 3:
      return 3;
    default:
      return 0;
  }
}

bool FilterShieldedWords(const std::vector<std::string>& words, std::string& text) {
  bool replaced = false;
  // Words are applied in list order, so a later word is searched in text that already holds the
  // stars of earlier ones.
  for (const std::string& word : words) {
    if (word.empty())
      continue;
    // One star stands for two bytes, that is for one double-byte character: a four-byte word
    // becomes "**", and a one-byte word is removed.
    const std::string stars(word.size() / 2, '*');
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word)) {
      // Each replacement shortens the text, so searching again from the start ends.
      text.replace(at, word.size(), stars);
      replaced = true;
    }
  }
  return replaced;
}

CGameStore::CGameStore(CSession& session, LobbyViews& views, LuaTimeBudget* scripts)
    : session_(session), views_(views), scripts_(scripts) {}

// The game windows go while the other members still exist, because a closing window may look its
// room up here.
CGameStore::~CGameStore() {
  DestroyGameDlgs();
}

void CGameStore::Log(int level, const std::string& line) const {
  WriteLog(log_, level, line);
}

bool CGameStore::RunScript(CLuaWrapper& lua, const std::string& path) const {
  // Set before the script starts, so that its running time counts against the budget the store's
  // scripts share.
  lua.SetSharedBudget(scripts_);
  return lua.Open() && lua.DoFile(path);
}

// Takes the flags alone from the list; classes, rooms and listed players stay as they are.
bool CGameStore::LoadLobbyConfig(const std::string& programFolder) {
  CLuaWrapper lua;
  if (!RunScript(lua, programFolder + kGameListFile))
    return false;
  ReadConfigFlags(lua);
  return true;
}

void CGameStore::ReadConfigFlags(CLuaWrapper& lua) {
  ReadFlagInto(lua, "LobbyConfig.help", config_.help);
  ReadFlagInto(lua, "LobbyConfig.lsg", config_.lsg);
  ReadFlagInto(lua, "LobbyConfig.kscz", config_.kscz);
  ReadFlagInto(lua, "LobbyConfig.bag", config_.bag);
  ReadFlagInto(lua, "LobbyConfig.mall", config_.mall);
  ReadFlagInto(lua, "LobbyConfig.ldb", config_.ldb);
  ReadFlagInto(lua, "LobbyConfig.task", config_.task);
  ReadFlagInto(lua, "LobbyConfig.acitivity", config_.acitivity);
  ReadFlagInto(lua, "LobbyConfig.quvo", config_.quvo);
  ReadFlagInto(lua, "LobbyConfig.SpeItem", config_.SpeItem);
}

int32_t CGameStore::ReadCount(CLuaWrapper& lua, const std::string& path) const {
  const int32_t count = ReadInt(lua, path);
  // A negative count passes unchanged and simply makes the callers' loops, which start at 1, run
  // zero times. A count of 1500 is logged and becomes 999.
  if (count <= kMaxListedEntries)
    return count;
  char line[160];
  std::snprintf(line, sizeof line, "CLobbyDlg::InitGameList %s = %d cut to %d", path.c_str(), count,
                kMaxListedEntries);
  Log(CLogThread::kError, line);
  return kMaxListedEntries;
}

// `t` is the Lua path of the entry, such as "class01.roominfo02". Fields that cannot be read
// become 0, false or empty, so a missing entry still yields a record.
RoomInfo CGameStore::LoadRoomInfo(CLuaWrapper& lua, const std::string& t) const {
  RoomInfo r;
  r.itemid = ReadInt(lua, t + ".itemid");
  r.roomid = ReadInt(lua, t + ".roomid");
  r.roomname = ReadText(lua, t + ".roomname");
  r.gameid = ReadInt(lua, t + ".gameid");
  r.filetype = ReadInt(lua, t + ".filetype");
  r.gamekey = ReadText(lua, t + ".gamekey");
  r.gamename = ReadText(lua, t + ".gamename");
  r.roomtype = ReadInt(lua, t + ".roomtype");
  r.matchtype = ReadInt(lua, t + ".matchtype");
  r.broot = ReadFlag(lua, t + ".broot");
  r.bhot = ReadFlag(lua, t + ".bhot");
  r.tally = ReadInt(lua, t + ".tally");
  r.ratio = ReadText(lua, t + ".ratio");
  r.needgold = ReadText(lua, t + ".needgold");
  r.tablenum = ReadInt(lua, t + ".tablenum");
  r.playernum = ReadInt(lua, t + ".playernum");
  r.total = ReadInt(lua, t + ".total");
  r.expterm = ReadText(lua, t + ".expterm");
  r.expreward = ReadText(lua, t + ".expreward");
  r.matchdetailedlink = ReadText(lua, t + ".matchdetailedlink");
  const std::string host = ReadText(lua, t + ".roomsvrip");
  // The resolver, when one is set, runs for each entry loaded, before its type or key is checked.
  r.roomsvrip = resolve_ ? resolve_(host) : host;
  r.roomsvrport = ReadInt(lua, t + ".roomsvrport");
  r.welcome = ReadText(lua, t + ".welcome");
  r.activity = ReadFlag(lua, t + ".activity");
  return r;
}

bool CGameStore::RunGameList(CLuaWrapper& lua, const std::string& programFolder) const {
  const std::string path = programFolder + kGameListFile;
  if (RunScript(lua, path))
    return true;
  Log(CLogThread::kError, Fmt("CLobbyDlg::InitGameList 加载文件失败config = %s", path));
  return false;
}

// Loads the class pictures but does not read the config flags. ClassPictureFile depends on the
// quvo flag, so LoadLobbyConfig has to come first where the list sets it.
bool CGameStore::InitGameList(const std::string& programFolder, const std::string& skinFolder) {
  CLuaWrapper lua;
  if (!RunGameList(lua, programFolder))
    return false;
  ReadClasses(lua, programFolder);
  ReloadClassPictures(skinFolder);
  return true;
}

// Reads flags and classes but no pictures; ClassPictureFiles names the files and
// ReloadClassPictures attaches them afterwards.
bool CGameStore::ReadGameList(const std::string& programFolder) {
  CLuaWrapper lua;
  if (!RunGameList(lua, programFolder))
    return false;
  ReadConfigFlags(lua);
  ReadClasses(lua, programFolder);
  return true;
}

// Fills the maps in the order listed players, matches, classes. Classes and rooms from an earlier
// reading are not cleared: a class with the same id is replaced, while a room or match already
// known keeps its first record.
void CGameStore::ReadClasses(CLuaWrapper& lua, const std::string& programFolder) {
  // The reading of a list far larger than any real one stops where the sign-in's time is
  // spent, as its script would: what was read by then is kept.
  LuaReadMeter meter(scripts_, lua.GetLimits().cpuMilliseconds);
  bool spent = false;
  auto timeSpent = [&](const std::string& at) {
    // Once spent, the answer stays true without asking the meter again, and the error is logged a
    // single time.
    if (spent || !meter.Spent())
      return spent;
    spent = true;
    Log(CLogThread::kError,
        Fmt("CLobbyDlg::InitGameList time budget spent at %s: the rest of the list is not read",
            at));
    return true;
  };
  ReadListedPlayers(lua);
  version_ = ReadText(lua, "version");

  const int matchNum = ReadCount(lua, "matchnum");
  for (int i = 1; i <= matchNum; ++i) {
    char name[32];
    // Numbers are padded to at least two digits: 7 gives "matchinfo07" and 120 gives
    // "matchinfo120".
    std::snprintf(name, sizeof name, "matchinfo%02d", i);
    if (timeSpent(name))
      return;
    RoomInfo match = LoadRoomInfo(lua, name);
    // Only type 0 is a match; anything else in this part of the list is passed over.
    if (match.roomtype != 0)
      continue;
    if (!match.gamekey.empty() && !IsPlainPathComponent(match.gamekey)) {
      Log(CLogThread::kError, Fmt("CLobbyDlg::InitGameList gamekey refused: %s", name));
      continue;
    }
    // Matches are stored under their item id, the rooms of classes under their room id, both in
    // the same map.
    AddRoomInfo(match.itemid, match);
  }

  // The rooms of all classes together: a real list has tens of classes of a handful of rooms
  // each (a large one some hundreds of classes); past kMaxListedRooms no more are read (the
  // classes still are), so that the rooms of a hostile list cannot take the sign-in's time.
  int roomsLeft = kMaxListedRooms;
  bool roomsCut = false;
  const int classNum = ReadCount(lua, "classnum");
  for (int i = 1; i <= classNum; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "class%02d", i);
    const std::string t = name;
    if (timeSpent(t))
      return;
    GameInfo game;
    game.id = ReadInt(lua, t + ".id");
    game.type = ReadInt(lua, t + ".type");
    game.classname = ReadText(lua, t + ".classname");
    game.pic = ReadText(lua, t + ".pic");
    game.gamekey = ReadText(lua, t + ".gamekey");
    game.activelink = ReadText(lua, t + ".activelink");
    // The key names the module's folder and library: anything but one plain name is
    // refused with its class.
    if (!game.gamekey.empty() && !IsPlainPathComponent(game.gamekey)) {
      Log(CLogThread::kError, Fmt("CLobbyDlg::InitGameList gamekey refused: %s", t));
      continue;
    }
    std::vector<int32_t> roomIds;
    // A class of type 3 has no room list: it takes its server text, and its entry in classRooms_
    // is empty.
    if (game.type == 3) {
      game.srvinfo = ReadText(lua, t + ".srvinfo");
    } else {
      game.opentype = ReadInt(lua, t + ".opentype");
      game.roomnum = ReadCount(lua, t + ".roomnum");
      game.rulelink = ReadText(lua, t + ".rulelink");
      const std::string ids = ReadText(lua, t + ".matchitemids");
      for (int j = 1; j <= game.roomnum; ++j) {
        const std::string table = Fmt("%s.roominfo%02d", t, j);
        // Leaves just the room loop, so the class is still stored with the rooms read so far; the
        // test of `spent` at the end of the outer loop then stops the reading.
        if (timeSpent(table))
          break;
        if (roomsLeft == 0) {
          if (!roomsCut)
            Log(CLogThread::kError,
                Fmt("CLobbyDlg::InitGameList rooms cut at %s: the list names more than %d rooms",
                    table, kMaxListedRooms));
          roomsCut = true;
          break;
        }
        // Counted before the room is read and checked, so rooms that are refused below use up the
        // allowance too.
        --roomsLeft;
        RoomInfo room = LoadRoomInfo(lua, table);
        if (!IsTableRoom(room.roomtype))
          continue;
        if (!room.gamekey.empty() && !IsPlainPathComponent(room.gamekey)) {
          Log(CLogThread::kError, Fmt("CLobbyDlg::InitGameList gamekey refused: %s", t));
          continue;
        }
        // The id is listed for the class even if AddRoomInfo finds the room known already, so two
        // classes can share a room; the first record read is the one kept.
        roomIds.push_back(room.roomid);
        AddRoomInfo(room.roomid, room);
      }
      if (!ids.empty()) {
        for (const std::string& field : SplitString(ids, ','))
          game.matchitemids.push_back(std::atoi(field.c_str()));
      }
    }
    // A class without a key, the built-in one and those with opentype 1 need no folder. For the
    // rest, the key "abc" counts as installed when games/abc exists.
    game.installed = game.gamekey.empty() || game.id == kBuiltInClassId || game.opentype == 1 ||
                     DirectoryExists(programFolder + "games/" + game.gamekey);
    classRooms_[game.id] = roomIds;
    if (game.type == 2 && views_.gameList)
      views_.gameList->AddHotGame(game.id, game.classname);
    // std::move is only a cast, so game.id is still intact when it is used as the key. Nothing may
    // read `game` after this line.
    classes_[game.id] = std::move(game);
    if (spent)
      return;
  }
}

std::string CGameStore::ClassPictureFile(const GameInfo& game,
                                         const std::string& skinFolder) const {
  // The picture name comes from a downloaded list: it may only name a file in gamepics/.
  if (!IsPlainPathComponent(game.pic))
    return {};
  // The L is a prefix of the file name, not a folder: with the quvo flag off, that class's picture
  // "a.png" is read from "gamepics/La.png".
  const bool large = !config_.quvo && game.gamekey == "quvo";
  return skinFolder + (large ? "gamepics/L" : "gamepics/") + game.pic;
}

std::shared_ptr<const Utility::Picture> CGameStore::LoadClassPicture(
    const GameInfo& game, const std::string& skinFolder) const {
  const std::string file = ClassPictureFile(game, skinFolder);
  // Through the picture cache: read ahead of the entry, and shared with any other window
  // that shows the same file.
  return file.empty() ? nullptr : Utility::LoadSharedPicture(file);
}

std::vector<std::string> CGameStore::ClassPictureFiles(const std::string& skinFolder,
                                                       size_t count) const {
  std::vector<std::string> files;
  // `count` limits the classes looked at, not the files returned: a count of 3 with one refused
  // name gives two files.
  for (auto it = classes_.begin(); it != classes_.end() && count > 0; ++it, --count)
    if (std::string file = ClassPictureFile(it->second, skinFolder); !file.empty())
      files.push_back(std::move(file));
  return files;
}

// A refused picture name sets the class's picture to null instead of keeping that of the former
// skin.
void CGameStore::ReloadClassPictures(const std::string& skinFolder) {
  for (auto& [id, game] : classes_)
    game.picture = LoadClassPicture(game, skinFolder);
}

void CGameStore::ReadListedPlayers(CLuaWrapper& lua) {
  // Cleared first, so reading the list again replaces these players instead of adding to them.
  listedPlayers_.clear();
  const int n = ReadCount(lua, "playerNum");
  for (int i = 1; i <= n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "playerinfo%02d", i);
    const std::string t = name;
    UserInfo player;
    player.userId = ReadInt(lua, t + ".uid");
    player.value[UserInfo::kVipLevel] = ReadInt(lua, t + ".vipLevel");
    player.value[UserInfo::kGold] = ReadInt(lua, t + ".gold");
    // A longer nickname is cut to its field without splitting a double-byte character.
    const std::string nick =
        Utility::TruncateMbcs(ReadText(lua, t + ".nickname"), sizeof player.nickname - 1);
    std::memcpy(player.nickname, nick.data(), nick.size());
    listedPlayers_.push_back(player);
  }
}

// The rows go to the room view alone. These players are not put into roomPlayers_, so
// GetRoomPlayer does not find them through this.
void CGameStore::ShowListedPlayers(int32_t roomId) {
  if (!views_.room)
    return;
  for (const UserInfo& player : listedPlayers_)
    views_.room->UpdatePlayerRow(roomId, player);
}

void CGameStore::AddRoomInfo(int32_t id, const RoomInfo& room) {
  // emplace leaves an existing record untouched, so a duplicate id is logged and its data dropped.
  // Use UpdateRoomInfo to replace a record.
  if (!rooms_.emplace(id, room).second) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "CLobbyDlg::AddRoomInfo 房间/比赛已经存在 id = %d, roominfo.roomif = %d", id,
                  room.roomid);
    Log(CLogThread::kError, line);
  }
}

void CGameStore::UpdateRoomInfo(int32_t id, const RoomInfo& room) {
  auto it = rooms_.find(id);
  if (it == rooms_.end()) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "CLobbyDlg::UpdateRoomInfo 房间/比赛不存在 id = %d, roominfo.roomif = %d", id,
                  room.roomid);
    Log(CLogThread::kError, line);
    return;
  }
  // Stored before the game window is told, so a lookup made from its handler already sees the new
  // record.
  it->second = room;
  if (IGameDlg* dlg = FindGameDlg(id)) {
    dlg->SetGameRoomInfo(room);
  }
}

RoomInfo CGameStore::GetRoomInfo(int32_t id) const {
  return ValueOrEmpty(rooms_, id);
}

GameInfo CGameStore::GetGameInfo(int32_t classId) const {
  return ValueOrEmpty(classes_, classId);
}

std::vector<GameInfo> CGameStore::GetGameInfos() const {
  std::vector<GameInfo> out;
  for (const auto& [id, game] : classes_)
    out.push_back(game);
  return out;
}

std::vector<int32_t> CGameStore::GetGameRoomIds(int32_t classId) const {
  return ValueOrEmpty(classRooms_, classId);
}

// Several classes may share a key, so all of them are marked before the list view is told.
void CGameStore::MarkGameInstalled(const std::string& gameKey) {
  for (auto& [id, game] : classes_) {
    if (game.gamekey == gameKey)
      game.installed = true;
  }
  if (views_.gameList)
    views_.gameList->MarkClassUpdated(gameKey);
}

// matchRooms_ runs from room to item, so this searches it backwards and takes the first hit.
// roomId is left alone when there is none.
bool CGameStore::FindMatchRoom(int32_t itemId, int32_t& roomId) const {
  for (const auto& [room, item] : matchRooms_) {
    if (item == itemId) {
      roomId = room;
      return true;
    }
  }
  return false;
}

void CGameStore::EraseMatchRoomsOfItem(int32_t itemId) {
  std::erase_if(matchRooms_, [&](const auto& pair) { return pair.second == itemId; });
}

std::vector<int32_t> CGameStore::GetMatchRoomIds() const {
  std::vector<int32_t> out;
  for (const auto& [room, item] : matchRooms_)
    out.push_back(room);
  return out;
}

void CGameStore::SetRoomPlayer(int32_t roomId, int64_t key, const UserInfo& player) {
  // A room holds at most 100 tables of at most 100 seats; a game server that lists more
  // players than that (and watchers as many again) grows the store no further. The
  // player's own record always comes in: the session's gold is taken from it.
  constexpr size_t kMaxRoomPlayers = 2 * 100 * 100;
  std::map<int64_t, UserInfo>& players = roomPlayers_[roomId];
  // At 20000 players a new key is turned away, while a player already stored is still updated.
  if (players.size() >= kMaxRoomPlayers && players.count(key) == 0 && key != session_.Key())
    return;
  players[key] = player;
  // In a match room (type 0) the player's own record is stored, but the session's gold and the
  // wealth labels stay as they are.
  if (GetRoomInfo(roomId).roomtype != 0 && key == session_.Key()) {
    session_.values.value[PlayerValue::kGold] = player.value[UserInfo::kGold];
    session_.values.value[5] = player.value[UserInfo::kWealth2];
    if (views_.main)
      views_.main->RefreshWealthLabels(session_.values);
  }
}

UserInfo CGameStore::GetRoomPlayer(int32_t roomId, int64_t key) const {
  if (const UserInfo* player = FindRoomPlayer(roomPlayers_, roomId, key))
    return *player;
  // Table 0 counts as a real table in IsOwnTable, so a player who is not there gets -1 instead.
  UserInfo empty;
  empty.gameInfo.value[PlayerGameInfo::kTable] = -1;
  empty.gameInfo.value[PlayerGameInfo::kSeat] = -1;
  return empty;
}

// The players stay in the room and lose only their places, in the game info and in the seat block
// alike. A room without players stored is not added.
void CGameStore::ResetRoomSeats(int32_t roomId) {
  auto room = roomPlayers_.find(roomId);
  if (room == roomPlayers_.end())
    return;
  for (auto& [key, player] : room->second) {
    player.gameInfo.value[PlayerGameInfo::kTable] = -1;
    player.gameInfo.value[PlayerGameInfo::kSeat] = -1;
    player.seat[4] = -1;
    player.seat[5] = -1;
  }
}

bool CGameStore::IsOwnTable(int32_t roomId, const UserInfo& player) const {
  const bool match = GetRoomInfo(roomId).roomtype == 0;
  const int32_t table = TableOf(player, match);
  const UserInfo own = GetRoomPlayer(roomId, session_.Key());
  // GetRoomPlayer returns an empty record when the local player is not in the room, recognised
  // here by both ids being 0. Two players at table 7 match; two at -1 do not.
  if (own.areaId == 0 && own.userId == 0)
    return false;
  // Only a seated player sits at a table; two unseated players share none.
  return table >= 0 && table == TableOf(own, match);
}

void CGameStore::SetPlayerWealth(int64_t key, int32_t gold, int32_t second) {
  std::vector<int32_t> rooms;
  for (auto& [roomId, players] : roomPlayers_) {
    auto it = players.find(key);
    if (it == players.end())
      continue;
    it->second.value[UserInfo::kGold] = gold;
    it->second.value[UserInfo::kWealth2] = second;
    if (views_.room)
      views_.room->UpdatePlayerRow(roomId, it->second);
    rooms.push_back(roomId);
  }
  // The game windows are told after the walk over the rooms, so one that changes the player maps
  // cannot upset that loop. A player gone by then comes back with table -1, which IsOwnTable turns
  // down.
  for (int32_t roomId : rooms) {
    const UserInfo player = GetRoomPlayer(roomId, key);
    if (IsOwnTable(roomId, player)) {
      if (IGameDlg* dlg = FindGameDlg(roomId))
        dlg->UpdatePlayer(player);
    }
  }
}

// The room is taken from the record itself. Info for a player not stored in that room is dropped,
// and a window is told only about its own table.
void CGameStore::SetPlayerGameInfo(int64_t key, const PlayerGameInfo& info) {
  const int32_t roomId = info.value[PlayerGameInfo::kRoomId];
  UserInfo* stored = FindRoomPlayer(roomPlayers_, roomId, key);
  if (!stored)
    return;
  stored->gameInfo = info;
  // A copy, so that the calls below do not depend on the map entry staying in place.
  const UserInfo player = *stored;
  if (IsOwnTable(roomId, player)) {
    if (IGameDlg* dlg = FindGameDlg(roomId))
      dlg->UpdatePlayer(player);
  }
}

void CGameStore::SetPlayerSeatBlock(int64_t key, const int32_t seat[6]) {
  const int32_t roomId = seat[UserInfo::kSeatRoomId];
  UserInfo* stored = FindRoomPlayer(roomPlayers_, roomId, key);
  if (!stored)
    return;
  // `seat` is a mere pointer here despite its [6], so the size comes from the stored field; the
  // caller must supply six values.
  std::memcpy(stored->seat, seat, sizeof stored->seat);
  const UserInfo player = *stored;
  const bool match = GetRoomInfo(roomId).roomtype == 0;
  // In a match room the window hears of every seat change, in the other rooms only of those at the
  // local player's table.
  if (match || IsOwnTable(roomId, player)) {
    if (IGameDlg* dlg = FindGameDlg(roomId))
      dlg->UpdatePlayer(player);
  }
}

std::vector<UserInfo> CGameStore::GetTablePlayers(int32_t roomId, int32_t table) const {
  std::vector<UserInfo> out;
  auto room = roomPlayers_.find(roomId);
  if (room == roomPlayers_.end())
    return out;
  const bool match = GetRoomInfo(roomId).roomtype == 0;
  for (const auto& [key, player] : room->second) {
    // The number is compared as it is, so asking for table -1 returns the players without a seat.
    if (TableOf(player, match) == table)
      out.push_back(player);
  }
  return out;
}

PropInfo CGameStore::GetPropInfo(int32_t propId) const {
  return ValueOrEmpty(props_, propId);
}

GoodsInfo CGameStore::GetGoodsInfo(int32_t goodsId) const {
  return ValueOrEmpty(goods_, goodsId);
}

// Takes ownership. The assignment destroys a dialog already kept for this room without calling
// HideGame on it.
void CGameStore::AddGameDlg(int32_t roomId, std::unique_ptr<IGameDlg> dlg) {
  gameDlgs_[roomId] = std::move(dlg);
}

// The pointer is borrowed: it is good until CloseRoomGame, DestroyGameDlgs or a new AddGameDlg for
// the room.
IGameDlg* CGameStore::FindGameDlg(int32_t roomId) const {
  auto it = gameDlgs_.find(roomId);
  return it == gameDlgs_.end() ? nullptr : it->second.get();
}

std::vector<IGameDlg*> CGameStore::GetGameDlgs() const {
  std::vector<IGameDlg*> out;
  for (const auto& [room, dlg] : gameDlgs_)
    out.push_back(dlg.get());
  return out;
}

void CGameStore::SetGamePropCount(int32_t count) const {
  for (const auto& [room, dlg] : gameDlgs_) {
    IGameWnd* game = dlg->GameObject();
    if (dlg->HasSettingsDlg() && game)
      game->SetPropCount(count);
  }
}

// A room's window comes before its program: when there is a window, the program entry is not
// touched. A room with neither is ignored.
void CGameStore::CloseRoomGame(int32_t roomId) {
  auto it = gameDlgs_.find(roomId);
  if (it != gameDlgs_.end()) {
    // Out of the map first: a window that goes may still look its room up.
    std::unique_ptr<IGameDlg> dlg = std::move(it->second);
    gameDlgs_.erase(it);
    // The dialog is hidden first and destroyed when `dlg` goes out of scope at the return.
    dlg->HideGame();
    return;
  }
  auto program = gamePrograms_.find(roomId);
  if (program != gamePrograms_.end()) {
    // The message needs the program object, so it is sent before the entry is erased.
    program->second->SendOperation(roomId, 5);
    gamePrograms_.erase(program);
  }
}

void CGameStore::DestroyGameDlgs() {
  std::map<int32_t, std::unique_ptr<IGameDlg>> closing;
  // After the swap the store lists no windows, so lookups made while they hide find none. A second
  // call, as from the destructor after a quit, does nothing.
  closing.swap(gameDlgs_);
  for (auto& [room, dlg] : closing)
    dlg->HideGame();
}

void CGameStore::AddGameProgram(int32_t roomId, std::unique_ptr<IGameProgram> program) {
  gamePrograms_[roomId] = std::move(program);
}

IGameProgram* CGameStore::FindGameProgram(int32_t roomId) const {
  auto it = gamePrograms_.find(roomId);
  return it == gamePrograms_.end() ? nullptr : it->second.get();
}

// Drops the entry without sending the program an operation or calling Terminate, unlike
// CloseRoomGame and KillGamePrograms.
void CGameStore::ForgetGameProgram(int32_t roomId) {
  gamePrograms_.erase(roomId);
}

// Looked up by process id, not by room; an empty result means the id is not recorded.
std::string CGameStore::StartedGameProgramKey(int64_t pid) const {
  auto it = startedPrograms_.find(pid);
  return it == startedPrograms_.end() ? std::string() : it->second;
}

void CGameStore::KillGamePrograms() {
  // Every program is told to end before the objects needed for that call are released.
  for (auto& [room, program] : gamePrograms_)
    program->Terminate();
  gamePrograms_.clear();
}

}  // namespace lobby
