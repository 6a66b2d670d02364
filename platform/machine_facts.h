// Facts about the machine that identify it: its network adapters with their hardware
// addresses, a host name's IPv4 address and the processor's signature.
//
// Every function is safe to call from any thread and keeps no state.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct NetworkAdapter {
  std::string name;       // "eth0", "enp3s0", ...
  int index = 0;          // the kernel's interface index
  int type = 0;           // the hardware type (1: Ethernet, 772: loopback, ...)
  bool physical = false;  // backed by a device (not a bridge, tunnel or other virtual one)
  std::string address;    // the hardware address bytes (6 for Ethernet); empty when unknown
};

// The adapters described under `sysClassNet` (the kernel's /sys/class/net; tests pass a
// folder of their own), ordered by interface index, then name.
std::vector<NetworkAdapter> ListNetworkAdapters(const std::string& sysClassNet = "/sys/class/net");

// The first IPv4 address of `host` in dotted form; empty when the name cannot be resolved.
std::string ResolveHostIPv4(const std::string& host);

// The processor's signature as the processor-id property of other systems gives it: the
// 32-bit feature flags and the 32-bit version information of the processor's identification
// leaf 1, as 16 upper-case hex digits (flags first). Empty where the processor has no such
// instruction (not x86).
std::string ProcessorSignature();

}  // namespace platform
