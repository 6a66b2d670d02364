// What a server link's connect or close means for the lobby (message 1026 and the connect
// worker's failures, WM_LOBBY_CONNECTFAIL): a link that comes up logs in on its server (the
// authentication link hands over to the sign-in chain); a link that is gone for good is
// forgotten by the client registry, the player is told when the server ended it, and a
// game link's room is closed; a failed connect is told, and a failed authentication or
// lobby connect brings the login panel back.
//
// User-interface thread only.
#pragma once

#include "net/client_pool.h"

namespace platform {
class Window;
}

namespace lobby {

class CLobbyNetwork;
struct LobbyCore;

// The authentication link's side of the sign-in chain.
class IAuthLinkListener {
 public:
  virtual ~IAuthLinkListener() = default;
  // The link came up: the version check, then the authentication request.
  virtual void OnAuthConnected() = 0;
  // The server closed the link: a login waiting for its answer ends at once.
  virtual void OnAuthLinkLost() = 0;
};

class CConnectionEvents {
 public:
  // Everything named outlives this object; `main` is the main window, which the room
  // closes are posted to (its boxes go through the core's port).
  CConnectionEvents(CLobbyNetwork& network, LobbyCore& core, IAuthLinkListener& auth,
                    platform::Window& main)
      : network_(network), core_(core), auth_(auth), main_(main) {}

  void OnNetEvent(int kind, const NetEventInfo& info);
  void OnConnectFail(int kind);

 private:
  CLobbyNetwork& network_;
  LobbyCore& core_;
  IAuthLinkListener& auth_;
  platform::Window& main_;
};

}  // namespace lobby
