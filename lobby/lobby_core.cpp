/*
 * Wires the session, store, requests and handlers together, and keeps the table by which a
 * dispatch's handlers find their core.
 */
#include "lobby/lobby_core.h"

#include <map>

#include "lobby/lobby_dispatch.h"
#include "net/client_pool.h"

namespace lobby {

namespace {

// Holds plain pointers and owns neither side, so a pair must be detached before either object
// goes.
std::map<const CLobbyDispatch*, LobbyCore*>& Cores() {
  static std::map<const CLobbyDispatch*, LobbyCore*> cores;
  return cores;
}

// The lobby and sign-up links end without reconnecting; their clients stay registered.
void CloseServiceLinks(CPool* pool) {
  if (!pool)
    return;
  CServerClient* clients[] = {pool->GetLobbyClient(), pool->GetSignUpClient()};
  for (CServerClient* client : clients) {
    if (!client)
      continue;
    // The count is cleared before the close, so that the closing link finds no reconnection left
    // to make.
    if (ILink* link = client->Link())
      link->SetReconnectCount(0);
    client->CloseLink();
  }
}

}  // namespace

LobbyCore::LobbyCore(ILobbyWindows* w, CPool* p)
    : windows(w),
      pool(p),
      links(p),
      store(session, w),
      requests(session, store, w, links),
      results(session, store, w, requests),
      players(session, store, w) {
  // Reads `pool` when called, so a registry set later by SetPool is the one closed.
  results.SetCloseServiceLinks([this] { CloseServiceLinks(pool); });
}

void LobbyCore::SetPool(CPool* p) {
  pool = p;
  links.SetPool(p);
}

void AttachLobbyCore(CLobbyDispatch* dispatch, LobbyCore* core) {
  if (!dispatch)
    return;
  if (!core) {
    Cores().erase(dispatch);
    return;
  }
  Cores()[dispatch] = core;
  core->results.SetRelief(&dispatch->Relief());
  // The handle is taken once, here: the dispatch needs its window before it is attached.
  core->results.SetMainWindow(dispatch->Handle());
  core->results.SetEraseConnecting(
      [dispatch](int32_t roomId) { dispatch->EraseConnecting(roomId); });
}

LobbyCore* FindLobbyCore(const CLobbyDispatch* dispatch) {
  auto it = Cores().find(dispatch);
  return it == Cores().end() ? nullptr : it->second;
}

}  // namespace lobby
