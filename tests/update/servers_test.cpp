/*
 * Checks the order in which server hosts are handed out. Building a Servers object from entries
 * and a preferred type settles a queue: host names, then addresses of that type, then the other
 * addresses. Within a group one member is drawn at random to lead, so the tests either use groups
 * of one or repeat the construction until the draws have varied. GetNext walks the queue and moves
 * the current host along, and ResetQueue starts it again.
 */
#include "update/shared/servers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each construction seeds the generator with the millisecond tick: let it move on.
void NextTick() {
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  };
  const auto start = now();
  while (now() == start)
    std::this_thread::yield();
}

std::vector<ServerEntry> Entries(const std::vector<std::pair<std::string, int>>& hosts) {
  std::vector<ServerEntry> out;
  for (const auto& [host, type] : hosts)
    out.push_back({std::string(), host, type, 0});
  return out;
}

TEST(ServersTest, AddressSearchIsUnanchored) {
  struct Case {
    const char* host;
    bool address;
  } cases[] = {
      {"srvname", false},  {"update.example.com", false},
      {"10.0.0.1", true},  {"http://10.1.2.3:8080/dl/", true},
      {"1.2.3.4.5", true}, {"x10.0.0.256y", true},      // 10.0.0.25 is inside it
      {"1.2.3", false},    {"256.256.256.256", false},  // no four valid numbers in a row anywhere
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Servers::ContainsAddress(c.host), c.address) << c.host;
}

TEST(ServersTest, HostNamesFirstThenThePreferredTypeThenTheRest) {
  Servers s(Entries({{"srvname", 1}, {"10.0.0.1", 1}, {"10.0.0.2", 2}}), 2);
  EXPECT_EQ(s.Order(), (std::vector<std::string>{"srvname", "10.0.0.2", "10.0.0.1"}));
  // The constructor leaves the pick of the last group as the current host.
  EXPECT_EQ(s.GetCurrent(), "10.0.0.1");
  EXPECT_EQ(s.GetNext(), "srvname");
  EXPECT_EQ(s.GetCurrent(), "srvname");
  EXPECT_EQ(s.GetNext(), "10.0.0.2");
  EXPECT_EQ(s.GetNext(), "10.0.0.1");
  // An exhausted queue yields an empty string and leaves the current host at the last one handed
  // out.
  EXPECT_EQ(s.GetNext(), "");
  EXPECT_EQ(s.GetCurrent(), "10.0.0.1");
}

TEST(ServersTest, OneServerIsHandedOutOncePerQueue) {
  Servers s(Entries({{"http://dl.example.com/", 1}}), 1);
  EXPECT_EQ(s.GetNext(), "http://dl.example.com/");
  EXPECT_EQ(s.GetNext(), "");
  s.ResetQueue();
  EXPECT_EQ(s.GetNext(), "http://dl.example.com/");

  Servers none({}, 1);
  EXPECT_TRUE(none.Order().empty());
  EXPECT_EQ(none.GetNext(), "");
  EXPECT_EQ(none.GetCurrent(), "");
}

TEST(ServersTest, GroupLeaderIsRandomAndTheRestKeepTheirOrder) {
  const std::vector<std::string> names = {"a", "b", "c"};
  std::set<std::string> leaders;
  // Stops as soon as all three have led; with a fair draw, 400 tries make a missing leader very
  // unlikely.
  for (int i = 0; i < 400 && leaders.size() < 3; ++i) {
    NextTick();
    Servers s(Entries({{"a", 0}, {"b", 0}, {"c", 0}}), 0);
    const std::vector<std::string>& order = s.Order();
    ASSERT_EQ(order.size(), 3u);
    leaders.insert(order[0]);
    std::vector<std::string> rest;
    std::copy_if(names.begin(), names.end(), std::back_inserter(rest),
                 [&](const std::string& n) { return n != order[0]; });
    EXPECT_EQ(std::vector<std::string>(order.begin() + 1, order.end()), rest);
  }
  EXPECT_EQ(leaders.size(), 3u);  // every member can lead
}

TEST(ServersTest, RepeatedHostAppearsOnceWhenPickedTwiceOtherwise) {
  std::set<size_t> sizes;
  for (int i = 0; i < 400 && sizes.size() < 2; ++i) {
    NextTick();
    Servers s(Entries({{"same", 0}, {"other", 0}, {"same", 0}}), 0);
    const std::vector<std::string>& order = s.Order();
    // The rest is filtered by host text, not by position: when either copy of "same" leads, both
    // are left out of the rest, giving two hosts. When "other" leads, both copies stay, giving
    // three.
    if (order[0] == "same")
      EXPECT_EQ(order, (std::vector<std::string>{"same", "other"}));
    else
      EXPECT_EQ(order, (std::vector<std::string>{"other", "same", "same"}));
    sizes.insert(order.size());
  }
  EXPECT_EQ(sizes, (std::set<size_t>{2, 3}));
}

}  // namespace
