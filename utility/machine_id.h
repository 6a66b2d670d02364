// Texts that identify the player's computer: the first network adapter's hardware address
// (the machine code of the login and account requests), a host's IPv4 address and the
// processor id. Each gives an empty text when it cannot be had and never reports an error.
//
// Every function is safe to call from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/machine_facts.h"

namespace Utility {

// GetMacAdress of the first adapter.
std::string GetMacAddressString();
// The hardware address of the machine's first network adapter as six upper-case hex bytes
// joined by "-" ("00-1A-2B-3C-4D-5E"); empty when there is none. The first adapter is the
// Ethernet-type adapter with a non-zero address that comes first by interface index,
// adapters backed by a device before virtual ones; the loopback is never one.
std::string GetMacAdress();
// The same choice over a given list (the machine's own, or a test's).
std::string GetMacAdress(const std::vector<platform::NetworkAdapter>& adapters);
// The first IPv4 address of the host name in dotted form; empty on failure.
std::string GetHostIp(const std::string& hostName);
// The processor's id (16 upper-case hex digits); empty when it cannot be read.
std::string GetProcessorId();

}  // namespace Utility
