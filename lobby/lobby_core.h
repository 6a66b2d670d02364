// The lobby's data and the conversation around it, held together for the main window: the
// session, the store of games, rooms and matches, the requests, and the handlers of result
// messages and player data. The main window creates one, attaches it to itself (its
// dispatch's handlers then reach it) and detaches it before it goes.
//
// User-interface thread only.
#pragma once

#include "lobby/game_store.h"
#include "lobby/handlers_player.h"
#include "lobby/handlers_result.h"
#include "lobby/requests.h"
#include "lobby/session.h"

class CPool;

namespace lobby {

class CLobbyDispatch;

struct LobbyCore {
  // `windows` and `pool` may be null (no windows yet, no registry yet).
  explicit LobbyCore(ILobbyWindows* windows = nullptr, CPool* pool = nullptr);
  LobbyCore(const LobbyCore&) = delete;
  LobbyCore& operator=(const LobbyCore&) = delete;

  // The client registry the requests use (set once the main window opens it).
  void SetPool(CPool* pool);
  CPool* Pool() const { return pool; }

  CSession session;
  ILobbyWindows* windows;
  CPool* pool;
  CPoolLinks links;
  CGameStore store;
  CLobbyRequests requests;
  CResultHandler results;
  CPlayerDataHandler players;
};

// Connects a core to the dispatch whose handlers serve it (null detaches). Also gives the
// result handler the dispatch's allowance values, its window and its connecting set.
void AttachLobbyCore(CLobbyDispatch* dispatch, LobbyCore* core);
LobbyCore* FindLobbyCore(const CLobbyDispatch* dispatch);

}  // namespace lobby
