/*
 * Keeps shared pointers to the current server clients in three single slots and a map by room, all
 * guarded by one lock. Registering, closing and removing follow one pattern: the slot changes
 * under the lock, while a link that has to be closed is closed after unlocking, through a local
 * shared pointer. Weak references to the registered clients are kept beside the slots, so that the
 * destructor can still reach a client that has left its slot but holds itself.
 */
#include "net/client_pool.h"

#include <utility>

#include "base/log_thread.h"

namespace {

using Base::CLogThread;

}  // namespace

CPool::~CPool() {
  std::vector<std::weak_ptr<CServerClient>> registered;
  {
    CAutoLock lock(lock_);
    auth_.reset();
    lobby_.reset();
    signUp_.reset();
    games_.clear();
    registered.swap(registered_);
  }
  // The link pool has gone before the registry, and deleted the links still open (or
  // waiting for a reconnect) without a final close: nothing will call these clients again,
  // so the share each keeps of itself is let go here.
  for (const auto& weak : registered) {
    // The temporary strong reference keeps the client alive through Release, which may drop the
    // only other one.
    if (std::shared_ptr<CServerClient> client = weak.lock())
      client->Release();
  }
}

void CPool::TrackLocked(const std::shared_ptr<CServerClient>& client) {
  // Sweeping on each registration keeps the list from growing with every reconnect or room visit.
  std::erase_if(registered_, [](const auto& weak) { return weak.expired(); });
  registered_.push_back(client);
}

void CPool::SetNotifyWindow(platform::WindowHandle window) {
  CAutoLock lock(lock_);
  window_ = window;
}

platform::WindowHandle CPool::NotifyWindow() const {
  CAutoLock lock(lock_);
  return window_;
}

template <typename T>
void CPool::ReplaceSingle(std::shared_ptr<T>& slot, std::shared_ptr<T> client) {
  // Declared outside the locked block, so the old client outlives the unlock. Closing may run
  // OnClose on this thread, which waits for the window's thread to handle the message; a handler
  // there that needs this lock would never get it. A null `client` just empties the slot.
  std::shared_ptr<T> previous;
  {
    CAutoLock lock(lock_);
    if (client)
      TrackLocked(client);
    previous = std::exchange(slot, std::move(client));
  }
  // The registry forgot it: its link must not go on reporting for the lobby.
  if (previous)
    previous->CloseLink();
}

void CPool::SetAuthClient(std::shared_ptr<CAuthClient> client) {
  ReplaceSingle(auth_, std::move(client));
}

void CPool::SetLobbyClient(std::shared_ptr<CLobbyClient> client) {
  ReplaceSingle(lobby_, std::move(client));
}

void CPool::SetSignUpClient(std::shared_ptr<CSignUpClient> client) {
  ReplaceSingle(signUp_, std::move(client));
}

void CPool::AddGameClient(std::shared_ptr<CGameClient> client) {
  if (!client)
    return;
  std::shared_ptr<CGameClient> previous;
  {
    CAutoLock lock(lock_);
    TrackLocked(client);
    // The room id is read before `client` is moved from; a room not yet in the map gets an empty
    // slot, so `previous` is null.
    std::shared_ptr<CGameClient>& slot = games_[client->RoomId()];
    previous = std::exchange(slot, std::move(client));
  }
  if (previous)
    previous->CloseLink();
}

CAuthClient* CPool::GetAuthClient() const {
  CAutoLock lock(lock_);
  return auth_.get();
}

CLobbyClient* CPool::GetLobbyClient() const {
  CAutoLock lock(lock_);
  return lobby_.get();
}

CSignUpClient* CPool::GetSignUpClient() const {
  CAutoLock lock(lock_);
  return signUp_.get();
}

CGameClient* CPool::GetGameClient(int roomId) const {
  CAutoLock lock(lock_);
  auto it = games_.find(roomId);
  return it == games_.end() ? nullptr : it->second.get();
}

