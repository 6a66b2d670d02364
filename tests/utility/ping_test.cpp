// Pings of 127.0.0.1 over the unprivileged ICMP socket. Where this process may not open
// one (net.ipv4.ping_group_range leaves its group out) both pings fail cleanly; where it
// may, they succeed. When the test may make a network namespace of its own, it also runs
// the pings there with the range opened, so the answered path runs on every such machine.
#include "utility/ping.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/ping.h"

namespace {

constexpr char kChildVariable[] = "PING_TEST_IN_NAMESPACE";

// Whether the system lets this process open an ICMP datagram socket.
bool PingAllowed() {
  std::ifstream range("/proc/sys/net/ipv4/ping_group_range");
  long low = 1, high = 0;
  if (!(range >> low >> high))
    return false;
  const long gid = long(getegid());
  return gid >= low && gid <= high;
}

TEST(PingTest, LoopbackAnswersWhenAllowedElseFailsCleanly) {
  const bool allowed = PingAllowed() || std::getenv(kChildVariable) != nullptr;
  const bool answered = Base::Ping("127.0.0.1", 5000);
  EXPECT_EQ(answered, allowed);

  CPing ping;
  CPing::Result result;
  EXPECT_EQ(ping.Ping("127.0.0.1:8080", result), allowed);  // the port is dropped
  if (allowed) {
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.failures, 0);
    EXPECT_GE(result.timeMs, 0);
    EXPECT_LT(result.timeMs, CPing::kLostTimeMs);
  } else {
    EXPECT_FALSE(result.done);  // untouched
    EXPECT_EQ(result.timeMs, 0);
  }
  // Inside the namespace: tell the parent that both pings were answered.
  if (const char* report = std::getenv(kChildVariable); report && answered && result.done)
    std::ofstream(report) << "answered";
}

TEST(PingTest, HostsThatCannotBePingedAreRefused) {
  CPing ping;
  CPing::Result result;
  EXPECT_FALSE(ping.Ping("", result));
  EXPECT_FALSE(ping.Ping("no-such-host.invalid", result));
  EXPECT_FALSE(result.done);
  EXPECT_FALSE(Base::Ping("no-such-host.invalid", 1000));
}

TEST(PingTest, ARecordThatHoldsAFailureReportsTheLostTime) {
  if (!PingAllowed() && !std::getenv(kChildVariable))
    GTEST_SKIP() << "this process may not open an ICMP socket";
  CPing ping;
  CPing::Result result;
  result.failures = 1;
  ASSERT_TRUE(ping.Ping("127.0.0.1", result));
  EXPECT_TRUE(result.done);
  EXPECT_EQ(result.timeMs, CPing::kLostTimeMs);
  EXPECT_EQ(result.failures, 1);
}

TEST(EchoRequest48Test, LaysOutTheRequest) {
  const std::string m = CPing::MakeRequest(0x1234, 0x0102, 0xA0B0C0D0);
  ASSERT_EQ(m.size(), CPing::kRequestSize);
  EXPECT_EQ(uint8_t(m[0]), 8);
  EXPECT_EQ(uint8_t(m[4]) | uint8_t(m[5]) << 8, 0x1234);
  EXPECT_EQ(uint8_t(m[6]) | uint8_t(m[7]) << 8, 0x0102);
  EXPECT_EQ(std::string(m, 8, 4), std::string(4, '\0'));
  EXPECT_EQ(uint32_t(uint8_t(m[12])) | uint32_t(uint8_t(m[15])) << 24, 0xA00000D0u);
  for (size_t i = 16; i < m.size(); ++i)
    EXPECT_EQ(uint8_t(m[i]), 0x20 + (i - 16)) << i;
  EXPECT_EQ(Base::IcmpChecksum(m.data(), m.size()), 0);
}

// In a child: a network namespace of its own with the loopback up and the ping range
// opened, then this test program again, running the loopback test there. Only system
// calls between fork and exec.
TEST(PingTest, LoopbackAnswersInANamespaceThatAllowsIt) {
  if (std::getenv(kChildVariable))
    GTEST_SKIP() << "already inside the namespace";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  char filter[] =
      "--gtest_filter=PingTest.LoopbackAnswersWhenAllowedElseFailsCleanly:"
      "PingTest.ARecordThatHoldsAFailureReportsTheLostTime:"
      "PingTest.HostsThatCannotBePingedAreRefused";
  char* argv[] = {self, filter, nullptr};
  const std::string report = testing::TempDir() + "ping_namespace_" + std::to_string(getpid());
  std::remove(report.c_str());
  std::string marker = std::string(kChildVariable) + "=" + report;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    env.push_back(*e);
  env.push_back(marker.data());
  env.push_back(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0)
      _exit(77);
    const int range = open("/proc/sys/net/ipv4/ping_group_range", O_WRONLY);
    const char all[] = "0 2147483647";
    if (range < 0 || write(range, all, sizeof all - 1) < 0)
      _exit(77);
    close(range);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    if (fd < 0 || ioctl(fd, SIOCGIFFLAGS, &lo) != 0)
      _exit(77);
    lo.ifr_flags |= IFF_UP;
    if (ioctl(fd, SIOCSIFFLAGS, &lo) != 0)
      _exit(77);
    close(fd);
    execve(self, argv, env.data());
    _exit(78);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "this process may not make a network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(report);
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "answered");
  std::remove(report.c_str());
}

}  // namespace
