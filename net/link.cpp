/*
 * Passes the application's calls on one link to its engine and reads the peer address from the
 * client's current socket. The socket is used only under the client's socket lock.
 */
#include "net/link.h"

#include "net/indir_client.h"

void CLink::Close() {
  // The application's own close, whatever the link was closing for or meets afterwards.
  client_->closeReason_.store(CIndirClient::CloseReason::kOwnClose, std::memory_order_release);
  engine_->CloseClient(client_);
}

bool CLink::Send(short type, const void* body, int len, int64_t param1, int64_t param2) {
  // A body of exactly 10200 bytes still passes. Before the handshake is done, nothing reaches the
  // engine.
  if (len > PacketHeader::kMaxBody || !client_ || !client_->IsHandshaken())
    return false;
  return engine_->SendPacket(client_, type, body, len, param1, param2);
}

bool CLink::SetCallback(ILinkCallback* callback) {
  CAutoLock guard(lock_);
  callback_ = callback;
  engine_->SetClientCallback(client_, callback);
  return true;
}

std::string CLink::GetPeerIP() {
  // The lock covers both the load and the call on the socket.
  CAutoLock guard(client_->socketLock_);
  Base::IConnect* socket = client_->socket_.load();
  return socket ? socket->GetPeerIP() : std::string();
}

uint32_t CLink::GetPeerAddr() {
  CAutoLock guard(client_->socketLock_);
  Base::IConnect* socket = client_->socket_.load();
  return socket ? socket->GetPeerAddr() : 0;
}

void CLink::SetReconnectCount(int count) {
  CAutoLock guard(client_->socketLock_);
  client_->reconnectCount_ = count;
}
