// Machine identity: the choice and form of the machine code over adapter folders laid out
// like the kernel's, the host-address lookup and the processor id.
#include "utility/machine_id.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The device flag decides whether the adapter's folder gets a "device" entry, which is what the
// listing reports as physical.
struct FakeAdapter {
  std::string name;
  int index;
  int type;
  bool device;
  std::string address;  // as the kernel writes it
};

class MachineIdTest : public ::testing::Test {
 protected:
  // The process id and the test name keep runs side by side out of each other's folders. The
  // removal clears what an earlier process with the same id may have left.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("machine_id_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Lays out one /sys/class/net-like folder and returns its path.
  std::string Lay(const std::string& name, const std::vector<FakeAdapter>& adapters) {
    const fs::path net = root_ / name;
    // Made even for an empty adapter list, so that a folder without adapters differs from one that
    // does not exist.
    fs::create_directories(net);
    for (const FakeAdapter& a : adapters) {
      const fs::path folder = net / a.name;
      fs::create_directories(folder);
      // Each stream is a temporary, closed at the end of its statement, so the files are complete
      // before the folder is read.
      std::ofstream(folder / "ifindex") << a.index << "\n";
      std::ofstream(folder / "type") << a.type << "\n";
      std::ofstream(folder / "address") << a.address << "\n";
      if (a.device)
        fs::create_directories(folder / "device");
    }
    return net.string();
  }

  fs::path root_;
};

const FakeAdapter kLoopback{"lo", 1, 772, false, "00:00:00:00:00:00"};
const FakeAdapter kBridge{"docker0", 2, 1, false, "02:42:ac:11:00:01"};
const FakeAdapter kZero{"eth0", 3, 1, true, "00:00:00:00:00:00"};
const FakeAdapter kCard{"eth1", 5, 1, true, "00:1a:2b:3c:4d:5e"};
// Its index is below kCard's although it is listed after it, so taking the first one listed would
// give the wrong card.
const FakeAdapter kCard2{"enp0s3", 4, 1, true, "a0:b1:c2:d3:e4:f5"};
const FakeAdapter kTunnel{"tun0", 6, 65534, false, ""};
// A device with the same type as the cards; only the "zz" in its address rules it out.
const FakeAdapter kBroken{"eth9", 7, 1, true, "zz:1a:2b:3c:4d:5e"};

// A physical adapter wins over a virtual one of lower index: in "card", docker0 at 2 loses to eth1
// at 5, and eth0 at 3 is passed over for its zero address. A virtual adapter serves only when no
// card is usable, and the loopback does not serve at all.
TEST_F(MachineIdTest, FirstUsableAdapterGivesTheMachineCode) {
  const struct {
    const char* label;
    std::vector<FakeAdapter> adapters;
    const char* code;
  } cases[] = {
      {"card", {kLoopback, kBridge, kZero, kCard}, "00-1A-2B-3C-4D-5E"},
      {"two", {kLoopback, kCard, kCard2}, "A0-B1-C2-D3-E4-F5"},  // lower interface index
      {"virtual", {kLoopback, kBridge, kTunnel}, "02-42-AC-11-00-01"},
      {"loopback", {kLoopback}, ""},
      {"useless", {kLoopback, kZero, kTunnel, kBroken}, ""},
      {"none", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = Lay(c.label, c.adapters);
    EXPECT_EQ(Utility::GetMacAdress(platform::ListNetworkAdapters(folder)), c.code);
  }
  EXPECT_EQ(Utility::GetMacAdress(platform::ListNetworkAdapters((root_ / "missing").string())), "");
}

TEST_F(MachineIdTest, AdaptersAreReadInIndexOrder) {
  const std::string folder = Lay("net", {kCard, kTunnel, kLoopback, kCard2, kBroken});
  const std::vector<platform::NetworkAdapter> adapters = platform::ListNetworkAdapters(folder);
  // Must stop the test on a mismatch: the loop runs to the size of the list, and a sixth adapter
  // would read past the end of names.
  ASSERT_EQ(adapters.size(), 5u);
  // Sorted by name, enp0s3 would come first and lo fourth, so this order can only come from the
  // index numbers.
  const char* names[] = {"lo", "enp0s3", "eth1", "tun0", "eth9"};
  for (size_t i = 0; i < adapters.size(); ++i)
    EXPECT_EQ(adapters[i].name, names[i]);
  // The address is held as six raw bytes, not text. The length is given because the first byte is
  // zero and would end a plain C string at once.
  EXPECT_EQ(adapters[2].address, std::string("\x00\x1a\x2b\x3c\x4d\x5e", 6));
  EXPECT_EQ(adapters[2].type, 1);
  EXPECT_TRUE(adapters[2].physical);
  EXPECT_FALSE(adapters[3].physical);
  EXPECT_EQ(adapters[3].address, "");
  EXPECT_EQ(adapters[4].address, "");  // not a hardware address
}

// An empty code is accepted, since a machine may have no usable adapter. Otherwise six pairs of
// digits and five dashes make 17 characters, with the dashes at 2, 5, 8, 11 and 14.
TEST(MachineIdentity, ThisMachinesCodeHasTheRightForm) {
  const std::string code = Utility::GetMacAddressString();
  EXPECT_EQ(code, Utility::GetMacAdress());
  if (!code.empty()) {
    ASSERT_EQ(code.size(), 17u);
    for (size_t i = 0; i < code.size(); ++i) {
      if (i % 3 == 2)
        EXPECT_EQ(code[i], '-');
      else
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(code[i])) &&
                    !std::islower(static_cast<unsigned char>(code[i])))
            << code;
    }
  }
}

