/*
 * Collects facts that tell one machine from another out of three sources: the kernel's network
 * files, the system resolver and the processor's CPUID instruction. An attribute file that cannot
 * be read leaves an empty string or a zero in its adapter and does not drop the adapter from the
 * list. The two string queries answer a failure with an empty string.
 */
#include "platform/machine_facts.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {
namespace {

// A file that cannot be opened gives an empty line, which std::atoi turns into 0 and
// ParseHardwareAddress into no bytes.
std::string ReadFirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// "aa:bb:cc:dd:ee:ff" -> six bytes; empty when the text is not such an address.
std::string ParseHardwareAddress(const std::string& text) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  // Each step covers two digits and the colon after them; the last pair may end the text.
  for (size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 > text.size() || nibble(text[i]) < 0 || nibble(text[i + 1]) < 0)
      return std::string();
    if (i + 2 < text.size() && text[i + 2] != ':')
      return std::string();
    // For example "1a" gives 1 * 16 + 10 = 26.
    bytes += static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1]));
  }
  return bytes;
}

}  // namespace

std::vector<NetworkAdapter> ListNetworkAdapters(const std::string& sysClassNet) {
  std::vector<NetworkAdapter> adapters;
  std::error_code error;
  // With the error code passed, a folder that cannot be opened gives an end iterator, so the list
  // comes back empty.
  for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, error)) {
    const std::filesystem::path folder = entry.path();
    NetworkAdapter adapter;
    adapter.name = folder.filename().string();
    adapter.index = std::atoi(ReadFirstLine(folder / "ifindex").c_str());
    adapter.type = std::atoi(ReadFirstLine(folder / "type").c_str());
    adapter.physical = std::filesystem::exists(folder / "device", error);
    adapter.address = ParseHardwareAddress(ReadFirstLine(folder / "address"));
    adapters.push_back(std::move(adapter));
  }
  std::sort(adapters.begin(), adapters.end(), [](const NetworkAdapter& a, const NetworkAdapter& b) {
    // The name settles ties, such as several adapters whose unreadable index became 0.
    return a.index != b.index ? a.index < b.index : a.name < b.name;
  });
  return adapters;
}

std::string ResolveHostIPv4(const std::string& host) {
  if (host.empty())
    return std::string();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    return std::string();
  std::string text;
  for (const addrinfo* a = found; a && text.empty(); a = a->ai_next) {
    if (a->ai_family != AF_INET)
      continue;
    char buffer[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer))
      text = buffer;
  }
  freeaddrinfo(found);
  return text;
}

std::string ProcessorSignature() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // This fails when the processor does not offer leaf 1.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    return std::string();
  // Two numbers of eight digits and the terminator; edx 0x1 and eax 0x2 give "0000000100000002".
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", edx, eax);
  return text;
#else
  return std::string();
#endif
}

}  // namespace platform