// The copy lets a caller close clients while walking the list, though closing erases from the map.
std::vector<CGameClient*> CPool::GetGameClients() const {
  CAutoLock lock(lock_);
  std::vector<CGameClient*> out;
  out.reserve(games_.size());
  for (const auto& [room, client] : games_)
    out.push_back(client.get());
  return out;
}

template <typename T>
void CPool::CloseSingle(std::shared_ptr<T>& slot, const char* logText) {
  CLogThread::Write(CLogThread::kDebug, logText);
  std::shared_ptr<T> client;
  {
    CAutoLock lock(lock_);
    client = std::move(slot);
    slot.reset();
  }
  // Closed outside the lock: a link waiting for a reconnect reports its close on this
  // thread, and the close message's handler comes back here.
  if (client)
    client->CloseLink();
}

void CPool::CloseAuthClient() {
  CloseSingle(auth_, "CPool::CloseAuthClient");
}

void CPool::CloseLobbyClient() {
  CloseSingle(lobby_, "CPool::CloseLobbyClient");
}

void CPool::CloseSignUpClient() {
  CloseSingle(signUp_, "CPool::CloseSignUpClient");
}

template <typename T>
void CPool::RemoveSingle(std::shared_ptr<T>& slot) {
  CAutoLock lock(lock_);
  // OnClose marks the client finished before it sends the close message, so the handler finds it
  // removable here, while a replacement still in use is kept.
  if (slot && slot->Finished())
    slot.reset();
}

void CPool::RemoveAuthClient() {
  RemoveSingle(auth_);
}

void CPool::RemoveLobbyClient() {
  RemoveSingle(lobby_);
}

void CPool::RemoveSignUpClient() {
  RemoveSingle(signUp_);
}

void CPool::CloseGameClient(int roomId) {
  CloseGame(roomId, std::nullopt);
}

void CPool::CloseGameClient(int roomId, uint64_t serial) {
  CloseGame(roomId, serial);
}

void CPool::CloseGame(int roomId, std::optional<uint64_t> serial) {
  std::shared_ptr<CGameClient> client;
  {
    CAutoLock lock(lock_);
    CLogThread::Writef(CLogThread::kDebug, "CPool::CloseGameClient roomid = %d", roomId);
    auto it = games_.find(roomId);
    // Without a serial any client matches. If client 4 left room 7 and client 5 has since entered,
    // a close with serial 4 finds 5 and returns.
    if (it == games_.end() || (serial && (it->second ? it->second->Serial() : 0) != *serial))
      return;
    client = std::move(it->second);
    games_.erase(it);
  }
  if (client)
    client->CloseLink();
}

uint64_t CPool::GameClientSerial(int roomId) const {
  CAutoLock lock(lock_);
  auto it = games_.find(roomId);
  return it == games_.end() || !it->second ? 0 : it->second->Serial();
}

void CPool::RemoveGameClient(int roomId) {
  CAutoLock lock(lock_);
  CLogThread::Writef(CLogThread::kDebug, "CPool::CloseGameClient roomid = %d", roomId);
  auto it = games_.find(roomId);
  // A late removal for a link that has ended must not take a newer client of the room.
  if (it != games_.end() && (!it->second || it->second->Finished()))
    games_.erase(it);
}

// Compares addresses, so a client already replaced leaves its successor registered. Callers still
// hold the client during this call, so dropping the slot's reference does not free it under the
// lock.
void CPool::Forget(CServerClient* client) {
  CAutoLock lock(lock_);
  if (auth_.get() == client)
    auth_.reset();
  if (lobby_.get() == client)
    lobby_.reset();
  if (signUp_.get() == client)
    signUp_.reset();
  if (client != nullptr && client->Kind() == CLIENT_GAME) {
    auto it = games_.find(client->RoomId());
    if (it != games_.end() && it->second.get() == client)
      games_.erase(it);
  }
}

void CPool::SetAreaId(int32_t areaId) {
  CAutoLock lock(lock_);
  areaId_ = areaId;
}

int32_t CPool::AreaId() const {
  CAutoLock lock(lock_);
  return areaId_;
}