TEST(MachineIdentity, HostAddresses) {
  EXPECT_EQ(Utility::GetHostIp("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(Utility::GetHostIp("localhost"), "127.0.0.1");
  EXPECT_EQ(Utility::GetHostIp(""), "");
}

#if defined(__x86_64__) || defined(__i386__)
// The version information half of the processor id, rebuilt from what the kernel reports
// in /proc/cpuinfo (family, model, stepping) and the feature half's best-known flags.
TEST(MachineIdentity, ProcessorIdAgreesWithTheKernelsDescription) {
  const std::string id = Utility::GetProcessorId();
  // The id is two halves of eight hex digits, features first and version second; the size must
  // hold before it is cut, or substr and stoul could throw.
  ASSERT_EQ(id.size(), 16u);
  for (char c : id)
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
  const unsigned long flags = std::stoul(id.substr(0, 8), nullptr, 16);
  const unsigned long version = std::stoul(id.substr(8), nullptr, 16);

  std::ifstream in("/proc/cpuinfo");
  std::map<std::string, std::string> fields;
  std::string line;
  // A blank line ends the first processor's block; the others are not read.
  while (std::getline(in, line) && !line.empty()) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string key = line.substr(0, colon);
    // The kernel pads keys with tabs before the colon, and the lookups below need the bare name.
    key.erase(key.find_last_not_of(" \t") + 1);
    // The value starts after the colon and one space. A line that ends at its colon has no value,
    // and substr would throw there.
    fields[key] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
  }
  if (!fields.count("cpu family") || !fields.count("model") || !fields.count("stepping"))
    GTEST_SKIP() << "the kernel does not describe the processor";
  const unsigned family = std::stoul(fields["cpu family"]);
  const unsigned model = std::stoul(fields["model"]);
  const unsigned stepping = std::stoul(fields["stepping"]);
  // The base field has four bits, so a family above 15 is split: 25 is stored as 15 here and 10 in
  // the extended field.
  const unsigned baseFamily = family >= 15 ? 15 : family;
  EXPECT_EQ(version & 0xF, stepping);
  EXPECT_EQ((version >> 8) & 0xF, baseFamily);
  EXPECT_EQ((version >> 20) & 0xFF, family >= 15 ? family - 15 : 0);
  // Only these base families use the extended model bits: model 158 is 0x9E, with 9 in the upper
  // field and 14 in the lower.
  if (baseFamily == 6 || baseFamily == 15) {
    EXPECT_EQ(((version >> 16) & 0xF) << 4 | ((version >> 4) & 0xF), model);
  }
  std::istringstream words(fields["flags"]);
  // Whole words are compared, so that "sse2" or "ssse3" does not count as "sse".
  std::set<std::string> names{std::istream_iterator<std::string>(words), {}};
  EXPECT_EQ((flags & 1) != 0, names.count("fpu") == 1);
  EXPECT_EQ((flags >> 25 & 1) != 0, names.count("sse") == 1);
  EXPECT_EQ((flags >> 26 & 1) != 0, names.count("sse2") == 1);
}
#endif

}  // namespace
