#include "lobby/network/connection_events.h"

#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/ui_messages.h"
#include "lobby/network/lobby_network.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace lobby {

namespace {

constexpr char kLostConnectionText[] = "与服务器失去连接";

}  // namespace

void CConnectionEvents::OnNetEvent(int kind, const NetEventInfo& info) {
  CPool* registry = network_.Registry();
  if (!registry)
    return;
  CServerClient* client = nullptr;
  switch (kind) {
    case CLIENT_AUTH:
      client = registry->GetAuthClient();
      break;
    case CLIENT_LOBBY:
      client = registry->GetLobbyClient();
      break;
    case CLIENT_SIGNUP:
      client = registry->GetSignUpClient();
      break;
    case CLIENT_GAME:
      client = registry->GetGameClient(info.roomId);
      break;
    default:
      return;
  }
  if (!client)
    return;
  // The registry is asked by kind and room: a link's connect or final close that is reported
  // only after its room (or its server) got a new link finds the new client. Such a report is
  // the earlier link's and leaves the new one alone: no login, no notice, no leave.
  if (!client->Reports(info))
    return;

  if (info.connected) {
    switch (kind) {
      case CLIENT_AUTH:
        registry->GetAuthClient()->FlushPending();
        auth_.OnAuthConnected();
        break;
      case CLIENT_LOBBY:
        core_.requests.RequestLobbyLogin();
        break;
      case CLIENT_GAME:
        core_.requests.RequestLoginGS(info.roomId);
        break;
      case CLIENT_SIGNUP:
        core_.requests.RequestSignUpLogin();
        break;
    }
    return;
  }

  // A close.
  if (kind == CLIENT_AUTH) {
    if (!info.reconnect) {
      client->SetLink(nullptr);
      registry->RemoveAuthClient();
      if (!info.active)
        auth_.OnAuthLinkLost();
    }
    return;
  }
  if (!info.active) {
    // 1. A link that comes back logs in again on its connect.
    if (info.reconnect)
      return;
    if (IMainWindow* main = core_.views.main)
      main->ShowNotice({3, 0, 0, kMsgBtnOk, kLostConnectionText});
  }
  if (info.reconnect)
    return;
  // 2. The link is gone for good: the client is forgotten (only the one whose link ended).
  client->SetLink(nullptr);
  switch (kind) {
    case CLIENT_LOBBY:
      registry->RemoveLobbyClient();
      break;
    case CLIENT_SIGNUP:
      registry->RemoveSignUpClient();
      break;
    case CLIENT_GAME:
      registry->RemoveGameClient(info.roomId);
      platform::PostMessage(main_.Handle(), WM_LOBBY_ROOMSTATE,
                            static_cast<platform::WParam>(info.roomId), 1);
      break;
  }
}

void CConnectionEvents::OnConnectFail(int kind) {
  IMainWindow* main = core_.views.main;
  if (!main)
    return;
  main->ShowNotice({3, 0, 0, kMsgBtnOk, kNetworkFailureText});
  // A failed authentication or lobby connect would leave the login waiting for good.
  if (kind == CLIENT_LOBBY || kind == CLIENT_AUTH) {
    main->ResetLoginButton();
    main->ShowLoginPanel();
  }
}

}  // namespace lobby
