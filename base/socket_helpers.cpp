#include "base/socket_helpers.h"

namespace Base {

std::string GetPeerIP(int socket) {
  platform::net::Ipv4Address peer;
  if (!platform::net::PeerAddress(socket, &peer))
    return "0.0.0.0";
  return SockAddrToText(peer);
}

uint16_t GetPeerPort(int socket) {
  platform::net::Ipv4Address peer;
  return platform::net::PeerAddress(socket, &peer) ? peer.port : 0;
}

uint32_t GetPeerAddr(int socket) {
  platform::net::Ipv4Address peer;
  return platform::net::PeerAddress(socket, &peer) ? peer.addr : 0;
}

std::string SockAddrToText(const platform::net::Ipv4Address& address) {
  return platform::net::FormatIPv4(address.addr);
}

}  // namespace Base
