/*
 * Builds the lobby's objects, wires them to each other and registers the message handlers on the
 * one router. Members are constructed in the order of their declaration, so each must be declared
 * after those its constructor uses. The router comes last and is destroyed first, before the
 * handlers its entries point to.
 */
#include "lobby/sums/lobby_core.h"

#include <utility>

#include "lobby/account/account_messages.h"
#include "lobby/chat/chat_handlers.h"
#include "lobby/chat/chat_messages.h"
#include "lobby/matches/match_messages.h"
#include "lobby/room/room_messages.h"
#include "net/client_pool.h"

namespace lobby {

namespace {

// The lobby and sign-up links end without reconnecting; their clients stay registered.
void CloseServiceLinks(CPool* pool) {
  if (!pool)
    return;
  CServerClient* clients[] = {pool->GetLobbyClient(), pool->GetSignUpClient()};
  for (CServerClient* client : clients) {
    if (!client)
      continue;
    // Set before the close, so that closing does not start a reconnect.
    if (ILink* link = client->Link())
      link->SetReconnectCount(0);
    client->CloseLink();
  }
}

}  // namespace

LobbyCore::LobbyCore(CPool* p, CMessageRouter::Log log)
    : pool(p),
      links(p),
      store(session, views, &scripts),
      bag([this] { return store.Config().SpeItem; },
          [this](int32_t count) { store.SetGamePropCount(count); }),
      requests(session, store, views, links),
      results(session, store, views),
      players(session, store, views),
      mails(views),
      tasks(views),
      wheel(views),
      chatView(session, store, views, wheel),
      roomPlayers(session, store, views),
      matches(store, views, links),
      router(std::move(log)) {
  // The lambda reads `pool` when it runs, not now, so a registry set later through SetPool is the
  // one whose links are closed.
  results.SetCloseServiceLinks([this] { CloseServiceLinks(pool); });
  results.SetRelief(&relief);
  RegisterPlayerMessages(router, players);
  RegisterResultMessages(router, results, relief);
  RegisterRequestMessages(router, requests);
  RegisterRoomMessages(router, roomPlayers);
  RegisterMatchMessages(router, matches,
                        [this](int32_t roomId) { chat::OnMSGMatchError(chatView, roomId); });
  chat::RegisterChatMessages(router, chatView);
  RegisterAccountMessages(router);
}

void LobbyCore::SetPool(CPool* p) {
  // The pointer is held twice, here and in `links`; both must change together.
  pool = p;
  links.SetPool(p);
}

}  // namespace lobby
