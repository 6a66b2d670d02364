// The IP-location reader on small database files made here: every kind of location part,
// the range boundaries, and truncated or lying files refused.
#include "utility/ip_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kUnknown[] = "异常ip";

uint32_t Ip(int a, int b, int c, int d) {
  return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// Writes a database byte by byte, records first, then the index, then the header.
class DbBuilder {
 public:
  DbBuilder() : bytes_(8, '\0') {}
  uint32_t Here() const { return uint32_t(bytes_.size()); }
  void U8(uint8_t v) { bytes_.push_back(char(v)); }
  void U24(uint32_t v) {
    for (int i = 0; i < 3; ++i)
      U8(uint8_t(v >> (8 * i)));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(uint8_t(v >> (8 * i)));
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = Here();
    bytes_ += s;
    U8(0);
    return at;
  }
  void Entry(uint32_t start, uint32_t record) { index_.emplace_back(start, record); }
  // The finished file; `firstIndex` and `lastIndex` tell where the index lies.
  std::string Finish(uint32_t* firstIndex = nullptr, uint32_t* lastIndex = nullptr) {
    const uint32_t first = Here();
    for (auto [start, record] : index_) {
      U32(start);
      U24(record);
    }
    const uint32_t last = first + 7 * uint32_t(index_.size() - 1);
    std::string file = bytes_;
    for (int i = 0; i < 4; ++i) {
      file[size_t(i)] = char(first >> (8 * i));
      file[size_t(4 + i)] = char(last >> (8 * i));
    }
    if (firstIndex)
      *firstIndex = first;
    if (lastIndex)
      *lastIndex = last;
    return file;
  }

 private:
  std::string bytes_;
  std::vector<std::pair<uint32_t, uint32_t>> index_;
};

struct Db {
  std::string file;
  uint32_t firstIndex = 0;
  uint32_t lastIndex = 0;
  uint32_t inlineRecord = 0;  // offset of the first record
};

// Five ranges, one per kind of location part.
Db MakeDb() {
  DbBuilder b;
  Db db;
  // 1.0.0.0-1.255.255.255: country and area inline.
  db.inlineRecord = b.Here();
  b.U32(Ip(1, 255, 255, 255));
  b.Text("北京");
  b.Text("电信");
  // 2.0.0.0-2.0.0.255: mode 2, the country elsewhere, the area at record + 8 inline.
  const uint32_t shared = b.Text("上海");
  const uint32_t r2 = b.Here();
  b.U32(Ip(2, 0, 0, 255));
  b.U8(2);
  b.U24(shared);
  b.Text("联通");
  // A location part that others point at: country redirect, then an area redirect.
  const uint32_t areaText = b.Text("移动");
  const uint32_t part = b.Here();
  b.U8(2);
  b.U24(shared);
  b.U8(1);
  b.U24(areaText);
  // 2.0.1.0-2.255.255.255: mode 1 to that part.
  const uint32_t r3 = b.Here();
  b.U32(Ip(2, 255, 255, 255));
  b.U8(1);
  b.U24(part);
  // An inline location part to point at, with an area redirect to "no area".
  const uint32_t plainPart = b.Here();
  b.Text("广州");
  b.U8(2);
  b.U24(0);
  // 3.0.0.0-3.255.255.255: mode 1 to the inline part.
  const uint32_t r4 = b.Here();
  b.U32(Ip(3, 255, 255, 255));
  b.U8(1);
  b.U24(plainPart);
  // 4.0.0.0-255.255.255.255: country and area the same.
  const uint32_t r5 = b.Here();
  b.U32(Ip(255, 255, 255, 255));
  b.Text("IANA");
  b.Text("IANA");
  b.Entry(Ip(1, 0, 0, 0), db.inlineRecord);
  b.Entry(Ip(2, 0, 0, 0), r2);
  b.Entry(Ip(2, 0, 1, 0), r3);
  b.Entry(Ip(3, 0, 0, 0), r4);
  b.Entry(Ip(4, 0, 0, 0), r5);
  db.file = b.Finish(&db.firstIndex, &db.lastIndex);
  return db;
}

void PutU24(std::string& file, uint32_t at, uint32_t value) {
  for (int i = 0; i < 3; ++i)
    file[at + i] = char(value >> (8 * i));
}

void PutU32(std::string& file, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    file[at + i] = char(value >> (8 * i));
}

class IpLocationTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ =
        (fs::temp_directory_path() / ("ip_location_" + std::to_string(getpid()) + ".dat")).string();
  }
  void TearDown() override { fs::remove(path_); }
  bool LoadBytes(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    return db_.Load(path_);
  }

  std::string path_;
  IpLocationDb db_;
};

