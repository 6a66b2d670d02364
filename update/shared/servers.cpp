/*
 * Sorts download servers into three groups, puts them in one order and hands the hosts out from a
 * queue. The constructor builds order_ once; GetNext uses up queue_, and ResetQueue refills it
 * from order_ for another round.
 */
#include "update/shared/servers.h"

#include <chrono>
#include <cstdlib>
#include <regex>

namespace {

// Compiled once, on first use, and shared by later calls.
const std::regex& AddressPattern() {
  static const std::regex pattern(
      R"(((25[0-5])|(2[0-4]\d)|(1\d\d)|([1-9]\d)|\d)(\.((25[0-5])|(2[0-4]\d)|(1\d\d)|([1-9]\d)|\d)){3})");
  return pattern;
}

unsigned TickCount() {
  return unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

}  // namespace

bool Servers::ContainsAddress(const std::string& host) {
  return std::regex_search(host, AddressPattern());
}

Servers::Servers(const std::vector<ServerEntry>& entries, int preferredType) {
  if (entries.empty())
    return;
  // This reseeds the generator of the whole process, not one private to this object.
  std::srand(TickCount());
  std::vector<const ServerEntry*> groups[3];
  for (const ServerEntry& e : entries) {
    if (!ContainsAddress(e.host))
      groups[0].push_back(&e);
    else if (e.type == preferredType)
      groups[1].push_back(&e);
    else
      groups[2].push_back(&e);
  }
  for (const auto& group : groups) {
    if (group.empty())
      continue;
    // The remainder keeps the index in range: a random 7 among 3 servers picks index 1.
    const std::string& pick = group[size_t(std::rand()) % group.size()]->host;
    current_ = pick;
    order_.push_back(pick);
    for (const ServerEntry* e : group) {
      // Compares host texts, so a second entry with the picked host is dropped too, while repeats
      // of other hosts stay.
      if (e->host != pick)
        order_.push_back(e->host);
    }
  }
  ResetQueue();
}

void Servers::ResetQueue() {
  queue_.assign(order_.begin(), order_.end());
}

std::string Servers::GetNext() {
  if (queue_.empty())
    return {};
  current_ = queue_.front();
  queue_.pop_front();
  return current_;
}
