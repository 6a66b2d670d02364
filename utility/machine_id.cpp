/*
 * Picks one network adapter from a list and formats its hardware address, and passes host and
 * processor queries straight to the platform layer. The GetMacAdress without arguments lists the
 * machine's adapters and hands them to the overload that filters, orders and formats.
 */
#include "utility/machine_id.h"

#include <algorithm>
#include <cstdio>

#include "base/log_thread.h"

namespace Utility {
namespace {

constexpr int kEthernetType = 1;

// The length test matters to the caller, which later reads bytes 0 to 5 unchecked.
bool Usable(const platform::NetworkAdapter& adapter) {
  return adapter.type == kEthernetType && adapter.address.size() == 6 &&
         std::any_of(adapter.address.begin(), adapter.address.end(), [](char b) { return b != 0; });
}

}  // namespace

std::string GetMacAdress(const std::vector<platform::NetworkAdapter>& adapters) {
  std::vector<const platform::NetworkAdapter*> usable;
  for (const platform::NetworkAdapter& adapter : adapters)
    if (Usable(adapter))
      usable.push_back(&adapter);
  if (usable.empty()) {
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "GetMacAdress 获取mac失败, lenum.length = %d", 0);
    return std::string();
  }
  // Devices first, each group in the given (interface index) order.
  std::stable_partition(usable.begin(), usable.end(),
                        [](const platform::NetworkAdapter* a) { return a->physical; });
  // Read as unsigned, since a negative char would be sign-extended and print as FFFFFFAB instead
  // of AB.
  const auto* b = reinterpret_cast<const unsigned char*>(usable.front()->address.data());
  // Six digit pairs and five dashes make 17 characters, plus the terminating zero.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4],
                b[5]);
  return text;
}

std::string GetMacAdress() {
  return GetMacAdress(platform::ListNetworkAdapters());
}

std::string GetMacAddressString() {
  return GetMacAdress();
}

std::string GetHostIp(const std::string& hostName) {
  return platform::ResolveHostIPv4(hostName);
}

std::string GetProcessorId() {
  return platform::ProcessorSignature();
}

}  // namespace Utility
