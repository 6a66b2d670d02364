// Peer addresses of sockets as the connection library shows them: dotted IPv4 text and the
// address and port of the connected peer. Safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/socket.h"

namespace Base {

// Dotted IPv4 address of the connected peer; "0.0.0.0" for an invalid socket or when the
// address cannot be read.
std::string GetPeerIP(int socket);
// The peer's port in host order; 0 for an invalid socket.
uint16_t GetPeerPort(int socket);
// The peer's IPv4 address as the socket address stores it (network order); 0 for an
// invalid socket.
uint32_t GetPeerAddr(int socket);
// Dotted text of an IPv4 socket address.
std::string SockAddrToText(const platform::net::Ipv4Address& address);

}  // namespace Base
