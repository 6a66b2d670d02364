// ICMP echo for an ordinary user: the kernel's unprivileged ICMP datagram sockets
// (SOCK_DGRAM, IPPROTO_ICMP). A process may open one only when its group lies in
// net.ipv4.ping_group_range; elsewhere opening fails with EACCES and the caller reports a
// failed ping. The program never needs raw sockets or extra privileges.
//
// On such a socket the kernel sets the echo identifier to the socket's own number and
// fills in the checksum, delivers only the echo replies meant for this socket, and hands
// them over without the IP header (the time-to-live comes alongside when asked for).
//
// Thin wrappers, safe to call from any thread; errors are errno values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::net {

// A new ICMP echo socket (close-on-exec, time-to-live of received packets reported), or
// -1 with *err set (EACCES when the system does not allow it).
int OpenIcmpEchoSocket(int* err);
// Sets the time-to-live of the packets the socket sends.
bool SetSendTtl(int fd, int ttl);
// The echo identifier the kernel uses for this socket (host order); 0 when unknown.
uint16_t IcmpEchoIdentifier(int fd);

// The IPv4 address (network order) of dotted text or of a host name (first IPv4 answer).
bool ResolveIPv4(const std::string& host, uint32_t* addr);

// Sends one ICMP message (header included) to `addr` (network order). Bytes sent, or -1
// with *err.
long SendIcmp(int fd, uint32_t addr, const void* message, size_t size, int* err);
// Waits at most `timeoutMs` for a readable socket: 1 readable, 0 timed out, -1 error
// (*err set). An interrupted wait goes on with the time that is left.
int WaitReadable(int fd, int timeoutMs, int* err);
// Receives one ICMP message (no IP header). Bytes received, or -1 with *err. *from gets the
// sender (network order), *ttl the packet's time-to-live (-1 when not reported).
long ReceiveIcmp(int fd, void* buffer, size_t size, uint32_t* from, int* ttl, int* err);

}  // namespace platform::net
