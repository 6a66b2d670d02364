// The road into a room and out again: the update check of the game's module, the connect
// of the room's game server, what the lobby does once the server let the player in (the
// tables view, the table rule, the player and table lists, the game's start once the tables
// are listed) and the loss of the game link.
//
// An entry waits twice behind the wait screen: for the server's answer, then for the room's
// table list. Leaving the room while it waits ends that wait screen too: a room whose answer
// never comes can always be left. The room's game does not depend on its tables: it starts
// with the first list, or without it when none has come kTablesWaitMs after the answer.
//
// The rooms being connected are shared with the connect worker thread: CRoomConnections
// may be used from any thread. Everything else runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "protocol/records_shared.h"

namespace Novate {
class INovateProxy;
}

namespace lobby {

// What the update check of a game's module lets happen.
struct ModuleCheck {
  bool go = false;   // the module is current (or there is no update client)
  std::string text;  // the notice shown when the check stops the player, or empty
};
// `proxy` may be null: the game goes through unchecked.
ModuleCheck CheckGameModule(Novate::INovateProxy* proxy, const std::string& name,
                            const std::string& key);

// The set of room ids from the connect request until the connect fails or the room is left.
class CRoomConnections {
 public:
  // False when the room is already being connected (or entered and not yet left).
  bool Begin(int32_t roomId);
  void Erase(int32_t roomId);
  bool Contains(int32_t roomId) const;

 private:
  mutable std::mutex lock_;
  std::set<int32_t> rooms_;
};

// What a room's game server entry needs of the lobby.
class IRoomEntryHost {
 public:
  virtual ~IRoomEntryHost() = default;
  virtual void Log(const std::string& line) = 0;
  virtual void ShowWaitScreen(const std::string& text) = 0;
  virtual void EndWaitScreen() = 0;
  // Whether the lobby has its connect worker.
  virtual bool HasConnectWorker() = 0;
  // Queues {kind 3, host, port, room id} for the connect worker.
  virtual void QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) = 0;
  virtual void ShowNotice(const std::string& text) = 0;
  // The room window's tables view for the room (view mode 3).
  virtual void ShowTables(int32_t roomId) = 0;
  // The player's table rule, sent with every room entry.
  virtual const TableRule& KeptTableRule() = 0;
  // Requests on the room's game link (nothing without it).
  virtual void SendTableRule(int32_t roomId, const TableRule& rule) = 0;
  virtual void RequestGetData(int32_t roomId, int32_t value) = 0;
  // Closes the room's game link and posts 11031 (room id, 1).
  virtual void CloseRoom(int32_t roomId) = 0;
  // The wait of the entries for their tables, on a timer of the lobby's: CRoomEntry::
  // OnTablesWaitOver once `ms` have passed (replacing the wait asked for before), or never
  // after StopTablesWait.
  virtual void WaitForTables(uint32_t ms) = 0;
  virtual void StopTablesWait() = 0;
};

// The game the lobby starts for a room and closes when it leaves: the least the room entry
// needs of it.
class IGameLauncher {
 public:
  virtual ~IGameLauncher() = default;
  // The room is entered: its game is owed, to start once the tables show.
  virtual void Open(int32_t roomId) = 0;
  // The room's tables are listed, or the wait for them is over: its game starts, in a step
  // of its own after the tables' next paint.
  virtual void Start(int32_t roomId) = 0;
  virtual void Close(int32_t roomId) = 0;
};

// How long after the server's answer an entry waits for the room's first table list before
// the room's game starts without it: a server that is slow with its tables, or never sends
// them, must not keep the player from his game.
inline constexpr uint32_t kTablesWaitMs = 2000;

struct RoomAddress {
  int32_t roomId = 0;
  std::string host;
  int32_t port = 0;
};

class CRoomEntry {
 public:
  CRoomEntry(IRoomEntryHost& host, CRoomConnections& connections, IGameLauncher* games)
      : host_(host), connections_(connections), games_(games) {}

  // The player opened a room: one connect per room until it fails or is left, and none
  // without the connect worker.
  bool ConnectGameSvr(const RoomAddress& room);
  // The server let the player into a room with tables.
  void EnterRoom(int32_t roomId);
  // A table list of the room was handled: the first one of an entry starts the room's game.
  // A list that comes before the server's answer (the one of a link left before), after the
  // first or after the game started without it starts nothing.
  void OnTablesListed(int32_t roomId);
  // The host's wait for the tables is over: every entry whose first list has not come
  // within kTablesWaitMs of its answer ends its wait screen and starts its game.
  void OnTablesWaitOver();
  // The game link of the room was lost: its wait for the tables ends without starting its
  // game (the room is left next).
  void OnLinkLost(int32_t roomId);
  // The room is left: it may be connected again, and its game closes. A room left while
  // its entry still waits ends the wait screen.
  void LeaveRoom(int32_t roomId);
  // The server let the player in and the room was not left since.
  bool IsEntered(int32_t roomId) const { return entered_.count(roomId) != 0; }

 private:
  // Where an answered entry stands: its tables still to come, or its game started (by the
  // first list or by the end of the wait for it).
  enum class Phase { kAwaitingTables, kGameStarted };

  // The entry's game starts; its wait for the tables is over.
  void StartGame(int32_t roomId, Phase& phase);
  // The host's timer set for the earliest wait still running, or stopped without one.
  void ArmTablesWait();

  IRoomEntryHost& host_;
  CRoomConnections& connections_;
  IGameLauncher* games_;
  std::map<int32_t, Phase> entered_;  // the rooms entered and not left, by room id
  // The entries still waiting for their first list, with the tick count by which it is due.
  std::map<int32_t, uint64_t> tablesDue_;
};

}  // namespace lobby