TEST_F(IpLocationTest, FindsTheRangeOfEveryKindOfRecord) {
  ASSERT_TRUE(LoadBytes(MakeDb().file));
  const struct {
    uint32_t address;
    std::string expected;
    uint32_t end;
  } cases[] = {
      {Ip(1, 0, 0, 0), "北京电信", Ip(1, 255, 255, 255)},  // the first entry's start
      {Ip(1, 2, 3, 4), "北京电信", Ip(1, 255, 255, 255)},
      {Ip(2, 0, 0, 0), "上海联通", Ip(2, 0, 0, 255)},  // a range's start is its own
      {Ip(2, 0, 0, 255), "上海联通", Ip(2, 0, 0, 255)},
      {Ip(2, 0, 1, 0), "上海移动", Ip(2, 255, 255, 255)},
      {Ip(3, 1, 1, 1), "广州", Ip(3, 255, 255, 255)},    // no area known
      {Ip(4, 0, 0, 0), "IANA", Ip(255, 255, 255, 255)},  // equal texts given once
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db_.Lookup(c.address), c.expected) << std::hex << c.address;
    EXPECT_EQ(db_.LastEndAddress(), c.end) << std::hex << c.address;
  }
}

TEST_F(IpLocationTest, AddressesOutsideTheIndexAreUnknown) {
  ASSERT_TRUE(LoadBytes(MakeDb().file));
  for (uint32_t address : {Ip(0, 255, 255, 255), Ip(0, 0, 0, 0), Ip(4, 0, 0, 1)})
    EXPECT_EQ(db_.Lookup(address), kUnknown) << std::hex << address;
}

TEST_F(IpLocationTest, DottedTextIsLookedUp) {
  ASSERT_TRUE(LoadBytes(MakeDb().file));
  EXPECT_EQ(db_.LookupText("2.0.0.7"), "上海联通");
  EXPECT_EQ(db_.LookupText("0.1.2.3"), kUnknown);
}

TEST_F(IpLocationTest, NothingLoadedIsUnknown) {
  EXPECT_FALSE(db_.Load(path_ + ".missing"));
  EXPECT_EQ(db_.Lookup(Ip(1, 2, 3, 4)), kUnknown);
}

TEST_F(IpLocationTest, TruncatedOrLyingFilesAreRefused) {
  const Db good = MakeDb();
  using Damage = std::function<void(std::string&)>;
  const std::pair<const char*, Damage> cases[] = {
      {"empty", [](std::string& f) { f.clear(); }},
      {"half a header", [](std::string& f) { f.resize(4); }},
      {"cut inside the index", [](std::string& f) { f.resize(f.size() - 3); }},
      {"cut before the index", [&](std::string& f) { f.resize(good.firstIndex); }},
      {"last entry beyond the end", [&](std::string& f) { PutU32(f, 4, good.lastIndex + 7); }},
      {"last before first", [&](std::string& f) { PutU32(f, 4, good.firstIndex - 7); }},
      {"index not on entry bounds", [&](std::string& f) { PutU32(f, 4, good.lastIndex - 3); }},
      {"first inside the header", [](std::string& f) { PutU32(f, 0, 2); }},
      {"huge offsets",
       [](std::string& f) {
         PutU32(f, 0, 0xFFFFFFF0u);
         PutU32(f, 4, 0xFFFFFFF7u);
       }},
      {"record beyond the end",
       [&](std::string& f) { PutU24(f, good.firstIndex + 4, uint32_t(f.size()) + 10); }},
      {"record in the header", [&](std::string& f) { PutU24(f, good.firstIndex + 4, 2); }},
      {"redirect beyond the end",
       [&](std::string& f) {
         f[good.inlineRecord + 4] = 2;
         PutU24(f, good.inlineRecord + 5, 0xFFFFFF);
       }},
      {"redirect into the header",
       [&](std::string& f) {
         f[good.inlineRecord + 4] = 2;
         PutU24(f, good.inlineRecord + 5, 3);
       }},
      {"index out of order", [&](std::string& f) { PutU32(f, good.firstIndex + 7, 0); }},
  };
  for (const auto& [what, damage] : cases) {
    std::string file = good.file;
    damage(file);
    EXPECT_FALSE(LoadBytes(file)) << what;
    EXPECT_FALSE(db_.IsLoaded()) << what;
    EXPECT_EQ(db_.Lookup(Ip(1, 2, 3, 4)), kUnknown) << what;
  }
  EXPECT_TRUE(LoadBytes(good.file));  // the same reader takes the sound file
}

}  // namespace
