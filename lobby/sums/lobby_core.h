// The lobby's data and the conversation around it, held together for the main window: the
// session, the store of games, rooms and matches, the requests, the handlers of result
// messages, player data and the sign-up server's answers, and the router that hands every server
// message to its handler, and the player's mails and tasks. Constructing a core registers the
// handlers of every feature; the main window adds its own (the authentication answer, the gift-bag
// timer) and routes message 1025 to `router`. The core's models hold what their windows show,
// for windows made when first shown.
//
// User-interface thread only.
#pragma once

#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/session.h"
#include "lobby/mail/mail_box.h"
#include "lobby/matches/match_answers.h"
#include "lobby/room/room_players.h"
#include "lobby/shop/bag_model.h"
#include "lobby/sums/core_chat_view.h"
#include "lobby/sums/handlers_player.h"
#include "lobby/sums/handlers_result.h"
#include "lobby/sums/requests.h"
#include "lobby/tasks/task_book.h"
#include "lobby/wheel/wheel_model.h"
#include "net/message_router.h"
#include "utility/files/lua_wrapper.h"

class CPool;

namespace lobby {

struct LobbyCore {
  // `pool` may be null (no registry yet). `log` takes the router's lines (the process log
  // when empty). The windows set their ports in `views` as they come and go.
  explicit LobbyCore(CPool* pool = nullptr, CMessageRouter::Log log = {});
  LobbyCore(const LobbyCore&) = delete;
  LobbyCore& operator=(const LobbyCore&) = delete;

  // The client registry the requests use (set once the main window opens it).
  void SetPool(CPool* pool);
  CPool* Pool() const { return pool; }

  CSession session;
  LobbyViews views;
  // The processor time the configuration scripts of one sign-in may take together (the game
  // list and the catalogues run on the user-interface thread): refilled as a sign-in reads
  // its configuration, so that hostile scripts freeze the window once, not once each.
  LuaTimeBudget scripts{3000};
  CPool* pool;
  ReliefConfig relief;
  CPoolLinks links;
  CGameStore store;
  // The player's props, the bag port (views.bag) whether or not the bag window exists.
  BagModel bag;
  // The port goes before the bag: the store, destroyed after it, closes game windows that
  // may still ask the bag.
  ScopedView<IBagView> bagPort{views.bag, &bag};
  CLobbyRequests requests;
  CResultHandler results;
  CPlayerDataHandler players;
  // The player's mails and tasks, shown by their windows when these exist.
  MailBox mails;
  TaskBook tasks;
  // The lucky wheel's winners, told by the chat, shown by the wheel window when it exists.
  WheelModel wheel;
  chat::CoreChatView chatView;
  CRoomPlayers roomPlayers;
  CMatchAnswers matches;
  CMessageRouter router;
};

}  // namespace lobby
