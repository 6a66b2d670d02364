// The client registry `CPool`: the current authentication, lobby and sign-up clients and
// the game clients by room id. It is also the link pool's ILinkPoolCallback.
//
// The connect worker registers clients; the user-interface thread reads and closes them;
// the clients take themselves out when their link is gone. One lock guards the three
// pointers and the map; a link is never closed while it is held, so a link that reports
// its close on the closing thread finds the registry free.
//
// The registry must outlive the link pool whose links report to its clients (they call
// Forget on it). When it goes, no link can reach a client any more: it then lets go of
// every client it registered that still keeps itself for a link the pool deleted without a
// final close.
//
// A client handed out by a getter stays valid on the user-interface thread for as long as
// that thread does not return to its message loop: a registered client only goes after its
// final close message (1026) has been handled there. Other threads hold clients through
// the shared pointers of the registering calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/lock.h"
#include "net/clients.h"
#include "net/link_interfaces.h"

class CPool : public ILinkPoolCallback, public IClientRegistry {
 public:
  CPool() = default;
  ~CPool() override;
  CPool(const CPool&) = delete;
  CPool& operator=(const CPool&) = delete;

  // ---- registering (the connect worker) ----
  // Makes `client` the current one of its kind (for a game client: of its room). A client
  // it replaces is taken out and its link closed, so that a forgotten link cannot go on
  // reporting for the lobby. Any thread.
  void SetAuthClient(std::shared_ptr<CAuthClient> client);
  void SetLobbyClient(std::shared_ptr<CLobbyClient> client);
  void SetSignUpClient(std::shared_ptr<CSignUpClient> client);
  void AddGameClient(std::shared_ptr<CGameClient> client);

  // The window that receives the clients' messages 1025 and 1026 (the main window). Any
  // thread.
  void SetNotifyWindow(platform::WindowHandle window);
  platform::WindowHandle NotifyWindow() const;

  // ---- reading (any thread) ----
  CAuthClient* GetAuthClient() const;
  CLobbyClient* GetLobbyClient() const;
  CSignUpClient* GetSignUpClient() const;
  CGameClient* GetGameClient(int roomId) const;
  // Every game client, ascending room id.
  std::vector<CGameClient*> GetGameClients() const;

  // ---- closing (user-interface thread) ----
  // Closes the client's link (when it has one) and forgets the client.
  void CloseAuthClient();
  void CloseLobbyClient();
  void CloseSignUpClient();
  // Forget the current client of a kind after its link has ended (what the close message's
  // handler calls): only a client whose link has ended is forgotten, never a newer one
  // registered meanwhile. The link is not touched.
  void RemoveAuthClient();
  void RemoveLobbyClient();
  void RemoveSignUpClient();
  // Closes the room's link and forgets its client; a room without a client only logs.
  void CloseGameClient(int roomId);
  // The same, only while the room's client is still the one numbered `serial`
  // (CServerClient::Serial; 0: none): a link closed some time after its room was left
  // leaves alone the link of the room's next entry, registered meanwhile.
  void CloseGameClient(int roomId, uint64_t serial);
  // The serial of the room's client; 0 without one.
  uint64_t GameClientSerial(int roomId) const;
  // Forgets the room's client after its link has ended, without touching the link. Only a
  // client whose link has ended is forgotten: a newer client of the same room, registered
  // meanwhile, stays.
  void RemoveGameClient(int roomId);

  // The area id the login requests carry (config.ini [config] areaid). Any thread.
  void SetAreaId(int32_t areaId);
  int32_t AreaId() const;

  // IClientRegistry: called by a client whose link has ended, before it deletes itself:
  // forgets it when it is still the registered one. Link thread.
  void Forget(CServerClient* client) override;

  // ILinkPoolCallback (dispatcher thread).
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  // Nothing to do each second: an idle client wakes only for the links' own deadlines.
  bool TimerEverySecond() const override { return false; }
  // Accepted links get no callback; the link layer's handshake countdown closes them.
  void OnAccept(ILink* link) override {}

 private:
  // Takes out the current client of a single kind and closes its link outside the lock.
  template <typename T>
  void CloseSingle(std::shared_ptr<T>& slot, const char* logText);
  template <typename T>
  void RemoveSingle(std::shared_ptr<T>& slot);
  template <typename T>
  void ReplaceSingle(std::shared_ptr<T>& slot, std::shared_ptr<T> client);
  // Takes the room's client out and closes its link outside the lock; with a serial only
  // while the client is still that one.
  void CloseGame(int roomId, std::optional<uint64_t> serial);
  // Lock held. Remembers a registered client until it is gone.
  void TrackLocked(const std::shared_ptr<CServerClient>& client);

  mutable CCritSec lock_;
  std::shared_ptr<CAuthClient> auth_;
  std::shared_ptr<CLobbyClient> lobby_;
  std::shared_ptr<CSignUpClient> signUp_;
  std::map<int32_t, std::shared_ptr<CGameClient>> games_;
  std::vector<std::weak_ptr<CServerClient>> registered_;  // every client registered, alive
  int32_t areaId_ = 0;
  platform::WindowHandle window_ = platform::kNoWindow;
};
